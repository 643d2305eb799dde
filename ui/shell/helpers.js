// Small helpers of the chrome page: drawing elements and icons, sending
// commands to the browser, and the lookups into the last state.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const body = document.body;

  function send(cmd) {
    try {
      window.ipc.postMessage(JSON.stringify(cmd));
    } catch (e) {
      console.error('Orvel: không gửi được lệnh', cmd && cmd.cmd, e);
    }
  }

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text != null) e.textContent = String(text);
    return e;
  }

  // An icon of our own drawing set; an empty span while the drawings are
  // not there.
  function icon(name, filled) {
    const icons = window.OrvelIcons;
    const span = el('span', 'ic-wrap');
    if (!icons) return span;
    try {
      const drawn = filled && icons.iconFilled ? icons.iconFilled(name) : icons.icon(name);
      if (typeof drawn === 'string') span.innerHTML = drawn; // our own constant drawings, never outside text
      else if (drawn instanceof Node) span.appendChild(drawn);
    } catch (e) {
      console.error('Orvel: icon', name, e);
    }
    return span;
  }

  function setIcon(host, name, filled) {
    const key = name + (filled ? '!' : '');
    if (host.dataset.drawn === key) return;
    host.dataset.drawn = key;
    const old = host.querySelector(':scope > .ic-wrap');
    const fresh = icon(name, filled);
    if (old) old.replaceWith(fresh);
    else host.prepend(fresh);
  }

  function setText(e, text) {
    const t = text == null ? '' : String(text);
    if (e.textContent !== t) e.textContent = t;
  }

  function setTitle(e, text) {
    if (text == null || text === '') e.removeAttribute('title');
    else if (e.getAttribute('title') !== String(text)) e.setAttribute('title', String(text));
  }

  function show(e, on) {
    e.hidden = !on;
  }

  // Restarts the button's bounce animation.
  function bounce(e) {
    e.classList.remove('bounce');
    void e.offsetWidth;
    e.classList.add('bounce');
  }

  const isHex = (c) => typeof c === 'string' && /^#[0-9a-fA-F]{6}$/.test(c);
  const badge99 = (n) => (n > 99 ? '99+' : String(n));

  const ORIGIN = 'orvel://localhost';

  function isInternal(u) {
    return typeof u === 'string' && (u === ORIGIN || u.startsWith(ORIGIN + '/'));
  }

  function hostOf(u) {
    try {
      return new URL(u).hostname.replace(/^www\./, '');
    } catch (e) {
      return '';
    }
  }

  // Deep enough for their white letter to read.
  const LETTER_COLORS = ['#4274B2', '#367471', '#40774E', '#AA623F', '#AD5D57', '#886005', '#BA5272', '#5B6675'];

  function letterHash(text) {
    let h = 0;
    for (const ch of text) h = (h * 31 + ch.charCodeAt(0)) % 4294967296;
    return h;
  }

  function letterTile(source, fallback) {
    const basis = source || fallback || '';
    const first = basis ? Array.from(basis)[0].toUpperCase() : '?';
    const tile = el('span', 'tile', first);
    tile.style.background = LETTER_COLORS[letterHash(basis) % 8];
    return tile;
  }

  function brandLogo() {
    const img = el('img', 'brand-ic');
    img.alt = '';
    img.src = '/ui/brand/logo.svg';
    return img;
  }

  function boxOf(e) {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  }

  function bind(id, handler) {
    const e = $(id);
    if (e) e.addEventListener('click', handler);
  }

  function settings() {
    return (shell.st && shell.st.settings) || {};
  }

  function profileKey(tab) {
    return tab.incognito ? 'incognito' : tab.profile;
  }

  function activeTab() {
    return shell.st && (shell.st.tabs || []).find((t) => t.id === shell.st.active);
  }

  const tabById = (id) => (shell.st && shell.st.tabs ? shell.st.tabs.find((t) => t.id === id) : null) || null;
  const groupById = (id) => (shell.st && shell.st.groups ? shell.st.groups.find((g) => g.id === id) : null) || null;

  const webAddress = (u) => /^https?:/i.test(String(u || ''));
  const pageOf = () => (shell.st && shell.st.page) || {};
  const shown = (id) => !$(id).hidden;

  Object.assign(shell, { $, activeTab, badge99, bind, body, bounce, boxOf, brandLogo, el, groupById, hostOf, icon,
    isHex, isInternal, letterTile, pageOf, profileKey, send, setIcon, setText, setTitle, settings, show, shown, tabById,
    webAddress });
})();
