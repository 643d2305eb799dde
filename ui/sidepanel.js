// The side panel's header: the grip that resizes the panel, one button per
// pinned app and the panel's own buttons. It draws the browser's `side`
// state and keeps nothing else; every click goes back as a `sidePanel`
// command.
(function () {
  'use strict';

  const html = document.documentElement;
  const grip = document.getElementById('grip');
  const apps = document.getElementById('apps');
  const mark = document.getElementById('mark');
  const stateLabel = document.getElementById('state');
  const reloadButton = document.getElementById('reload');
  const widthButton = document.getElementById('width');
  const moreButton = document.getElementById('more');

  const DEFAULT_WIDTH = 380;
  const ENTRY_STEP_MS = 40;
  const MIDDLE_CLICK_HINT = 'Bấm chuột giữa để tắt ứng dụng';
  const reducedMotion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;

  // What the page remembers until it is reloaded.
  let last = null;
  let drawnKey = null;
  let drawn = [];
  let built = false;
  const failedIcons = new Set();
  const counts = new Map();
  // Whether the reload button shows the spinner in place of its icon.
  let spinning = false;

  function send(command) {
    try {
      window.ipc.postMessage(JSON.stringify(command));
    } catch (e) {
      console.error('sidepanel: cannot post', e);
    }
  }

  const action = (name, more) => send(Object.assign({ cmd: 'sidePanel', action: name }, more));
  const icon = (name) => (window.OrvelIcons ? window.OrvelIcons.icon(name) : '');
  const isRow = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
  const text = (value) => (typeof value === 'string' ? value : '');
  const countOf = (app) => (typeof app.unread === 'number' && app.unread > 0 ? app.unread : 0);

  function label(el, title) {
    el.setAttribute('title', title);
    el.setAttribute('aria-label', title);
  }

  function motionAllowed() {
    return !html.classList.contains('no-motion') && !(reducedMotion && reducedMotion.matches);
  }

  // The icons are paths of the browser's own origin; anything else is
  // drawn as the letter tile.
  const ownPath = (address) => address.startsWith('/') && !address.startsWith('//');

  // What one app button shows, as plain values: two buttons with equal
  // views look the same.
  function viewOf(app, open) {
    const id = text(app.id);
    const name = text(app.name);
    const host = text(app.host);
    const count = countOf(app);
    const loaded = app.loaded === true;
    const address = text(app.icon);
    const image = ownPath(address) && !failedIcons.has(address) ? address : '';
    let title = name;
    if (count > 0) title += ' — ' + count + ' chưa đọc';
    if (!loaded) title += ' (chưa mở)';
    title += '\n' + MIDDLE_CLICK_HINT;
    return {
      id,
      on: id === open,
      loaded,
      title,
      image,
      letter: image ? '' : window.OrvelAppLetter.letter(name, host),
      color: image ? '' : window.OrvelAppLetter.color(host, name),
      badge: count > 99 ? '99+' : count > 0 ? String(count) : '',
      dot: count === 0 && app.dot === true,
      sound: app.audible === true,
    };
  }

  function pictureFor(view) {
    const pic = document.createElement('span');
    if (view.image) {
      pic.className = 'sp-pic';
      const img = document.createElement('img');
      img.alt = '';
      img.draggable = false;
      img.addEventListener('error', () => {
        if (failedIcons.has(view.image)) return;
        failedIcons.add(view.image);
        if (last) render(last);
      }, { once: true });
      img.src = view.image;
      pic.appendChild(img);
    } else {
      pic.className = 'sp-pic sp-tile';
      pic.style.background = view.color;
      pic.textContent = view.letter;
    }
    return pic;
  }

  function badgeFor(view) {
    if (view.badge) {
      const badge = document.createElement('span');
      badge.className = 'sp-badge';
      badge.textContent = view.badge;
      return badge;
    }
    if (!view.dot) return null;
    const dot = document.createElement('span');
    dot.className = 'sp-dot';
    return dot;
  }

  function soundFor(view) {
    if (!view.sound) return null;
    const sound = document.createElement('span');
    sound.className = 'sp-sound';
    sound.innerHTML = icon('volume');
    return sound;
  }

  const samePicture = (a, b) => a.image === b.image && a.letter === b.letter && a.color === b.color;

  // Brings a button from the view `before` (null for a new one) to `view`,
  // touching only the parts that differ.
  function fill(button, view, before) {
    button.classList.toggle('on', view.on);
    button.classList.toggle('loaded', view.loaded);
    label(button, view.title);
    if (!before || !samePicture(before, view)) {
      const old = button.querySelector(':scope > .sp-pic');
      const pic = pictureFor(view);
      if (old) old.replaceWith(pic);
      else button.prepend(pic);
    }
    if (!before || before.badge !== view.badge || before.dot !== view.dot) {
      const old = button.querySelector(':scope > .sp-badge, :scope > .sp-dot');
      if (old) old.remove();
      const badge = badgeFor(view);
      if (badge) button.querySelector(':scope > .sp-pic').after(badge);
    }
    if (!before || before.sound !== view.sound) {
      const old = button.querySelector(':scope > .sp-sound');
      if (old) old.remove();
      const sound = soundFor(view);
      if (sound) button.appendChild(sound);
    }
  }

  function build(views) {
    const animate = !built && views.length > 0 && motionAllowed();
    if (views.length > 0) built = true;
    const buttons = views.map((view, i) => {
      const button = document.createElement('button');
      button.className = 'sp-app';
      button.setAttribute('data-app', view.id);
      fill(button, view, null);
      if (animate) {
        button.classList.add('enter');
        button.style.animationDelay = i * ENTRY_STEP_MS + 'ms';
      }
      return button;
    });
    apps.replaceChildren(mark, ...buttons);
  }

  const buttonsOnScreen = () => Array.from(apps.querySelectorAll(':scope > .sp-app'));

  // The mark slides under the open app when the buttons were patched; a
  // rebuilt row places it at once.
  function placeMark(slide) {
    const on = apps.querySelector(':scope > .sp-app.on');
    const wasShown = mark.classList.contains('shown');
    mark.classList.toggle('shown', !!on);
    if (!on) return;
    const still = !slide || !wasShown;
    if (still) mark.classList.add('still');
    mark.style.transform = 'translateX(' + (on.offsetLeft + (on.offsetWidth - mark.offsetWidth) / 2) + 'px)';
    if (still) {
      void mark.offsetWidth;
      mark.classList.remove('still');
    }
  }

  function pop(badge) {
    badge.classList.remove('pop');
    void badge.offsetWidth;
    badge.classList.add('pop');
  }

  function renderApps(list, open) {
    const views = list.map((app) => viewOf(app, open));
    const key = JSON.stringify(views);
    if (key !== drawnKey) {
      const sameIds = views.length === drawn.length && views.every((view, i) => view.id === drawn[i].id);
      if (sameIds) {
        buttonsOnScreen().forEach((button, i) => fill(button, views[i], drawn[i]));
      } else {
        build(views);
      }
      placeMark(sameIds);
      drawnKey = key;
      drawn = views;
    }
    // A count that went up since the last message; drawing the same
    // message again finds no rise.
    const buttons = buttonsOnScreen();
    list.forEach((app, i) => {
      const count = countOf(app);
      const before = counts.get(views[i].id);
      counts.set(views[i].id, count);
      if (before === undefined || count <= before || !motionAllowed()) return;
      const badge = buttons[i] && buttons[i].querySelector(':scope > .sp-badge');
      if (badge) pop(badge);
    });
  }

  function renderOpenApp(list, open) {
    const app = open === null ? undefined : list.find((a) => text(a.id) === open);
    const hung = !!app && app.hung === true;
    const crashed = !!app && !hung && app.crashed === true;
    stateLabel.textContent = hung ? 'Không phản hồi' : crashed ? 'Đã dừng' : '';
    stateLabel.hidden = !hung && !crashed;
    reloadButton.classList.toggle('warn', hung || crashed);
    label(reloadButton, hung || crashed ? 'Mở lại ứng dụng này' : 'Tải lại');
    const spin = !!app && app.loading === true && !hung && !crashed;
    if (spin === spinning) return;
    spinning = spin;
    if (spin) {
      const spinner = document.createElement('span');
      spinner.className = 'sp-spin';
      reloadButton.replaceChildren(spinner);
    } else {
      reloadButton.innerHTML = icon('reload');
    }
  }

  // The more button shows while the apps do not all fit in the bar.
  function fitApps() {
    moreButton.hidden = apps.scrollWidth <= apps.clientWidth + 1;
  }

  // An app that has just opened is brought into the visible part of the
  // bar; later states leave the bar where the user scrolled it.
  let revealed = null;
  function revealOpen(open) {
    if (open === revealed) return;
    revealed = open;
    const on = apps.querySelector(':scope > .sp-app.on');
    if (!on) return;
    const left = on.offsetLeft;
    const right = left + on.offsetWidth;
    if (left < apps.scrollLeft) apps.scrollLeft = left;
    else if (right > apps.scrollLeft + apps.clientWidth) apps.scrollLeft = right - apps.clientWidth;
  }

  function render(state) {
    const open = typeof state.open === 'string' ? state.open : null;
    const list = (Array.isArray(state.apps) ? state.apps : []).filter((a) => isRow(a) && typeof a.id === 'string');
    renderApps(list, open);
    fitApps();
    revealOpen(open);
    renderOpenApp(list, open);
    const width = typeof state.width === 'number' && Number.isFinite(state.width) ? state.width : null;
    label(widthButton, width === null ? 'Đổi độ rộng bảng' : 'Đổi độ rộng bảng (đang ' + width + 'px)');
  }

  window.__orvelReceive = function (msg) {
    if (!isRow(msg) || msg.type !== 'side') return;
    window.OrvelAccent(msg.accent);
    if (typeof msg.motion === 'boolean') html.classList.toggle('no-motion', !msg.motion);
    last = msg;
    render(msg);
  };

  apps.addEventListener('animationend', (e) => {
    if (e.target.classList && e.target.classList.contains('enter')) {
      e.target.classList.remove('enter');
      e.target.style.animationDelay = '';
    } else if (e.target.classList && e.target.classList.contains('pop')) {
      e.target.classList.remove('pop');
    }
  });

  const appOf = (e) => {
    const button = e.target.closest ? e.target.closest('.sp-app') : null;
    return button && apps.contains(button) ? button.getAttribute('data-app') : null;
  };

  apps.addEventListener('click', (e) => {
    const id = appOf(e);
    if (id !== null && e.button === 0) action('open', { app: id });
  });
  apps.addEventListener('auxclick', (e) => {
    const id = appOf(e);
    if (id === null || e.button !== 1) return;
    e.preventDefault();
    action('unload', { app: id });
  });
  // The wheel moves the bar sideways when it holds more apps than fit.
  apps.addEventListener('wheel', (e) => {
    if (apps.scrollWidth <= apps.clientWidth) return;
    e.preventDefault();
    apps.scrollLeft += Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
  }, { passive: false });
  // The more button shows the next apps, and the first ones again from the end.
  moreButton.innerHTML = icon('chevronRight');
  moreButton.addEventListener('click', (e) => {
    if (e.button !== 0) return;
    const atEnd = apps.scrollLeft + apps.clientWidth >= apps.scrollWidth - 1;
    apps.scrollLeft = atEnd ? 0 : apps.scrollLeft + Math.max(36, apps.clientWidth - 36);
  });
  window.addEventListener('resize', fitApps);
  // No autoscroll on a middle press.
  apps.addEventListener('mousedown', (e) => {
    if (e.button === 1) e.preventDefault();
  });

  const own = [
    ['add', 'plus', 'settings'],
    ['reload', 'reload', 'reload'],
    ['popOut', 'external', 'popOut'],
    ['width', 'sidebar', 'width'],
    ['close', 'close', 'close'],
  ];
  for (const [id, iconName, word] of own) {
    const button = document.getElementById(id);
    button.innerHTML = icon(iconName);
    button.addEventListener('click', (e) => {
      if (e.button === 0) action(word);
    });
  }

  // The grip: the panel follows the pointer in screen coordinates, since
  // the header itself moves and grows under it.
  let drag = null;
  let frame = 0;
  let pending = null;

  const widthAt = (e) => Math.round(drag.width + (drag.x - e.screenX));

  function flush() {
    frame = 0;
    if (pending !== null) action('resizeTo', { value: pending });
    pending = null;
  }

  function endDrag(e, released) {
    if (!drag || e.pointerId !== drag.pointer) return;
    const value = widthAt(e);
    const moved = drag.moved;
    drag = null;
    pending = null;
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
    html.classList.remove('resizing');
    try {
      if (grip.hasPointerCapture(e.pointerId)) grip.releasePointerCapture(e.pointerId);
    } catch (err) {
      // The pointer is already gone.
    }
    if (released && moved) action('resizeTo', { value, app: 'done' });
  }

  grip.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || drag) return;
    e.preventDefault();
    drag = { pointer: e.pointerId, x: e.screenX, y: e.screenY, width: window.innerWidth, moved: false };
    html.classList.add('resizing');
    try {
      grip.setPointerCapture(e.pointerId);
    } catch (err) {
      // The pointer is already gone; the drag ends with its release.
    }
  });
  grip.addEventListener('pointermove', (e) => {
    if (!drag || e.pointerId !== drag.pointer) return;
    if (!drag.moved && Math.hypot(e.screenX - drag.x, e.screenY - drag.y) <= 1) return;
    drag.moved = true;
    pending = widthAt(e);
    if (!frame) frame = requestAnimationFrame(flush);
  });
  grip.addEventListener('pointerup', (e) => endDrag(e, true));
  grip.addEventListener('pointercancel', (e) => endDrag(e, false));
  grip.addEventListener('lostpointercapture', (e) => endDrag(e, false));
  grip.addEventListener('dblclick', (e) => {
    if (e.button === 0) action('resizeTo', { value: DEFAULT_WIDTH, app: 'done' });
  });

  document.addEventListener('contextmenu', (e) => e.preventDefault());

  action('ready');
})();
