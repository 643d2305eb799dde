// Shared by every internal page, loaded after icons.js: the message channel
// to the browser (window.Orvel.send) and from it (window.__orvelReceive),
// small formatting helpers, the toast, the update card and the page's own
// dropdown lists. Text from outside is always set as text, never as markup.
(function () {
  'use strict';

  const root = document.documentElement;
  const webview = window.chrome && window.chrome.webview;
  const linux = !webview;
  if (linux) root.classList.add('on-linux');

  function send(message) {
    try {
      const text = JSON.stringify(message);
      if (webview) webview.postMessage(text);
      else window.ipc.postMessage(text);
    } catch (e) {
      console.error('Orvel: không gửi được tin nhắn', e);
    }
  }

  const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
  function esc(text) {
    if (text === null || text === undefined) return '';
    return String(text).replace(/[&<>"']/g, (c) => ESCAPES[c]);
  }

  const LETTER_COLORS = ['#5291DE', '#4DA6A1', '#5BAA6F', '#D47A4F', '#D8746D', '#E3A008', '#E8668F', '#5B6675'];
  function colorFor(text) {
    let h = 0;
    for (const c of String(text === null || text === undefined ? '' : text)) {
      h = (Math.imul(h, 31) + c.charCodeAt(0)) >>> 0;
    }
    return LETTER_COLORS[h % 8];
  }

  // The host of an address without a leading "www.", empty when it has none.
  function hostOf(url) {
    try {
      return new URL(String(url)).hostname.replace(/^www\./, '');
    } catch (e) {
      return '';
    }
  }

  // A square with the site's first letter, for sites without an icon.
  function tile(url, title, size) {
    size = size || 36;
    const host = hostOf(url);
    const source = host || String(title || '') || '?';
    const el = document.createElement('span');
    el.className = 'tile';
    el.style.width = size + 'px';
    el.style.height = size + 'px';
    el.style.fontSize = Math.round(size * 0.42) + 'px';
    el.style.background = colorFor(host);
    el.textContent = Array.from(source)[0].toUpperCase();
    return el;
  }

  // One formatter each: making one per call costs more than the whole row
  // of a long list. They format as toLocale…String with the same options.
  const TIME_FORMAT = new Intl.DateTimeFormat('vi-VN', { hour: '2-digit', minute: '2-digit' });
  const DAY_FORMAT = new Intl.DateTimeFormat('vi-VN',
    { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });

  function fmtTime(ms) {
    return TIME_FORMAT.format(new Date(ms));
  }

  function fmtDay(ms) {
    const day = new Date(ms);
    const today = new Date();
    today.setHours(0, 0, 0, 0);
    const start = new Date(day);
    start.setHours(0, 0, 0, 0);
    const diff = Math.round((today - start) / 86400000);
    if (diff === 0) return 'Hôm nay';
    if (diff === 1) return 'Hôm qua';
    return DAY_FORMAT.format(day);
  }

  function num(n) {
    return Number(n || 0).toLocaleString('vi-VN');
  }

  let toastEl = null;
  let toastTimer = 0;
  function toast(text) {
    if (toastEl) toastEl.remove();
    clearTimeout(toastTimer);
    toastEl = document.createElement('div');
    toastEl.className = 'toast';
    toastEl.setAttribute('role', 'status');
    toastEl.textContent = String(text === null || text === undefined ? '' : text);
    document.body.appendChild(toastEl);
    const shown = toastEl;
    toastTimer = setTimeout(() => {
      shown.remove();
      if (toastEl === shown) toastEl = null;
    }, 2200);
  }

  function icon(name, cls) {
    return window.OrvelIcons ? window.OrvelIcons.icon(name, cls) : '';
  }

  // An element holding one of the icons (whose markup is the icon set's own).
  function iconEl(name, cls) {
    const span = document.createElement('span');
    span.innerHTML = icon(name, cls);
    return span.firstElementChild || span;
  }

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // A row's small button that shows only an icon; the title names it.
  function iconButton(cls, name, title, onClick) {
    const b = el('button', 'act ' + cls);
    b.type = 'button';
    b.title = title;
    b.setAttribute('aria-label', title);
    b.appendChild(iconEl(name));
    b.addEventListener('click', onClick);
    return b;
  }

  // --- messages from the browser

  const handlers = new Map();
  function on(type, handler) {
    if (!handlers.has(type)) handlers.set(type, []);
    handlers.get(type).push(handler);
  }

  window.__orvelReceive = function (msg) {
    if (!msg || typeof msg !== 'object') return;
    const motion = msg.type === 'ui' ? msg.motion : msg.settings && msg.settings.motion;
    if (motion !== undefined && motion !== null) root.classList.toggle('no-motion', motion === false);
    if (msg.type === 'toast') toast(msg.text);
    for (const handler of handlers.get(msg.type) || []) {
      try {
        handler(msg);
      } catch (e) {
        console.error('Orvel: lỗi khi xử lý tin nhắn ' + msg.type, e);
      }
    }
  };

  function ready(page) {
    const go = () => send({ cmd: 'pageReady', page: page });
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', go, { once: true });
    else go();
  }

  // --- the update card

  function mountUpdate(container) {
    const card = el('div', 'card update-card');
    const head = el('div', 'update-head');
    head.appendChild(iconEl('sync'));
    const texts = el('div');
    const heading = el('div', 'update-heading faint', 'Cập nhật Orvel');
    const title = el('div', 'update-title');
    const sub = el('div', 'update-sub');
    texts.append(heading, title, sub);
    head.appendChild(texts);

    const actions = el('div', 'update-actions');
    const check = el('button', 'btn', 'Kiểm tra cập nhật');
    const get = el('button', 'btn primary');
    const restart = el('button', 'btn primary', 'Khởi động lại');
    actions.append(check, get, restart);

    const bar = el('div', 'update-bar');
    const barFill = el('span');
    bar.appendChild(barFill);

    // The release notes fold away; they come from the feed, so as text.
    const notes = el('details', 'update-notes-box');
    const notesTitle = el('summary');
    const notesBody = el('div', 'update-notes');
    notes.append(notesTitle, notesBody);

    const autoRow = el('div', 'update-auto');
    const autoLabel = el('div');
    autoLabel.append(el('div', '', 'Tự động cập nhật ngầm'),
      el('div', 'update-explain',
        'Bản Orvel này không tự tải hay cài bản mới, dù bật hay tắt: Orvel kiểm tra bản mới sau khi mở và mỗi 6 giờ, ' +
        'báo trên thanh công cụ khi có, và bạn tải bản mới từ trang phát hành. ' +
        'Thông tin về bản mới luôn được kiểm tra chữ ký số.'));
    const autoSwitch = el('button', 'toggle');
    autoSwitch.setAttribute('role', 'switch');
    autoRow.append(autoLabel, autoSwitch);

    card.append(head, bar, actions, notes, autoRow);
    container.appendChild(card);

    let manual = false;
    check.addEventListener('click', () => send({ cmd: 'checkUpdate' }));
    get.addEventListener('click', () => send(manual ? { cmd: 'updateDownloadPage' } : { cmd: 'checkUpdate' }));
    restart.addEventListener('click', () => send({ cmd: 'restart' }));
    autoSwitch.addEventListener('click', () => {
      const value = autoSwitch.getAttribute('aria-checked') !== 'true';
      autoSwitch.setAttribute('aria-checked', String(value));
      send({ cmd: 'setSetting', key: 'autoUpdate', value: value });
    });

    const mb = (n) => (Number(n || 0) / 1048576).toLocaleString('vi-VN',
      { minimumFractionDigits: 1, maximumFractionDigits: 1 });

    return function (status, auto) {
      const s = status || {};
      const phase = s.phase || 'idle';
      manual = !!s.manual;
      const current = s.current || '';
      const version = s.version || '';
      let t = '';
      let d = '';
      let pct = 0;
      switch (phase) {
        case 'available':
          t = 'Đã có Orvel ' + version;
          d = manual ? s.message || 'Bản này không tự cập nhật được.'
            : 'Bạn đang dùng ' + current + '. Tải về mất chừng một phút, không làm gián đoạn việc duyệt web.';
          break;
        case 'checking':
          t = 'Đang kiểm tra bản cập nhật…';
          d = 'Đang hỏi máy chủ phát hành.';
          break;
        case 'downloading': {
          const total = Number(s.total || 0);
          pct = total > 0 ? Math.min(100, Math.round((Number(s.received || 0) / total) * 100)) : 0;
          t = 'Đang tải Orvel ' + version + '…';
          d = pct + '% · ' + mb(s.received) + ' / ' + mb(total) + ' MB — bạn cứ duyệt web bình thường.';
          break;
        }
        case 'ready':
          t = 'Orvel ' + version + ' đã sẵn sàng';
          d = 'Đã cài trong nền. Khởi động lại để dùng bản mới — các tab sẽ được mở lại; hoặc để lần mở sau.';
          break;
        case 'upToDate':
          t = 'Bạn đang dùng bản mới nhất';
          d = 'Orvel ' + current + (s.checkedAt ? ' · kiểm tra lúc ' + fmtTime(s.checkedAt) : '');
          break;
        case 'error':
          t = 'Chưa kiểm tra được bản cập nhật';
          d = s.message || 'Lỗi không rõ — sẽ thử lại sau.';
          break;
        case 'unsupported':
          t = 'Bản này không tự cập nhật';
          d = s.message || '';
          break;
        default:
          t = 'Orvel ' + current;
          d = auto === false ? 'Tự động cập nhật đang tắt — Orvel chỉ báo khi có bản mới.'
            : 'Kiểm tra bản mới mỗi lần mở Orvel và mỗi 6 giờ.';
      }
      title.textContent = t;
      sub.textContent = d;
      bar.hidden = phase !== 'downloading';
      barFill.style.width = pct + '%';
      check.hidden = ['ready', 'unsupported', 'downloading', 'available'].includes(phase);
      check.disabled = phase === 'checking' || phase === 'downloading';
      get.hidden = phase !== 'available';
      get.textContent = manual ? 'Mở trang tải về' : 'Tải và cài đặt';
      restart.hidden = phase !== 'ready';
      const showNotes = ['ready', 'downloading', 'available'].includes(phase) && !!s.notes;
      notes.hidden = !showNotes;
      notesTitle.textContent = 'Có gì mới trong Orvel ' + version;
      notesBody.textContent = showNotes ? String(s.notes) : '';
      autoSwitch.setAttribute('aria-checked', String(auto !== false));
    };
  }

  // --- dropdowns: every select.input gets a button and a list of the page's own

  const fold = (text) => String(text).normalize('NFD').replace(/[\u0300-\u036f]/g, '')
    .replace(/đ/g, 'd').replace(/Đ/g, 'd').toLowerCase();

  let openList = null; // {select, button, list, index}

  function optionsOf(select) {
    return Array.from(select.options);
  }

  function syncButton(select, button) {
    const option = select.options[select.selectedIndex];
    button.querySelector('.dd-label').textContent = option ? option.textContent : '';
  }

  function closeList(focusButton) {
    if (!openList) return;
    const { button, list } = openList;
    list.remove();
    button.setAttribute('aria-expanded', 'false');
    openList = null;
    if (focusButton) button.focus();
  }

  function markActive(index) {
    if (!openList) return;
    openList.index = index;
    Array.from(openList.list.children).forEach((row, i) => row.classList.toggle('active', i === index));
    const row = openList.list.children[index];
    if (row) row.scrollIntoView({ block: 'nearest' });
  }

  function choose(index) {
    if (!openList) return;
    const { select } = openList;
    const option = select.options[index];
    if (!option || option.disabled) return;
    const changed = select.selectedIndex !== index;
    select.selectedIndex = index;
    closeList(true);
    if (changed) {
      select.dispatchEvent(new Event('input', { bubbles: true }));
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }
  }

  function step(from, delta) {
    const options = optionsOf(openList.select);
    let i = from;
    for (let n = 0; n < options.length; n++) {
      i += delta;
      if (i < 0 || i >= options.length) return from;
      if (!options[i].disabled) return i;
    }
    return from;
  }

  function edge(last) {
    const options = optionsOf(openList.select);
    const order = options.map((o, i) => i);
    if (last) order.reverse();
    const found = order.find((i) => !options[i].disabled);
    return found === undefined ? openList.index : found;
  }

  function page(delta) {
    const options = optionsOf(openList.select);
    let target = Math.max(0, Math.min(options.length - 1, openList.index + delta));
    while (target >= 0 && target < options.length && options[target].disabled) target += delta > 0 ? -1 : 1;
    return target >= 0 && target < options.length ? target : openList.index;
  }

  let typed = '';
  let typedAt = 0;
  function typeAhead(key) {
    const now = Date.now();
    typed = now - typedAt > 700 ? key : typed + key;
    typedAt = now;
    const options = optionsOf(openList.select);
    const wanted = fold(typed);
    for (let n = 1; n <= options.length; n++) {
      const i = (openList.index + (typed.length > 1 ? n - 1 : n)) % options.length;
      if (!options[i].disabled && fold(options[i].textContent.trim()).startsWith(wanted)) return markActive(i);
    }
  }

  function place(button, list) {
    const r = button.getBoundingClientRect();
    const below = window.innerHeight - r.bottom - 8;
    const above = r.top - 8;
    const natural = list.scrollHeight;
    const up = natural > below && above > below;
    const height = Math.max(120, Math.min(340, natural, up ? above : below));
    list.style.maxHeight = height + 'px';
    const width = Math.max(r.width, list.offsetWidth);
    list.style.minWidth = r.width + 'px';
    const left = Math.max(8, Math.min(r.left, window.innerWidth - 8 - width));
    list.style.left = left + 'px';
    list.classList.toggle('above', up);
    if (up) list.style.top = Math.max(8, r.top - 4 - Math.min(height, natural)) + 'px';
    else list.style.top = r.bottom + 4 + 'px';
  }

  function openFor(select, button) {
    closeList(false);
    const list = el('div', 'dd-list');
    list.setAttribute('role', 'listbox');
    list.tabIndex = -1;
    optionsOf(select).forEach((option, i) => {
      const row = el('div', 'dd-opt', option.textContent);
      row.setAttribute('role', 'option');
      if (option.disabled) row.classList.add('disabled');
      if (i === select.selectedIndex) row.classList.add('selected');
      row.addEventListener('mousedown', (e) => e.preventDefault());
      row.addEventListener('click', () => choose(i));
      row.addEventListener('mousemove', () => {
        if (!option.disabled) markActive(i);
      });
      list.appendChild(row);
    });
    document.body.appendChild(list);
    openList = { select, button, list, index: Math.max(0, select.selectedIndex) };
    button.setAttribute('aria-expanded', 'true');
    place(button, list);
    markActive(openList.index);
    list.addEventListener('keydown', onListKey);
    list.focus();
  }

  function onListKey(e) {
    if (!openList) return;
    switch (e.key) {
      case 'Escape': closeList(true); break;
      case 'Tab': closeList(false); return;
      case 'ArrowDown': markActive(step(openList.index, 1)); break;
      case 'ArrowUp': markActive(step(openList.index, -1)); break;
      case 'Home': markActive(edge(false)); break;
      case 'End': markActive(edge(true)); break;
      case 'PageDown': markActive(page(8)); break;
      case 'PageUp': markActive(page(-8)); break;
      case 'Enter':
      case ' ': choose(openList.index); break;
      default:
        if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) typeAhead(e.key);
        else return;
    }
    e.preventDefault();
  }

  function enhance(select) {
    if (select.dataset.dd) return;
    select.dataset.dd = '1';
    const button = el('button', 'dd-btn');
    button.type = 'button';
    button.setAttribute('aria-haspopup', 'listbox');
    button.setAttribute('aria-expanded', 'false');
    button.appendChild(el('span', 'dd-label'));
    button.appendChild(iconEl('chevronDown'));
    select.classList.add('dd-hidden');
    select.after(button);
    syncButton(select, button);

    // A script that sets value or selectedIndex updates the button too.
    for (const prop of ['value', 'selectedIndex']) {
      const desc = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, prop);
      Object.defineProperty(select, prop, {
        configurable: true,
        get() { return desc.get.call(this); },
        set(v) { desc.set.call(this, v); syncButton(select, button); },
      });
    }
    select.addEventListener('change', () => syncButton(select, button));
    new MutationObserver(() => syncButton(select, button)).observe(select, { childList: true, subtree: true });

    button.addEventListener('click', () => (openList && openList.select === select ? closeList(true)
      : openFor(select, button)));
    button.addEventListener('keydown', (e) => {
      const opens = ['ArrowDown', 'ArrowUp', 'Enter', ' ', 'F4'].includes(e.key) ||
        (e.altKey && e.key === 'ArrowDown');
      if (!opens) return;
      e.preventDefault();
      openFor(select, button);
    });
  }

  function enhanceAll(scope) {
    if (scope.matches && scope.matches('select.input')) enhance(scope);
    if (scope.querySelectorAll) scope.querySelectorAll('select.input').forEach(enhance);
  }

  document.addEventListener('mousedown', (e) => {
    if (openList && !openList.list.contains(e.target) && !openList.button.contains(e.target)) closeList(false);
  }, true);
  document.addEventListener('wheel', (e) => {
    if (openList && !openList.list.contains(e.target)) closeList(false);
  }, { capture: true, passive: true });
  window.addEventListener('resize', () => closeList(false));
  window.addEventListener('blur', () => closeList(false));

  function startDropdowns() {
    enhanceAll(document);
    new MutationObserver((records) => {
      for (const r of records) r.addedNodes.forEach((n) => n.nodeType === 1 && enhanceAll(n));
    }).observe(document.body, { childList: true, subtree: true });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', startDropdowns, { once: true });
  else startDropdowns();

  window.Orvel = {
    linux: linux,
    send: send,
    esc: esc,
    tile: tile,
    hostOf: hostOf,
    colorFor: colorFor,
    fmtTime: fmtTime,
    fmtDay: fmtDay,
    num: num,
    toast: toast,
    mountUpdate: mountUpdate,
    icon: icon,
    iconEl: iconEl,
    el: el,
    iconButton: iconButton,
    dropdownOpen: () => openList !== null,
    on: on,
    ready: ready,
    applyAccent: window.OrvelAccent,
  };
})();
