// The popup layer's page: draws one popup at a time from the payload the
// browser hands it, reports its natural size so the browser can size and
// place the window, eases it in once placed, and turns what the user picks
// into a popupAction command. Nothing here talks to the chrome page.
//
// Every text from outside goes through esc(), attribute values included;
// a colour reaches a style only through color(). An action runs only from a
// trusted event (or a key the chrome page forwarded) on an element inside
// #root whose action text the current renderer produced itself.
(function () {
  'use strict';

  const root = document.getElementById('root');
  const html = document.documentElement;

  const FALLBACK_COLOR = '#5B6675';
  const WIDTHS = {
    context: 284, group: 270, space: 280, profiles: 290, bookmarks: 300, extensions: 300, menu: 316, preview: 316,
    shield: 316, link: 320, boost: 340, site: 340, popups: 340, extInstall: 340, limit: 340, restore: 356,
    update: 356, mediadl: 360, hung: 372, downloads: 380, media: 400,
  };
  const DEFAULT_WIDTH = 280;
  const ENTER_MS = 560;
  const SWAP_MS = 380;
  const REVEAL_FALLBACK_MS = 450;

  let SEQ = -1;
  let KIND = null;
  let DATA = null;
  let SEL = -1;
  // The folder stack of the bookmarks popup; every render call starts at the top.
  const BM = { stack: [] };
  let RENDERED = -1;
  let PLACED = -1;
  let LAST_HTML = '';
  let LAST_WIDTH = 0;
  let LAST_SIZE = '';
  let MODE = 'enter';
  let animTimer = 0;
  let revealTimer = 0;
  // The action texts the current content was built with, and the elements
  // that carried them when the content was put in: an action runs only
  // from an element in both, so neither markup slipped into a text nor an
  // element added by another script can send one.
  let ACTS = new Set();
  let BUILT = new WeakSet();
  let building = null;

  // ---- helpers shared by the renderers ----

  const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

  function esc(value) {
    if (value === null || value === undefined) return '';
    return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
  }

  function color(value) {
    return typeof value === 'string' && /^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(value) ? value : FALLBACK_COLOR;
  }

  const icon = (name, cls) => window.OrvelIcons.icon(name, cls);

  // The attribute that makes an element run `command`: data-act, or
  // data-down for rows that act on the press of the button.
  function actAttr(command, keep, attr) {
    const text = JSON.stringify({ a: command, k: !!keep });
    if (building) building.add(text);
    return (attr || 'data-act') + '="' + esc(text) + '"';
  }
  const act = (command, keep) => actAttr(command, keep, 'data-act');

  // ---- renderers ----

  // One row of a menu list; the context menu draws the same rows.
  function menuItem(it) {
    if (!it || typeof it !== 'object') return '';
    if (it.sep) return '<div class="msep" role="separator"></div>';
    if (it.header !== undefined && it.header !== null) return '<div class="mh">' + esc(it.header) + '</div>';
    if (it.type === 'zoom') return zoomRow(it);
    if (it.type === 'segment') return segmentRow(it);
    const cls = ['mi'];
    if (it.danger) cls.push('danger');
    if (it.accent) cls.push('accent');
    if (it.checked) cls.push('checked');
    if (it.disabled) cls.push('disabled');
    const lead = it.swatch !== undefined && it.swatch !== null
      ? '<span class="dot" style="background:' + color(it.swatch) + '"></span>'
      : it.icon ? icon(String(it.icon)) : '';
    const actPart = it.disabled || !it.act ? ' aria-disabled="true"' : ' ' + act(it.act, it.keep);
    return '<div class="' + cls.join(' ') + '" role="menuitem"' + actPart + '>' +
      '<span class="mi-lead">' + lead + '</span>' +
      '<span class="mi-label">' + esc(it.label) + '</span>' +
      (it.hint !== undefined && it.hint !== null && it.hint !== '' ? '<span class="mi-hint">' + esc(it.hint) + '</span>' : '') +
      (it.checked ? icon('check', 'mi-check') : '') +
      '</div>';
  }

  function zoomRow(it) {
    const zoom = Number(it.zoom) || 1;
    const button = (title, name, command, keep) =>
      '<button class="zb" title="' + esc(title) + '" aria-label="' + esc(title) + '" ' + act(command, keep) + '>' +
      icon(name) + '</button>';
    return '<div class="mz">' +
      '<span class="mi-lead">' + icon('zoomIn') + '</span><span class="mi-label">Thu phóng</span>' +
      button('Thu nhỏ', 'minimize', { cmd: 'zoom', delta: -0.1 }, true) +
      '<span class="zv">' + Math.round(zoom * 100) + '%</span>' +
      button('Phóng to', 'plus', { cmd: 'zoom', delta: 0.1 }, true) +
      button('Toàn màn hình (F11)', 'maximize', { cmd: 'window', action: 'fullscreen' }, false) +
      '</div>';
  }

  function segmentRow(it) {
    const options = Array.isArray(it.options) ? it.options : [];
    return '<div class="mseg"><span class="mseg-label">' + esc(it.label) + '</span><div class="seg">' +
      options.map((o) => {
        o = o && typeof o === 'object' ? o : {};
        return '<button class="sg' + (o.on ? ' on' : '') + '"' + (o.act ? ' ' + act(o.act, false) : '') + '>' +
          (o.icon ? icon(String(o.icon)) : '') + '<span>' + esc(o.label) + '</span></button>';
      }).join('') +
      '</div></div>';
  }

  // Rows are top-level children of #root so an update replaces only the
  // rows that changed.
  function renderMenu(d) {
    return (Array.isArray(d.items) ? d.items : []).map(menuItem).join('');
  }

  // kind → how it is drawn: `render(data)` gives the HTML of #root from the
  // payload; an optional `after(root, data)` runs after every drawing (to
  // bind form fields once per element, to give images their fallbacks). The
  // other kinds plug in here; a kind without an entry draws an empty popup.
  const KINDS = {
    menu: { render: renderMenu },
    context: { render: renderMenu },
  };

  // ---- sending ----

  function send(command) {
    try {
      window.ipc.postMessage(JSON.stringify(command));
    } catch (e) {
      console.error('popup: cannot post', e);
    }
  }

  // Runs the action of `el` (its data-act or data-down attribute).
  function runAction(el, attr) {
    if (!el || !root.contains(el) || !BUILT.has(el)) return;
    const text = el.getAttribute(attr);
    if (text === null || !ACTS.has(text)) return;
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch (e) {
      console.error('popup: unreadable action', text);
      return;
    }
    if (!parsed || typeof parsed.a !== 'object' || parsed.a === null) {
      console.error('popup: unreadable action', text);
      return;
    }
    send({ cmd: 'popupAction', action: parsed.a, keepOpen: !!parsed.k });
  }

  // ---- drawing ----

  function motionAllowed() {
    if (html.dataset.motion === 'off') return false;
    return !(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  }

  function widthOf(kind, data) {
    if (kind === 'suggest') return Math.max(360, Math.round(Number(data.width) || 480));
    return Object.prototype.hasOwnProperty.call(WIDTHS, kind) ? WIDTHS[kind] : DEFAULT_WIDTH;
  }

  function setClasses(extra) {
    root.className = ['pop', 'pop-' + KIND].concat(extra).join(' ');
  }

  function cancelTimers() {
    clearTimeout(animTimer);
    clearTimeout(revealTimer);
    animTimer = 0;
    revealTimer = 0;
  }

  function selectable() {
    return Array.from(root.querySelectorAll('.mi:not(.disabled):not([disabled])'));
  }

  function mark(rows, index) {
    rows.forEach((row, i) => row.classList.toggle('sel', i === index));
  }

  function adopt(node) {
    for (const el of [node, ...node.querySelectorAll('[data-act], [data-down]')]) {
      for (const attr of ['data-act', 'data-down']) {
        const text = el.getAttribute(attr);
        if (text !== null && ACTS.has(text)) BUILT.add(el);
      }
    }
  }

  function fill(content) {
    root.innerHTML = content;
    BUILT = new WeakSet();
    for (const child of root.children) {
      child.__src = child.outerHTML;
      adopt(child);
    }
  }

  function patch(content) {
    const tpl = document.createElement('template');
    tpl.innerHTML = content;
    const fresh = Array.from(tpl.content.children);
    const old = Array.from(root.children);
    for (let i = 0; i < Math.max(old.length, fresh.length); i++) {
      const next = fresh[i];
      if (!next) {
        old[i].remove();
        continue;
      }
      const src = next.outerHTML;
      if (old[i] && old[i].__src === src) continue;
      next.__src = src;
      adopt(next);
      if (old[i]) old[i].replaceWith(next);
      else root.appendChild(next);
    }
  }

  function render() {
    const kind = KIND && Object.prototype.hasOwnProperty.call(KINDS, KIND) ? KINDS[KIND] : null;
    if (!kind) {
      // Nothing to draw: the browser waits for a size that never comes.
      cancelTimers();
      root.innerHTML = '';
      root.className = '';
      return;
    }
    const data = DATA && typeof DATA === 'object' ? DATA : {};
    building = new Set();
    let content;
    try {
      content = kind.render(data);
    } finally {
      const acts = building;
      building = null;
      ACTS = acts;
    }
    const width = widthOf(KIND, data);
    if (RENDERED !== SEQ) {
      RENDERED = SEQ;
      cancelTimers();
      const swap = MODE === 'swap';
      setClasses(swap ? (motionAllowed() ? ['placed', 'swap'] : ['placed']) : ['pre']);
      if (swap) {
        animTimer = setTimeout(() => root.classList.remove('swap'), SWAP_MS);
      }
      root.style.width = width + 'px';
      fill(content);
      SEL = -1;
      LAST_SIZE = '';
      const seq = SEQ;
      revealTimer = setTimeout(() => {
        if (SEQ === seq) reveal();
      }, REVEAL_FALLBACK_MS);
    } else {
      if (content === LAST_HTML && width === LAST_WIDTH) return;
      root.style.width = width + 'px';
      patch(content);
      const rows = selectable();
      if (SEL >= rows.length) SEL = -1;
      mark(rows, SEL);
    }
    LAST_HTML = content;
    LAST_WIDTH = width;
    if (kind.after) kind.after(root, data);
    measure();
  }

  // The natural size of #root, with the stretch of `placed` lifted for the
  // moment and any running scale of the entrance divided out.
  function measure() {
    const placed = root.classList.contains('placed');
    if (placed) root.classList.remove('placed');
    const rect = root.getBoundingClientRect();
    let sx = 1;
    let sy = 1;
    try {
      const m = new DOMMatrixReadOnly(getComputedStyle(root).transform);
      if (m.a > 0) sx = m.a;
      if (m.d > 0) sy = m.d;
    } catch (e) {
      // No readable transform: the rectangle is the size.
    }
    if (placed) root.classList.add('placed');
    const width = Math.ceil(rect.width / sx - 0.001);
    const height = Math.ceil(rect.height / sy - 0.001);
    const size = width + 'x' + height;
    if (PLACED === SEQ && size === LAST_SIZE) return;
    LAST_SIZE = size;
    send({ cmd: 'popupSize', seq: SEQ, width, height, dpr: window.devicePixelRatio || 1 });
  }

  function reveal() {
    if (!root.classList.contains('pre')) return;
    root.classList.remove('pre');
    if (KIND === 'suggest' || !motionAllowed()) return;
    root.classList.add('enter');
    clearTimeout(animTimer);
    animTimer = setTimeout(() => root.classList.remove('enter'), ENTER_MS);
  }

  function showing() {
    return PLACED === SEQ && !root.classList.contains('pre') && !root.classList.contains('leave');
  }

  // ---- keyboard ----

  // Returns whether the key was handled.
  function onKey(key) {
    if (key === 'Escape') {
      send({ cmd: 'popupClose' });
      return true;
    }
    const rows = selectable();
    if (!rows.length) return false;
    if (key === 'ArrowDown' || key === 'ArrowUp') {
      if (SEL < 0 || SEL >= rows.length) SEL = key === 'ArrowDown' ? 0 : rows.length - 1;
      else SEL = (SEL + (key === 'ArrowDown' ? 1 : -1) + rows.length) % rows.length;
      mark(rows, SEL);
      rows[SEL].scrollIntoView({ block: 'nearest' });
      return true;
    }
    if (key === 'Enter' && SEL >= 0 && SEL < rows.length) {
      runAction(rows[SEL], 'data-act');
      return true;
    }
    return false;
  }

  document.addEventListener('keydown', (e) => {
    if (!e.isTrusted || !KIND) return;
    const t = e.target;
    const typing = t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable);
    if (typing && e.key !== 'Escape') return;
    if (onKey(e.key)) e.preventDefault();
  });

  // ---- pointer ----

  root.addEventListener('mousedown', (e) => {
    if (!e.isTrusted) return;
    const el = e.target.closest && e.target.closest('[data-down]');
    if (!el || !root.contains(el)) return;
    e.preventDefault();
    runAction(el, 'data-down');
  });

  root.addEventListener('click', (e) => {
    if (!e.isTrusted) return;
    const el = e.target.closest && e.target.closest('[data-act]');
    if (el) runAction(el, 'data-act');
  });

  root.addEventListener('mousemove', (e) => {
    const row = e.target.closest && e.target.closest('.mi');
    if (!row) return;
    for (const other of root.querySelectorAll('.mi.sel')) if (other !== row) other.classList.remove('sel');
  });

  // The chrome page keeps a tab preview open while the pointer is over it.
  const hover = (inside) => () => {
    if (KIND === 'preview') send({ cmd: 'toShell', payload: { t: 'hover', inside } });
  };
  root.addEventListener('mouseenter', hover(true));
  root.addEventListener('mouseleave', hover(false));

  // ---- entry points the browser calls ----

  window.__popupRender = (seq, kind, data) => {
    MODE = kind === 'preview' && KIND === 'preview' && showing() ? 'swap' : 'enter';
    SEQ = seq;
    KIND = kind;
    DATA = data;
    BM.stack = [];
    render();
  };

  window.__popupUpdate = (seq, data) => {
    if (seq !== SEQ) return;
    DATA = data;
    render();
  };

  window.__popupPlaced = (seq) => {
    if (seq !== SEQ) return;
    PLACED = seq;
    root.classList.add('placed');
    reveal();
  };

  window.__popupLeave = () => {
    if (!KIND) return;
    clearTimeout(animTimer);
    animTimer = 0;
    root.classList.remove('enter', 'swap', 'pre');
    root.classList.add('leave');
  };

  window.__popupClear = () => {
    KIND = null;
    DATA = null;
    RENDERED = -1;
    PLACED = -1;
    LAST_HTML = '';
    LAST_WIDTH = 0;
    ACTS = new Set();
    BUILT = new WeakSet();
    cancelTimers();
    root.innerHTML = '';
    root.className = '';
    root.removeAttribute('style');
  };

  window.__popupKey = (key) => {
    if (KIND) onKey(key);
  };

  send({ cmd: 'popupReady' });
})();
