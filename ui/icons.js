// The browser's line icons: 16-pixel drawings in the current text colour.
// OrvelIcons.icon(name, cls) gives the markup of an inline SVG; a name
// without a drawing draws "globe".
(function () {
  'use strict';

  const P = (d) => '<path d="' + d + '"/>';
  const C = (cx, cy, r) => '<circle cx="' + cx + '" cy="' + cy + '" r="' + r + '"/>';
  const R = (x, y, w, h, rx) => '<rect x="' + x + '" y="' + y + '" width="' + w + '" height="' + h + '" rx="' + (rx || 0) + '"/>';

  const PATHS = {
    back: P('M10 3 5 8l5 5'),
    forward: P('M6 3l5 5-5 5'),
    reload: P('M13 8a5 5 0 1 1-1.5-3.6') + P('M13 2.5v3h-3'),
    stop: P('M4 4l8 8M12 4l-8 8'),
    home: P('M2.5 7.5 8 3l5.5 4.5') + P('M4 6.5V13h3v-3h2v3h3V6.5'),
    plus: P('M8 3v10M3 8h10'),
    close: P('M4.5 4.5l7 7M11.5 4.5l-7 7'),
    lock: R(3.5, 7, 9, 6.5, 1.5) + P('M5.5 7V5a2.5 2.5 0 0 1 5 0v2'),
    unlock: R(3.5, 7, 9, 6.5, 1.5) + P('M5.5 7V5a2.5 2.5 0 0 1 4.8-1'),
    warning: P('M8 2.5 14 13H2z') + P('M8 6.5v3M8 11.2v.1'),
    danger: C(8, 8, 5.5) + P('M8 5v3.5M8 10.8v.1'),
    info: C(8, 8, 5.5) + P('M8 7.5V11M8 5.2v.1'),
    shield: P('M8 2 3 4v3.5c0 3 2.2 5.4 5 6.5 2.8-1.1 5-3.5 5-6.5V4z'),
    shieldCheck: P('M8 2 3 4v3.5c0 3 2.2 5.4 5 6.5 2.8-1.1 5-3.5 5-6.5V4z') + P('M5.8 8l1.6 1.6L10.4 6.6'),
    shieldOff: P('M8 2 3 4v3.5c0 3 2.2 5.4 5 6.5 2.8-1.1 5-3.5 5-6.5V4z') + P('M2.5 2.5l11 11'),
    star: P('M8 2.2l1.8 3.7 4 .6-2.9 2.8.7 4L8 11.4l-3.6 1.9.7-4L2.2 6.5l4-.6z'),
    menu: P('M3 4.5h10M3 8h10M3 11.5h10'),
    incognito: P('M2 8h12') + P('M4 8l1-4h6l1 4') + C(5, 11, 1.8) + C(11, 11, 1.8) + P('M6.8 11h2.4'),
    volume: P('M2.5 6h2.5L8 3.5v9L5 10H2.5z') + P('M10.5 5.5a3.5 3.5 0 0 1 0 5M12 3.8a6 6 0 0 1 0 8.4'),
    mute: P('M2.5 6h2.5L8 3.5v9L5 10H2.5z') + P('M10.5 6l3.5 4M14 6l-3.5 4'),
    play: P('M5 3.2v9.6L12.5 8z'),
    pause: P('M5.5 3.5v9M10.5 3.5v9'),
    next: P('M4 3.5 10 8l-6 4.5z') + P('M12 3.5v9'),
    prev: P('M12 3.5 6 8l6 4.5z') + P('M4 3.5v9'),
    back10: P('M3 8a5 5 0 1 0 1.5-3.6') + P('M3 2.5v3h3') + P('M6.5 7v3.5') + R(8.5, 7, 2, 3.5, 1),
    forward10: P('M13 8a5 5 0 1 1-1.5-3.6') + P('M13 2.5v3h-3') + P('M6.5 7v3.5') + R(8.5, 7, 2, 3.5, 1),
    pip: R(2, 3, 12, 10, 1.5) + R(8, 8, 4.5, 3.5, 0.8),
    download: P('M8 2.5v8M4.5 7.5 8 11l3.5-3.5') + P('M3 13.5h10'),
    history: P('M2.8 8a5.2 5.2 0 1 0 1.5-3.7') + P('M2.5 2.8v2.6h2.6') + P('M8 5.2V8l2 1.5'),
    bookmark: P('M4 2.5h8v11L8 10.5l-4 3z'),
    gear: C(8, 8, 2) + P('M8 1.8v1.8M8 12.4v1.8M1.8 8h1.8M12.4 8h1.8M3.6 3.6l1.3 1.3M11.1 11.1l1.3 1.3M3.6 12.4l1.3-1.3M11.1 4.9l1.3-1.3'),
    layoutH: R(2, 3, 12, 10, 1.5) + P('M2 6.5h12'),
    layoutV: R(2, 3, 12, 10, 1.5) + P('M6 3v10'),
    split: R(2, 3, 12, 10, 1.5) + P('M8 3v10'),
    swap: P('M3 5.5h9.5M10 3l2.5 2.5L10 8') + P('M13 10.5H3.5M6 8l-2.5 2.5L6 13'),
    layoutU: R(2, 3, 12, 10, 1.5) + P('M2 6h12M6 6v7'),
    chevronDown: P('M4 6l4 4 4-4'),
    chevronRight: P('M6 4l4 4-4 4'),
    chevronLeft: P('M10 4 6 8l4 4'),
    pin: P('M6 2.5h4M7 2.5v4L4.5 9h7L9 6.5v-4M8 9v4.5'),
    moon: P('M13 9.5A5.5 5.5 0 1 1 6.5 3a4.5 4.5 0 0 0 6.5 6.5z'),
    tag: P('M2.5 2.5h5.2l5.8 5.8-5.2 5.2-5.8-5.8z') + C(5.3, 5.3, 0.9),
    user: C(8, 5.5, 2.7) + P('M3 13.5c.6-2.6 2.6-4 5-4s4.4 1.4 5 4'),
    users: C(6, 5.5, 2.3) + P('M1.8 13c.5-2.3 2.1-3.5 4.2-3.5s3.7 1.2 4.2 3.5') + P('M10.2 3.4a2.3 2.3 0 0 1 0 4.3M11.6 9.7c1.3.5 2.2 1.6 2.6 3.3'),
    search: C(7, 7, 4.2) + P('M10.2 10.2l3.3 3.3'),
    globe: C(8, 8, 5.8) + P('M2.2 8h11.6') + P('M8 2.2c1.7 1.6 2.5 3.5 2.5 5.8S9.7 12.2 8 13.8C6.3 12.2 5.5 10.3 5.5 8S6.3 3.8 8 2.2z'),
    minimize: P('M3.5 8h9'),
    maximize: R(3.5, 3.5, 9, 9, 1),
    restore: R(3.5, 5.5, 7, 7, 1) + P('M5.5 5.5V3.5h7v7h-2'),
    winClose: P('M4 4l8 8M12 4l-8 8'),
    check: P('M3.5 8.5l3 3 6-6.5'),
    zoomIn: C(7, 7, 4.2) + P('M10.2 10.2l3.3 3.3M5 7h4M7 5v4'),
    zoomOut: C(7, 7, 4.2) + P('M10.2 10.2l3.3 3.3M5 7h4'),
    find: C(7, 7, 4.2) + P('M10.2 10.2l3.3 3.3') + P('M5.3 7a1.7 1.7 0 0 1 1.7-1.7'),
    print: P('M4.5 6V2.5h7V6') + R(2, 6, 12, 5.5, 1.2) + P('M4.5 9.5h7v4h-7z'),
    trash: P('M2.5 4.5h11M6 4.5V3h4v1.5') + P('M4 4.5l.7 9h6.6l.7-9') + P('M6.8 7v4M9.2 7v4'),
    external: P('M9 2.5h4.5V7M13.5 2.5 7.5 8.5') + P('M12 10v3.5H2.5V4H6'),
    sidebar: R(2, 3, 12, 10, 1.5) + P('M6 3v10M3.5 5.5h1M3.5 7.5h1'),
    copy: R(5.5, 5.5, 8, 8, 1.5) + P('M10.5 5.5V3.5a1 1 0 0 0-1-1h-6a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1h2'),
    cookie: P('M13.5 8.5A5.5 5.5 0 1 1 7.5 2.5a2 2 0 0 0 2.5 2.5 2 2 0 0 0 3.5 3.5z') + P('M5.5 7v.1M8 10.5v.1M6 11v.1M10.5 9.5v.1'),
    palette: P('M8 2.2a5.8 5.8 0 0 0 0 11.6c1 0 1.5-.6 1.5-1.3 0-1.2-1-1.3-1-2.3 0-.8.6-1.3 1.4-1.3h1.6a2.7 2.7 0 0 0 2.7-2.7C14.2 4.6 11.4 2.2 8 2.2z') + C(5, 7, 0.6) + C(7, 4.8, 0.6) + C(10, 5, 0.6),
    file: P('M4 2h5l3.5 3.5V14H4z') + P('M9 2v3.5h3.5'),
    sync: P('M13 6.5A5 5 0 0 0 3.5 5M3 9.5A5 5 0 0 0 12.5 11') + P('M3.5 2.5V5H6M12.5 13.5V11H10'),
    clock: C(8, 8, 5.8) + P('M8 4.5V8l2.5 1.5'),
    arrowUp: P('M8 13V3M4 7l4-4 4 4'),
    bolt: P('M9 1.8 3.5 9H8l-1 5.2L12.5 7H8z'),
    layers: P('M8 2.5l6 3-6 3-6-3z') + P('M2 8.5l6 3 6-3') + P('M2 11l6 3 6-3'),
    exit: P('M6.5 2.5h-3a1 1 0 0 0-1 1v9a1 1 0 0 0 1 1h3') + P('M10 5l3 3-3 3M13 8H6'),
    duplicate: R(5, 5, 8.5, 8.5, 1.5) + P('M11 2.5H3.5a1 1 0 0 0-1 1V11') + P('M9.25 7.3v3.9M7.3 9.25h3.9'),
    sun: C(8, 8, 2.8) + P('M8 1.5v1.5M8 13v1.5M1.5 8H3M13 8h1.5M3.4 3.4l1 1M11.6 11.6l1 1M3.4 12.6l1-1M11.6 4.4l1-1'),
    monitor: R(1.8, 2.5, 12.4, 8.5, 1.2) + P('M5.5 13.5h5M8 11v2.5'),
    grid: R(2.5, 2.5, 4.5, 4.5, 1) + R(9, 2.5, 4.5, 4.5, 1) + R(2.5, 9, 4.5, 4.5, 1) + R(9, 9, 4.5, 4.5, 1),
    puzzle: P('M3 5h2.5a1.5 1.5 0 1 1 3 0H11v2.5a1.5 1.5 0 1 1 0 3V13H8.5a1.5 1.5 0 1 0-3 0H3v-2.5a1.5 1.5 0 1 0 0-3z'),
    folder: P('M2 4.5a1 1 0 0 1 1-1h3.2l1.5 1.5H13a1 1 0 0 1 1 1V12a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1z'),
    reader: P('M2 3.5h4.5A1.5 1.5 0 0 1 8 5v8.5a1.5 1.5 0 0 0-1.5-1.5H2zM14 3.5H9.5A1.5 1.5 0 0 0 8 5v8.5A1.5 1.5 0 0 1 9.5 12H14z'),
    eraser: P('M9.5 2.8l3.7 3.7-6.5 6.5H3.9L2.5 11.6a1.4 1.4 0 0 1 0-2z') + P('M6 6.3l3.7 3.7M7 13h6.5'),
    popup: R(2, 2.5, 12, 11, 1.5) + R(7.5, 6, 4.5, 5, 0.8),
    key: C(5, 11, 2.5) + P('M6.8 9.2 13 3M11 5l1.8 1.8M9.5 6.5l1.3 1.3'),
    edit: P('M10.5 2.8l2.7 2.7-7.7 7.7H2.8v-2.7z') + P('M9 4.3l2.7 2.7'),
    music: P('M6 12V3.5l7-1.5v8.5') + C(4.3, 12, 1.7) + C(11.3, 10.5, 1.7),
    click: P('M6 6l7.5 2.5-3.2 1.3L9 13.5z') + P('M4 1.8v2M1.8 4h2M2.6 2.6l1.2 1.2M6.2 2.6 5 3.8'),
    cpu: R(4, 4, 8, 8, 1.2) + R(6.3, 6.3, 3.4, 3.4, 0.5) + P('M6 2v2M10 2v2M6 12v2M10 12v2M2 6h2M2 10h2M12 6h2M12 10h2'),
    activity: P('M1.8 8.5h2.7l1.8-4.5 3 8 1.8-3.5h3.1'),
    stopCircle: C(8, 8, 5.8) + R(5.8, 5.8, 4.4, 4.4, 0.6),
    smallWindow: R(2, 3, 12, 10, 1.5) + P('M2 5.5h12') + R(8, 8, 4, 3, 0.6),
    eye: P('M1.5 8S4 3.5 8 3.5 14.5 8 14.5 8 12 12.5 8 12.5 1.5 8 1.5 8z') + C(8, 8, 2),
    keyboard: R(1.5, 4, 13, 8, 1.5) + P('M4 6.5h.1M6.3 6.5h.1M8.6 6.5h.1M10.9 6.5h.1M4 9.5h.1M12 9.5h.1M6 9.5h4'),
  };

  const FILLED = new Set(['star', 'play']);

  // A class list from outside: only characters of class names are kept,
  // so nothing can leave the attribute.
  function classList(cls) {
    const extra = String(cls || '').replace(/[^A-Za-z0-9_\- ]/g, '').trim();
    return extra ? 'i ' + extra : 'i';
  }

  function svg(name, cls, fill) {
    const body = Object.prototype.hasOwnProperty.call(PATHS, name) ? PATHS[name] : PATHS.globe;
    return '<svg class="' + classList(cls) + '" viewBox="0 0 16 16" fill="' + fill +
      '" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' +
      body + '</svg>';
  }

  window.OrvelIcons = {
    icon: (name, cls) => svg(name, cls, 'none'),
    iconFilled: (name, cls) => svg(name, cls, 'currentColor'),
    has: (name) => Object.prototype.hasOwnProperty.call(PATHS, name),
    FILLED: FILLED,
  };
})();
