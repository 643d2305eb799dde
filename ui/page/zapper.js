// The element zapper. The browser evaluates this text in the page's
// isolated world "orvel" when the user asks for it, followed by a line that
// starts the picker. The user clicks away parts of the page; each hidden
// element is reported with a CSS selector that should find it again after a
// reload, so that the browser keeps hiding it on later visits.
(() => {
  'use strict';

  // A second evaluation keeps the picker and its history.
  if (window.__orvelZapper) return;

  const post = (message) => {
    try {
      window.ipc.postMessage(JSON.stringify(message));
    } catch (e) {}
  };

  // --- Selectors that survive a reload: names a build tool or a script
  // made up, and names of passing states, are left out.
  const unstableClass = [
    /\d{3}/,
    /^[a-z]{1,3}-?[0-9a-fA-F]{4,}$/,
    /[A-Z0-9]{6}/,
    /__[A-Za-z0-9]{5}$/,
    /^(css|sc|jsx|emotion|tw)-/,
    /^_/,
    /hover|active|focus|show|open|visible|selected/i,
  ];
  const stableClass = (name) =>
    name.length >= 2 && name.length <= 39 && !unstableClass.some((pattern) => pattern.test(name));
  const unstableId = [/\d{4}/, /^\d/, /[0-9a-fA-F]{8}/, /:/];
  const stableId = (id) => id.length > 0 && id.length < 60 && !unstableId.some((pattern) => pattern.test(id));

  const uniqueFor = (selector, element) => {
    try {
      const found = document.querySelectorAll(selector);
      return found.length === 1 && found[0] === element;
    } catch (e) {
      return false;
    }
  };
  const tagOf = (element) => element.tagName.toLowerCase();
  const partOf = (element) => {
    const id = element.getAttribute('id') || '';
    if (stableId(id)) {
      const byId = '#' + CSS.escape(id);
      if (uniqueFor(byId, element)) return byId;
    }
    const classes = Array.from(element.classList).filter(stableClass).slice(0, 3);
    return tagOf(element) + classes.map((name) => '.' + CSS.escape(name)).join('');
  };
  const outside = (element) =>
    !element || element === document.body || element === document.documentElement || element.nodeType !== 1;

  const selectorFor = (element) => {
    let path = '';
    let el = element;
    for (let depth = 0; depth < 7 && !outside(el); depth++) {
      const part = partOf(el);
      const below = path ? ' > ' + path : '';
      path = part + below;
      if (uniqueFor(path, element)) return path;
      if (part.startsWith('#')) return path;
      const parent = el.parentElement;
      const sameTag = parent ? Array.from(parent.children).filter((s) => s.tagName === el.tagName) : [];
      if (sameTag.length > 1) {
        // The position stays in the path: further up, it is what tells
        // this element from its siblings.
        path = part + ':nth-of-type(' + (sameTag.indexOf(el) + 1) + ')' + below;
        if (uniqueFor(path, element)) return path;
      }
      el = parent;
    }
    return path;
  };

  // --- The picker.
  const TEXT = {
    title: 'Ẩn phần tử gây phiền',
    start: '· bấm vào quảng cáo, banner để xoá · ↑ chọn khối lớn hơn · Esc để xong',
    undo: 'Hoàn tác',
    done: 'Xong',
    hidden: (n) => `· đã ẩn ${n} phần tử, Orvel sẽ nhớ cho trang này`,
    left: (n) => `· đã ẩn ${n} phần tử`,
    none: '· bấm vào quảng cáo, banner để xoá · Esc để xong',
  };
  const RED = '#E5484D';
  const SHEET =
    '.box{position:fixed;display:none;box-sizing:border-box;outline:2px solid ' +
    RED +
    ';outline-offset:-1px;background:rgba(229,72,77,.12);border-radius:2px;pointer-events:none}' +
    '.label{position:fixed;display:none;max-width:60vw;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;' +
    'padding:2px 6px;border-radius:4px;background:' +
    RED +
    ';color:#fff;font:12px/1.4 system-ui,sans-serif;pointer-events:none}' +
    '.size{margin-left:6px;opacity:.8}' +
    '.pill{position:fixed;left:50%;bottom:24px;transform:translateX(-50%);display:flex;align-items:center;gap:10px;' +
    'padding:8px 8px 8px 16px;border-radius:999px;background:#1f2430;color:#fff;font:13px/1.4 system-ui,sans-serif;' +
    'white-space:nowrap;box-shadow:0 6px 24px rgba(0,0,0,.3);pointer-events:auto;cursor:default}' +
    '.hint{opacity:.75}' +
    'button{font:inherit;padding:5px 12px;border:0;border-radius:999px;background:rgba(255,255,255,.14);' +
    'color:inherit;cursor:pointer}' +
    'button:disabled{opacity:.4;cursor:default}' +
    'button.done{background:' +
    RED +
    '}';
  const CURSOR = '*{cursor:crosshair !important}';

  let ui = null;  // the picker's elements while it is active
  let current = null;  // the highlighted element
  let history = [];  // {element, style, selector, timer}
  let count = 0;

  const make = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text) e.textContent = text;
    return e;
  };
  const build = () => {
    const host = document.createElement('orvel-zapper');
    host.style.cssText =
      'all:initial !important;position:fixed !important;inset:0 !important;display:block !important;' +
      'pointer-events:none !important;z-index:2147483647 !important;';
    const root = host.attachShadow({mode: 'closed'});
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(SHEET);
    root.adoptedStyleSheets = [sheet];
    const box = make('div', 'box');
    const label = make('div', 'label');
    const pill = make('div', 'pill');
    const hint = make('span', 'hint', TEXT.start);
    const undoButton = make('button', '', TEXT.undo);
    undoButton.disabled = true;
    undoButton.addEventListener('click', () => undo());
    const doneButton = make('button', 'done', TEXT.done);
    doneButton.addEventListener('click', () => stop());
    pill.append(make('b', '', TEXT.title), hint, undoButton, doneButton);
    root.append(box, label, pill);
    const cursor = new CSSStyleSheet();
    cursor.replaceSync(CURSOR);
    return {host, box, label, hint, undoButton, cursor};
  };

  // The page's own words for the element, put in as text.
  const describe = (element) => {
    const id = element.getAttribute('id');
    const classes = Array.from(element.classList).slice(0, 2);
    return tagOf(element) + (id ? '#' + id : '') + classes.map((name) => '.' + name).join('');
  };
  const place = () => {
    if (!ui) return;
    const {box, label} = ui;
    if (!current || !current.isConnected) {
      box.style.display = 'none';
      label.style.display = 'none';
      return;
    }
    const r = current.getBoundingClientRect();
    Object.assign(box.style, {
      display: 'block',
      left: r.left + 'px',
      top: r.top + 'px',
      width: r.width + 'px',
      height: r.height + 'px',
    });
    label.textContent = describe(current);
    label.append(make('span', 'size', `${Math.round(r.width)}×${Math.round(r.height)}`));
    Object.assign(label.style, {
      display: 'block',
      left: Math.max(0, r.left) + 'px',
      top: (r.top >= 24 ? r.top - 22 : Math.max(0, r.top) + 2) + 'px',
    });
  };
  const highlight = (element) => {
    current = element;
    place();
  };

  // The element under the pointer, or its nearest ancestor big enough to
  // be worth hiding; none once that would be the body or the root.
  const offer = (target) => {
    let el = target;
    while (!outside(el)) {
      const r = el.getBoundingClientRect();
      if (r.width >= 40 && r.height >= 24) return el;
      el = el.parentElement;
    }
    return null;
  };
  const ours = (e) => !!ui && e.composedPath().includes(ui.host);
  const swallow = (e) => {
    e.preventDefault();
    e.stopImmediatePropagation();
  };

  const zap = (element) => {
    const selector = selectorFor(element);
    const style = element.getAttribute('style');
    const s = element.style;
    s.setProperty('transition', 'opacity .35s, transform .35s, filter .35s', 'important');
    s.setProperty('opacity', '0', 'important');
    s.setProperty('transform', 'scale(.92)', 'important');
    s.setProperty('filter', 'blur(6px)', 'important');
    const timer = setTimeout(() => s.setProperty('display', 'none', 'important'), 360);
    history.push({element, style, selector, timer});
    count += 1;
    if (ui) {
      ui.undoButton.disabled = false;
      ui.hint.textContent = TEXT.hidden(count);
    }
    highlight(null);
    post({t: 'zap', selector});
  };
  const undo = () => {
    const last = history.pop();
    if (!last) return;
    // An element still fading must not vanish after it came back.
    clearTimeout(last.timer);
    // Written first even when it goes: the engine would otherwise write
    // the changed inline style back as an empty attribute later.
    last.element.setAttribute('style', last.style || '');
    if (last.style === null) last.element.removeAttribute('style');
    count = Math.max(0, count - 1);
    if (ui) {
      ui.undoButton.disabled = history.length === 0;
      ui.hint.textContent = count ? TEXT.left(count) : TEXT.none;
    }
    post({t: 'zapUndo', selector: last.selector});
  };

  const handlers = {
    mousemove: (e) => {
      if (!ours(e)) highlight(offer(e.target));
    },
    click: (e) => {
      if (ours(e)) return;
      swallow(e);
      const element = current || offer(e.target) || offer(document.elementFromPoint(e.clientX, e.clientY));
      if (element) zap(element);
    },
    // Keys concern the picker wherever the focus is, its own buttons
    // among them: Escape must end it after a press on "Hoàn tác" too.
    keydown: (e) => {
      if (e.key === 'Escape') {
        swallow(e);
        stop();
      } else if (e.key === 'ArrowUp') {
        swallow(e);
        const parent = current && current.parentElement;
        if (!outside(parent)) highlight(parent);
      } else if ((e.ctrlKey || e.metaKey) && (e.key === 'z' || e.key === 'Z')) {
        swallow(e);
        undo();
      }
    },
  };
  for (const type of ['mousedown', 'mouseup', 'pointerdown', 'pointerup', 'auxclick', 'contextmenu']) {
    handlers[type] = (e) => {
      if (!ours(e)) swallow(e);
    };
  }
  const onScroll = () => place();

  const start = () => {
    if (ui) return;
    ui = build();
    history = [];
    count = 0;
    current = null;
    document.documentElement.append(ui.host);
    try {
      document.adoptedStyleSheets = [...document.adoptedStyleSheets, ui.cursor];
    } catch (e) {}
    for (const [type, fn] of Object.entries(handlers)) window.addEventListener(type, fn, true);
    window.addEventListener('scroll', onScroll, {capture: true, passive: true});
  };
  const stop = () => {
    if (!ui) return;
    for (const [type, fn] of Object.entries(handlers)) window.removeEventListener(type, fn, true);
    window.removeEventListener('scroll', onScroll, true);
    ui.host.remove();
    const cursor = ui.cursor;
    try {
      document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== cursor);
    } catch (e) {}
    ui = null;
    current = null;
    post({t: 'zapDone'});
  };

  Object.defineProperty(window, '__orvelZapper', {
    value: Object.freeze({start, stop, selectorFor}),
    writable: false,
    configurable: false,
  });
})();
