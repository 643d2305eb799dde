// The browser chrome. It owns no browser data: every state message from the
// browser replaces `st` and the page is drawn again from it. Text that comes
// from outside (titles, addresses, names) is only ever set as text.
(function () {
  'use strict';

  const ORIGIN = 'orvel://localhost';
  const LINUX = !String(document.documentElement.dataset.os || '').startsWith('win');
  const GROUP_COLORS = ['#8A94A6', '#5291DE', '#4DA6A1', '#5BAA6F', '#E3A008', '#D47A4F', '#D8746D', '#E8668F'];
  // Deep enough for their white letter to read.
  const LETTER_COLORS = ['#4274B2', '#367471', '#40774E', '#AA623F', '#AD5D57', '#886005', '#BA5272', '#5B6675'];
  const PRIVATE_COLOR = '#1B2129';
  const DEFAULT_SPACE = { id: 0, name: 'Chung', color: '#8A94A6' };
  const MAIL_HOST = 'mail.google.com';
  const SECOND_LEVEL = new Set(['com', 'net', 'org', 'edu', 'gov', 'co', 'ac', 'or', 'ne', 'go', 'gv', 'info', 'biz',
    'name', 'pro', 'int', 'mil', 'health']);

  // Page-local state kept between state messages.
  let st = null;
  let lastInsets = '';
  let sideReserve = 0;
  let omniFocus = false;
  let omniTyped = false;
  let focusTab = null;
  // The tab the browser last gave the field the keyboard for, until a
  // state shows that tab active.
  let focusFor = null;
  let shownActive = null;
  let winKind = 'normal';
  let popup = null;
  let closed = null;
  let lastBookmarks = null;
  let updateKey = '';
  let updateUntil = 0;
  let updateTimer = 0;
  let shieldLast = { tab: null, n: 0 };
  let narrowTimer = 0;
  let lastSlow = 0;
  const items = new Map();

  const $ = (id) => document.getElementById(id);
  const body = document.body;
  // The address field, and the tab of the unified row that carries it in
  // place of the active tab's own element.
  const omni = $('omni');
  const uniTab = el('div', 'tab holds-omni active');
  uniTab.setAttribute('role', 'tab');
  uniTab.setAttribute('aria-selected', 'true');

  // ---- small helpers ----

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

  // ---- unread counts and tints ----

  function notifOf(tab) {
    const title = String((tab && tab.title) || '');
    let m = /^\((\d{1,5})(\+?)(?:\s+[^\d()]{1,20})?\)\s*/.exec(title);
    if (m) {
      let n = parseInt(m[1], 10);
      if (n > 0) {
        if (m[2]) n += 1;
        const rest = title.slice(m[0].length).replace(/^[-–—|·:\s]+/, '');
        return { n, rest: rest || title };
      }
    }
    if (hostOf(tab && tab.url) === MAIL_HOST) {
      m = /^[^()]{1,60}\((\d[\d.,]{0,8})\)\s+[-–—]\s/.exec(title);
      if (m) {
        const n = parseInt(m[1].replace(/[.,]/g, ''), 10);
        if (n > 0) return { n, rest: title };
      }
    }
    return null;
  }

  function luminance(r, g, b) {
    const lin = (v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  }

  function tintOf(tab) {
    if (!st || !tab || tab.incognito) return null;
    const s = st.settings || {};
    if (s.tabTint === false) return null;
    const colour = typeof tab.theme === 'string' && /^#[0-9a-f]{6}$/.test(tab.theme) ? tab.theme : null;
    if (!colour) return null;
    const r = parseInt(colour.slice(1, 3), 16), g = parseInt(colour.slice(3, 5), 16), b = parseInt(colour.slice(5, 7), 16);
    if (luminance(r, g, b) > 0.86) return null;
    // The title takes whichever of dark and white reads better on the
    // tint itself, the tab's whole background.
    const lum = luminance(r, g, b);
    const onDark = (lum + 0.05) / (luminance(16, 23, 31) + 0.05);
    const onWhite = 1.05 / (lum + 0.05);
    return { color: colour, text: onDark >= onWhite ? '#10171F' : '#FFFFFF' };
  }

  window.__orvelNotifOf = notifOf;
  window.__orvelTintOf = tintOf;

  // ---- the items of the tab list ----

  function settings() {
    return (st && st.settings) || {};
  }

  function profileKey(tab) {
    return tab.incognito ? 'incognito' : tab.profile;
  }

  function buildItems(vertical) {
    const s = settings();
    const tabs = Array.isArray(st.tabs) ? st.tabs : [];
    const profiles = Array.isArray(st.profiles) ? st.profiles : [];
    const groups = new Map((st.groups || []).map((g) => [g.id, g]));
    const oneAtATime = s.profileSpaces !== false;
    const sectionsShown = oneAtATime || s.groupByProfile === true;
    const collapsed = new Set(st.collapsedProfiles || []);
    const spaceShown = st.spaceShown || {};
    const active = tabs.find((t) => t.id === st.active) || null;

    let sections = profiles.map((p) => ({
      key: p.id, name: p.name, color: p.color, profile: p,
      tabs: tabs.filter((t) => !t.incognito && t.profile === p.id && (t.space || 0) === (spaceShown[p.id] || 0)),
    }));
    const known = new Set(profiles.map((p) => p.id));
    const stray = tabs.filter((t) => !t.incognito && !known.has(t.profile));
    if (stray.length) sections.push({ key: stray[0].profile, name: stray[0].profile, color: null, tabs: stray });
    const priv = tabs.filter((t) => t.incognito);
    if (priv.length) sections.push({ key: 'incognito', name: 'Ẩn danh', color: PRIVATE_COLOR, tabs: priv, private: true });

    if (oneAtATime && active) {
      const key = profileKey(active);
      const others = tabs.filter((t) => profileKey(t) !== key);
      sections = sections.filter((sec) => sec.key === key);
      for (const sec of sections) {
        sec.elsewhere = {
          n: others.length,
          sound: others.some((t) => t.audible && !t.muted),
          unread: others.reduce((sum, t) => sum + ((notifOf(t) || {}).n || 0), 0),
        };
      }
    }

    const out = [];
    for (const sec of sections) {
      if (!sec.tabs.length) continue;
      const folded = sectionsShown && !oneAtATime && collapsed.has(sec.key);
      if (sectionsShown) out.push({ kind: 'section', key: 's:' + sec.key, sec, folded });
      // The profile's own space has no entry of its own in the settings:
      // one entry already makes two spaces.
      const spaces = sec.private ? [] : spacesOf(sec.key);
      if (!folded && spaces.length > 1) {
        const shownId = spaceShown[sec.key] || 0;
        const sp = spaces.find((x) => x.id === shownId) || spaces[0];
        const rest = tabs.filter((t) => !t.incognito && t.profile === sec.key && (t.space || 0) !== shownId);
        out.push({ kind: 'space', key: 'p:' + sec.key, space: sp, elsewhere: {
          n: rest.length, sound: rest.some((t) => t.audible && !t.muted),
          unread: rest.reduce((sum, t) => sum + ((notifOf(t) || {}).n || 0), 0) } });
      }
      const visible = folded ? sec.tabs.filter((t) => t.id === st.active) : sec.tabs;
      const pinned = visible.filter((t) => t.pinned);
      if (pinned.length) {
        if (vertical) out.push({ kind: 'pins', key: 'pins:' + sec.key, tabs: pinned });
        else for (const t of pinned) out.push({ kind: 'tab', key: 't:' + t.id, tab: t });
      }
      const unpinned = visible.filter((t) => !t.pinned);
      const seen = new Set();
      for (const t of unpinned) {
        const g = t.group != null ? groups.get(t.group) : null;
        if (!g) {
          out.push({ kind: 'tab', key: 't:' + t.id, tab: t });
          continue;
        }
        if (seen.has(g.id)) continue;
        seen.add(g.id);
        const members = unpinned.filter((x) => x.group === g.id);
        out.push({ kind: 'group', key: 'g:' + g.id, group: g, count: members.length });
        for (const m of members) if (!g.collapsed || m.id === st.active) out.push({ kind: 'tab', key: 't:' + m.id, tab: m, group: g });
      }
      if (!vertical && sectionsShown && !oneAtATime) out.push({ kind: 'divider', key: 'd:' + sec.key });
    }
    if (out.length && out[out.length - 1].kind === 'divider') out.pop();
    return out;
  }

  function groupColour(g) {
    return isHex(g.color) ? g.color : GROUP_COLORS[Number(g.id) % 8];
  }

  function tabIcon(t) {
    const box = el('span', 't-icon');
    if (t.loading && !t.sleeping) box.appendChild(el('span', 'spinner'));
    else if (t.crashed || t.unresponsive) box.appendChild(icon('warning'));
    else if (t.favicon) {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      img.addEventListener('error', () => img.replaceWith(letterTile(hostOf(t.url), t.title)), { once: true });
      img.src = '/favicon/' + Number(t.id) + '?v=' + Number(t.favicon);
      box.appendChild(img);
    } else if (isInternal(t.url)) box.appendChild(brandLogo());
    else box.appendChild(letterTile(hostOf(t.url), t.title));
    return box;
  }

  function iconKey(t) {
    if (t.loading && !t.sleeping) return 'spin';
    if (t.crashed || t.unresponsive) return 'warn';
    if (t.favicon) return 'fav:' + t.favicon;
    if (isInternal(t.url)) return 'brand';
    return 'tile:' + hostOf(t.url) + '|' + (hostOf(t.url) ? '' : t.title);
  }

  function tabTitle(t) {
    const notif = notifOf(t);
    if (notif) return notif.rest;
    if (t.title) return t.title;
    if (isInternal(t.url)) return 'Tab mới';
    return t.url || 'Tab mới';
  }

  function makeTab() {
    const e = el('div', 'tab');
    e.setAttribute('role', 'tab');
    e.append(el('span', 't-icon'), el('span', 't-badge'), el('span', 't-title'));
    const sound = el('button', 't-sound');
    const close = el('button', 't-close');
    close.setAttribute('title', 'Đóng (Ctrl+W)');
    close.appendChild(icon('close'));
    e.append(sound, close);
    return e;
  }

  function updateTab(e, t, group) {
    e.dataset.id = String(Number(t.id));
    const s = settings();
    const ik = iconKey(t);
    if (e.dataset.iconKey !== ik) {
      e.dataset.iconKey = ik;
      e.querySelector('.t-icon').replaceWith(tabIcon(t));
    }
    const notif = notifOf(t);
    const badge = e.querySelector('.t-badge');
    setText(badge, notif ? badge99(notif.n) : '');
    show(badge, !!notif);
    const title = tabTitle(t);
    setText(e.querySelector('.t-title'), title);
    const holds = e.contains($('omni'));
    setTitle(e, s.tabPreviews === true || holds ? '' : title);
    const sound = e.querySelector('.t-sound');
    show(sound, !!(t.audible || t.muted));
    if (t.audible || t.muted) {
      setIcon(sound, t.muted ? 'mute' : 'volume');
      setTitle(sound, t.muted ? 'Bật tiếng' : 'Tắt tiếng');
    }
    show(e.querySelector('.t-close'), !t.pinned);
    const split = st.split || {};
    const pair = split.enabled !== false && Array.isArray(split.pair) ? split.pair : [];
    const inPair = pair.includes(t.id);
    const marks = {
      active: t.id === st.active, pinned: !!t.pinned, sleeping: !!t.sleeping, crashed: !!t.crashed,
      unresponsive: !!t.unresponsive, private: !!t.incognito, grouped: !!group, split: inPair,
      'split-active': inPair && pair.includes(st.active),
    };
    for (const [k, v] of Object.entries(marks)) e.classList.toggle(k, v);
    e.setAttribute('aria-selected', marks.active ? 'true' : 'false');
    if (group) e.style.setProperty('--group', groupColour(group));
    else e.style.removeProperty('--group');
    const tint = tintOf(t);
    e.classList.toggle('tinted', !!tint && !marks.active);
    if (tint) {
      e.style.setProperty('--tint', tint.color);
      e.style.setProperty('--tint-text', tint.text);
    }
  }

  function elsewhereLine(info, what) {
    if (!info || !info.n) return '';
    let line = '\n' + info.n + what;
    if (info.unread) line += ', ' + info.unread + ' thông báo chưa đọc';
    if (info.sound) line += ', đang phát âm thanh';
    return line;
  }

  function drawSection(e, it) {
    e.replaceChildren();
    const sec = it.sec;
    if (sec.private) e.appendChild(icon('incognito'));
    else {
      const dot = el('span', 'dot');
      dot.style.setProperty('--dot', isHex(sec.color) ? sec.color : settings().accent || '#3A7BD5');
      e.appendChild(dot);
    }
    e.appendChild(el('span', 'name', sec.name || ''));
    if (it.folded) e.appendChild(el('span', 'count', String(sec.tabs.length)));
    if (sec.elsewhere) {
      if (sec.elsewhere.unread) e.appendChild(el('span', 't-badge', badge99(sec.elsewhere.unread)));
      else if (sec.elsewhere.sound) e.appendChild(icon('volume'));
      const head = sec.private ? 'Tab ẩn danh — bấm để chuyển hồ sơ' : 'Hồ sơ “' + (sec.name || '') + '” — bấm để chuyển hồ sơ';
      setTitle(e, head + elsewhereLine(sec.elsewhere, ' tab đang mở ở hồ sơ khác'));
    }
    e.appendChild(icon('chevronDown'));
  }

  function drawSpace(e, it) {
    e.replaceChildren();
    const dot = el('span', 'dot');
    dot.style.setProperty('--dot', isHex(it.space.color) ? it.space.color : DEFAULT_SPACE.color);
    e.append(dot, el('span', 'name', it.space.name || ''));
    setTitle(e, 'Space “' + (it.space.name || '') + '” — bấm để chuyển space (Alt+1…9), chuột phải để đổi tên, màu' +
      elsewhereLine(it.elsewhere, ' tab ở space khác'));
  }

  function drawGroup(e, it, vertical) {
    e.replaceChildren();
    const g = it.group;
    e.style.setProperty('--group', groupColour(g));
    e.classList.toggle('dot-only', !vertical && !g.name);
    if (vertical) {
      const dot = el('span', 'dot');
      dot.style.setProperty('--dot', groupColour(g));
      e.append(dot, el('span', 'name', g.name || 'Nhóm'), el('span', 'count', String(it.count)), icon('chevronDown'));
    } else if (g.name) {
      e.appendChild(el('span', 'name', g.name));
      if (g.collapsed) e.appendChild(el('span', 'count', String(it.count)));
    }
  }

  function drawItem(it, vertical) {
    let e = items.get(it.key);
    const cls = { tab: 'tab', section: 'chip-sec', space: 'chip-space', group: 'chip-group', divider: 'divider', pins: 'pins' }[it.kind];
    if (!e || !e.classList.contains(cls)) {
      e = it.kind === 'tab' ? makeTab() : el('div', cls);
      items.set(it.key, e);
    }
    if (it.kind === 'tab') updateTab(e, it.tab, it.group);
    else if (it.kind === 'section') drawSection(e, it);
    else if (it.kind === 'space') drawSpace(e, it);
    else if (it.kind === 'group') drawGroup(e, it, vertical);
    else if (it.kind === 'pins') {
      const kids = it.tabs.map((t) => drawItem({ kind: 'tab', key: 't:' + t.id, tab: t }, vertical));
      if (kids.some((k, i) => e.children[i] !== k) || e.children.length !== kids.length) e.replaceChildren(...kids);
    }
    return e;
  }

  // In the unified row the active tab's place in the list is taken by the
  // address tab, the one element that carries the address field there;
  // when the active tab is not in the list it goes last, so that the field
  // is always on the page.
  function renderTabs(vertical, unified) {
    const list = vertical ? $('tabsV') : $('tabsH');
    const other = vertical ? $('tabsH') : $('tabsV');
    if (other.children.length) other.replaceChildren();
    const wanted = buildItems(vertical);
    const keep = new Set();
    const activeKey = 't:' + (st && st.active);
    const els = wanted.map((it) => {
      keep.add(it.key);
      if (it.kind === 'pins') for (const t of it.tabs) keep.add('t:' + t.id);
      const e = drawItem(it, vertical);
      return unified && it.key === activeKey ? uniTab : e;
    });
    if (unified && !els.includes(uniTab)) els.push(uniTab);
    arrange(list, els, unified ? uniTab : null);
    for (const k of Array.from(items.keys())) if (!keep.has(k)) items.delete(k);
    pinLeadingChips(list, vertical);
  }

  // The profile and space chips at the head of the list stay in view while
  // the tabs scroll under them, so that a long strip scrolled to its active
  // tab still says which space is on screen; a tab scrolled into view stops
  // beside them.
  function pinLeadingChips(list, vertical) {
    let lead = 0;
    let leading = true;
    for (const e of list.children) {
      leading = leading && e.matches('.chip-sec, .chip-space');
      e.classList.toggle('lead', leading);
      e.style.removeProperty('left');
      e.style.removeProperty('top');
      if (!leading) continue;
      e.style.setProperty(vertical ? 'top' : 'left', lead + 'px');
      const r = e.getBoundingClientRect();
      lead += (vertical ? r.height : r.width) + 2;
    }
    list.style.setProperty(vertical ? 'scroll-padding-top' : 'scroll-padding-left', lead + 'px');
  }

  // Puts `els` into `list` in order. `still` is never taken out of the
  // page while it stays in the list: moving an element blurs the field
  // inside it, so the others are moved around it.
  function arrange(list, els, still) {
    const wanted = new Set(els);
    for (const c of Array.from(list.children)) if (!wanted.has(c)) c.remove();
    const k = still && still.parentElement === list ? els.indexOf(still) : -1;
    if (k < 0) {
      els.forEach((e, i) => {
        if (list.children[i] !== e) list.insertBefore(e, list.children[i] || null);
      });
      return;
    }
    for (let i = k - 1; i >= 0; i--) if (els[i].nextElementSibling !== els[i + 1]) els[i + 1].before(els[i]);
    for (let i = k + 1; i < els.length; i++) if (els[i].previousElementSibling !== els[i - 1]) els[i - 1].after(els[i]);
  }

  // The element that stands for a tab in the list: the address tab for the
  // active one in the unified row.
  function tabElement(id) {
    if (id === (st && st.active) && uniTab.isConnected) return uniTab;
    return items.get('t:' + id);
  }

  // Unpinned background tabs too narrow for a title show only their icon.
  function markNarrow() {
    for (const e of $('tabsH').querySelectorAll('.tab')) {
      e.classList.remove('icon-only');
    }
    for (const e of $('tabsH').querySelectorAll('.tab:not(.active):not(.pinned)')) {
      if (e.getBoundingClientRect().width < 78) e.classList.add('icon-only');
    }
  }

  // ---- the address bar ----

  function decoded(u) {
    try {
      return decodeURI(u);
    } catch (e) {
      return u;
    }
  }

  function siteParts(authority) {
    let host = authority.slice(authority.lastIndexOf('@') + 1).replace(/^www\./i, '');
    let port = '';
    if (host.startsWith('[')) return { sub: '', domain: host };
    const colon = host.lastIndexOf(':');
    if (colon >= 0) {
      port = host.slice(colon);
      host = host.slice(0, colon);
    }
    if (/^\d{1,3}(\.\d{1,3}){3}$/.test(host)) return { sub: '', domain: host + port };
    const labels = host.split('.');
    let n = 2;
    if (labels.length >= 3 && labels[labels.length - 1].length === 2 && SECOND_LEVEL.has(labels[labels.length - 2].toLowerCase())) n = 3;
    if (labels.length <= n) return { sub: '', domain: host + port };
    let sub = labels.slice(0, labels.length - n).join('.') + '.';
    const core = sub.slice(0, -1);
    if (core.length > 22) sub = '…' + core.slice(-21) + '.';
    return { sub, domain: labels.slice(-n).join('.') + port };
  }

  function drawDisplay(box, url, full) {
    box.replaceChildren();
    const text = decoded(url || '');
    const m = /^(https?):\/\/([^/?#]+)(.*)$/i.exec(text);
    if (!m) {
      if (text) box.appendChild(el('b', null, text));
      return;
    }
    const site = siteParts(m[2]);
    const line = el('span', 'addr');
    if (full && m[1].toLowerCase() === 'http') line.appendChild(el('span', 'dim', 'http://'));
    if (site.sub) line.appendChild(el('span', 'sub', site.sub));
    line.appendChild(el('b', null, site.domain));
    if (full && m[3] && m[3] !== '/') line.appendChild(el('span', 'dim', m[3]));
    box.appendChild(line);
  }

  const SITE_LOOK = {
    internal: ['brand', ''], secure: ['lock', ''], warning: ['warning', ''], insecure: ['unlock', 'Không an toàn'],
    dangerous: ['danger', 'Nguy hiểm'], local: ['file', ''],
  };

  function isWebPage(page) {
    return !!page && !!page.url && !isInternal(page.raw) && /^https?:/.test(page.raw || '');
  }

  function activeTab() {
    return st && (st.tabs || []).find((t) => t.id === st.active);
  }

  function renderOmni() {
    const page = st.page;
    const tab = activeTab();
    const input = $('omniInput');
    const s = settings();
    const focused = document.activeElement === input;
    if (!omniTyped && (!focused || focusTab !== st.active)) {
      input.value = page ? page.url || '' : '';
      if (focused) input.select();
      focusTab = focused ? st.active : focusTab;
    }
    const omni = $('omni');
    omni.classList.toggle('show-display', !focused && !omniTyped && !!(page && page.url));
    const display = $('omniDisplay');
    drawDisplay(display, page ? page.url : '', s.urlDisplay === 'full');
    if (body.classList.contains('unified') && tab) display.prepend(tabIcon(tab));
    setTitle(omni, body.classList.contains('unified') && !focused && tab ? tabTitle(tab) : '');

    const level = page && page.security ? page.security.level : 'unknown';
    const look = page && page.internal ? SITE_LOOK.internal : SITE_LOOK[level] || ['search', ''];
    const site = $('siteBtn');
    site.className = 'site-btn ' + level;
    const ic = site.querySelector('.ic');
    if (ic.dataset.look !== look[0]) {
      ic.dataset.look = look[0];
      ic.replaceChildren(look[0] === 'brand' ? brandLogo() : icon(look[0]));
    }
    setText(site.querySelector('.txt'), look[1]);
    // The one-page row shows the button's icon only.
    setTitle(site, body.classList.contains('onepage') ? look[1] : '');

    const web = isWebPage(page);
    const popups = tab && Array.isArray(tab.popups) ? tab.popups.length : 0;
    show($('popupsBtn'), popups > 0);
    setText($('popupsBtn').querySelector('.count'), popups > 1 ? String(popups) : '');
    setTitle($('popupsBtn'), popups ? 'Đã chặn ' + popups + ' cửa sổ bật lên' : '');
    show($('httpPill'), !!(tab && tab.httpsFailed));

    const hung = !!(tab && tab.unresponsive);
    const stopped = !!(tab && tab.crashed && !tab.loading && !hung);
    show($('hungPill'), hung || stopped);
    setText($('hungPill').querySelector('.txt'), hung ? 'Trang không phản hồi' : 'Trang đã dừng');
    setTitle($('hungPill'), hung ? 'Trang này đang quá bận hoặc đã treo — bấm để dừng' : 'Trang này đã dừng — bấm để tải lại');

    const store = page && page.storeExt;
    show($('extPill'), !!store);
    if (store) {
      const pill = $('extPill');
      const [name, label] = store.installed ? ['check', 'Đã có trong Orvel'] : store.busy ? ['spin', 'Đang cài…'] : ['puzzle', 'Thêm vào Orvel'];
      const pic = pill.querySelector('.ic');
      if (pic.dataset.look !== name) {
        pic.dataset.look = name;
        pic.replaceChildren(name === 'spin' ? el('span', 'spinner') : icon(name));
      }
      setText(pill.querySelector('.txt'), label);
      setTitle(pill, store.installed ? 'Tiện ích này đã được cài' : 'Cài tiện ích này vào Orvel');
    }

    const files = tab && Array.isArray(tab.mediaFiles) ? tab.mediaFiles : [];
    const media = web && s.mediaDownload !== false && files.length > 0;
    show($('mediaPill'), media);
    if (media) setText($('mediaPill').querySelector('.txt'),
      files.length > 1 ? 'Tải về (' + files.length + ')' : files[0].kind === 'audio' ? 'Tải nhạc' : 'Tải video');

    const reader = web && tab && (tab.reader || tab.readerOpen);
    show($('readerBtn'), !!reader);
    $('readerBtn').classList.toggle('on', !!(tab && tab.readerOpen));
    setTitle($('readerBtn'), tab && tab.readerOpen ? 'Thoát chế độ đọc (F9)' : 'Chế độ đọc (F9)');

    show($('starBtn'), web);
    setIcon($('starBtn'), 'star', !!(page && page.bookmarked));
    $('starBtn').classList.toggle('on', !!(page && page.bookmarked));

    const zoom = page && typeof page.zoom === 'number' ? page.zoom : 1;
    show($('zoomPill'), Math.abs(zoom - 1) >= 0.01);
    setText($('zoomPill'), Math.round(zoom * 100) + '%');

    const priv = !!(page && page.incognito);
    show($('privBadge'), priv);
    input.placeholder = priv ? 'Tìm kiếm ẩn danh' : 'Tìm kiếm hoặc nhập địa chỉ';
    show($('homeBtn'), s.showHomeButton === true && winKind === 'normal');

    const unified = body.classList.contains('unified');
    show($('uniMute'), unified && !!tab && !!(tab.audible || tab.muted));
    if (unified && tab && (tab.audible || tab.muted)) {
      setIcon($('uniMute'), tab.muted ? 'mute' : 'volume');
      setTitle($('uniMute'), tab.muted ? 'Bật tiếng' : 'Tắt tiếng');
    }
    show($('uniClose'), unified && !!tab && !tab.pinned);
    if (unified) sizeUnifiedTab();
  }

  // The tab that holds the address bar in the unified row is as wide as
  // what the bar shows.
  function sizeUnifiedTab() {
    const holder = uniTab;
    if (!holder.contains(omni)) return;
    if (document.activeElement === $('omniInput') || omniTyped) {
      fitUnifiedTab(720, null);
      return;
    }
    const around = omni.getBoundingClientRect().width - $('omniInput').getBoundingClientRect().width;
    const probe = $('omniDisplay').cloneNode(true);
    probe.style.cssText = 'position:absolute;left:-10000px;top:0;visibility:hidden;width:auto;inset:auto';
    document.body.appendChild(probe);
    const text = probe.scrollWidth;
    probe.remove();
    const measured = omni.getBoundingClientRect().width > 0;
    const fit = measured ? Math.min(560, Math.max(260, around + text + 48)) : 400;
    const min = measured ? Math.min(fit, around + 110) : 300;
    fitUnifiedTab(fit, min);
  }

  // Sizes the address tab, no wider than the room a crowded row leaves
  // beside its pinned chips, and scrolls the row so that all of it shows.
  function fitUnifiedTab(width, min) {
    const list = $('tabsH');
    const apply = (w) => {
      uniTab.style.width = w + 'px';
      if (min == null) uniTab.style.minWidth = '';
      else uniTab.style.minWidth = Math.min(min, w) + 'px';
    };
    apply(width);
    const lead = parseFloat(list.style.scrollPaddingLeft) || 0;
    if (list.scrollWidth > list.clientWidth) apply(Math.max(120, Math.min(width, list.clientWidth - lead - 4)));
    const r = uniTab.getBoundingClientRect();
    const l = list.getBoundingClientRect();
    if (!r.width) return;
    if (r.left < l.left + lead) list.scrollLeft -= l.left + lead - r.left;
    else if (r.right > l.right) list.scrollLeft += Math.min(r.right - l.right, r.left - l.left - lead);
  }

  // The address field is one element, placed by the layout: after the
  // navigation buttons, or in the unified row inside the address tab.
  // Moving it keeps the caret and what was typed where they were.
  function placeOmni(unified) {
    const home = unified ? uniTab : $('toolbar');
    if (unified) uniTab.dataset.id = String(Number(st && st.active));
    else {
      uniTab.style.width = '';
      uniTab.style.minWidth = '';
    }
    if (omni.parentElement !== home) {
      const input = $('omniInput');
      const focused = document.activeElement === input;
      const from = input.selectionStart;
      const to = input.selectionEnd;
      if (unified) uniTab.appendChild(omni);
      else $('homeBtn').after(omni);
      if (focused && document.activeElement !== input) {
        input.focus();
        input.setSelectionRange(from, to);
      }
    }
    if (!unified && uniTab.isConnected) uniTab.remove();
  }

  // ---- toolbar buttons and chips ----

  function fmtLeft(sec) {
    const m = Math.ceil(sec / 60);
    if (m < 60) return m + ' phút';
    const h = Math.floor(m / 60);
    return h + ' giờ' + (m % 60 ? ' ' + (m % 60) + ' phút' : '');
  }

  function renderShield() {
    const page = st.page;
    const tab = activeTab();
    const s = settings();
    const web = isWebPage(page);
    const global = s.adblock !== false;
    const site = web ? page.shieldsUp !== false : true;
    const on = global && site;
    const btn = $('shieldBtn');
    setIcon(btn, on ? 'shieldCheck' : 'shieldOff');
    btn.classList.toggle('on', on);
    const n = web && on && tab ? (tab.blocked || 0) + (tab.cookiesBlocked || 0) : 0;
    setText(btn.querySelector('.count'), n > 0 ? (n > 999 ? '999+' : String(n)) : '');
    if (tab && shieldLast.tab === tab.id && n > shieldLast.n) bounce(btn);
    shieldLast = { tab: tab ? tab.id : null, n };
    setTitle(btn, !global ? 'Chặn quảng cáo đang tắt — bấm để bật'
      : !site ? 'Chặn quảng cáo đang tắt cho trang này — bấm để bật lại' : 'Bấm để tắt chặn quảng cáo');
    refreshShieldTip();
  }

  function renderDownloads() {
    const list = (st.downloads || []).filter((d) => d.state === 'progress' || d.state === 'paused');
    const btn = $('dlBtn');
    btn.classList.toggle('busy', list.length > 0);
    setText(btn.querySelector('.count'), list.length > 1 ? String(list.length) : '');
    setTitle(btn, list.length ? 'Đang tải ' + list.length + ' tệp (Ctrl+J)' : 'Tải xuống (Ctrl+J)');
    const known = list.length && list.every((d) => d.total > 0);
    const frac = known ? list.reduce((a, d) => a + d.received, 0) / list.reduce((a, d) => a + d.total, 0) : null;
    btn.style.setProperty('--progress', frac == null ? '' : String(Math.max(0, Math.min(1, frac))));
    btn.classList.toggle('indeterminate', list.length > 0 && frac == null);
  }

  function renderChips() {
    const s = settings();
    // Extensions
    show($('extBtn'), Array.isArray(st.extensions) && st.extensions.length > 0);
    // Time limit
    const lim = st.limit;
    const limitShown = !!lim && lim.state !== 'skipped';
    show($('limitChip'), limitShown);
    if (limitShown) {
      const txt = lim.state === 'over' ? 'Hết giờ' : lim.state === 'warning' ? 'còn ' + fmtLeft(lim.left || 0) : '';
      setText($('limitChip').querySelector('.txt'), txt);
      setTitle($('limitChip'), lim.state === 'over' ? 'Hết thời gian hôm nay cho ' + (lim.host || '')
        : 'Còn ' + fmtLeft(lim.left || 0) + ' hôm nay cho ' + (lim.host || ''));
    }
    // Update
    const up = st.update || {};
    const upShown = ['ready', 'available', 'downloading'].includes(up.phase) && !!up.version;
    const chip = $('updateChip');
    show(chip, upShown);
    if (upShown) {
      const key = up.phase + '|' + up.version;
      if (key !== updateKey) {
        updateKey = key;
        updateUntil = st.updateSnoozed ? 0 : Date.now() + 12000;
        clearTimeout(updateTimer);
        if (updateUntil) updateTimer = setTimeout(() => st && renderChips(), 12000);
      }
      const pct = up.total > 0 ? Math.round((up.received / up.total) * 100) : 0;
      const compact = up.phase === 'downloading' || Date.now() >= updateUntil;
      chip.classList.toggle('compact', compact);
      setText(chip.querySelector('.txt'), compact ? '' : up.phase === 'ready' ? 'Bản mới ' + up.version : 'Có bản ' + up.version);
      setTitle(chip, up.phase === 'ready' ? 'Orvel ' + up.version + ' đã cài xong — khởi động lại để dùng'
        : up.phase === 'available' ? 'Đã có Orvel ' + up.version : 'Đang tải Orvel ' + up.version + '… ' + pct + '%');
    } else updateKey = '';
    // Now playing
    const media = st.media || {};
    const sources = Array.isArray(media.sources) ? media.sources : [];
    const tabs = st.tabs || [];
    const elsewhere = sources.some((m) => m.id !== st.active) || tabs.some((t) => t.audible && t.id !== st.active);
    show($('nowBtn'), elsewhere);
    $('nowBtn').classList.toggle('playing', sources.some((m) => m.playing) || tabs.some((t) => t.audible));
    if (sources.length) setTitle($('nowBtn'), 'Đang phát: ' + (sources[0].title || sources[0].name || ''));
    // Side panel
    const side = st.side || {};
    const sideBtn = $('sideBtn');
    show(sideBtn, side.button !== false && !st.safeMode);
    sideBtn.classList.toggle('on', !!side.here);
    const unread = Number(side.unread) || 0;
    setText(sideBtn.querySelector('.count'), unread ? badge99(unread) : side.dot ? '•' : '');
    setTitle(sideBtn, 'Thanh bên ứng dụng' + (unread ? ' — ' + unread + ' chưa đọc' : '') + ' (Ctrl+Shift+E)');
    sideReserve = side.here && !(st.window && st.window.float) ? Math.round(Number(side.reserve) || 0) : 0;
    body.style.setProperty('--reserve', sideReserve + 'px');
    // Profile avatar
    const avatar = $('avatarBtn');
    const avatarShown = s.profileSpaces === false && s.groupByProfile === false;
    show(avatar, avatarShown);
    if (avatarShown) {
      const tab = activeTab();
      const profiles = st.profiles || [];
      const prof = (tab && profiles.find((p) => p.id === tab.profile)) || profiles[0] || {};
      avatar.replaceChildren();
      if (tab && tab.incognito) avatar.appendChild(icon('incognito'));
      else avatar.textContent = prof.name ? Array.from(prof.name)[0].toUpperCase() : 'F';
      avatar.style.background = isHex(prof.color) ? prof.color : s.accent || '#3A7BD5';
      setTitle(avatar, 'Hồ sơ: ' + (prof.name || ''));
    }
    // Maximise buttons
    const max = !!(st.window && st.window.maximized);
    for (const b of document.querySelectorAll('.maxbtn')) {
      setIcon(b, max ? 'restore' : 'maximize');
      setTitle(b, max ? 'Khôi phục' : 'Phóng to');
    }
  }

  // ---- bookmarks bar ----

  function bookmarkButton(b) {
    const btn = el('button', 'bm');
    const folder = Array.isArray(b.children) && !b.url;
    const host = b.url ? hostOf(b.url) : '';
    if (folder) btn.appendChild(icon('folder'));
    else {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      img.addEventListener('error', () => img.replaceWith(letterTile(b.title || host, '')), { once: true });
      img.src = '/site-icon/' + encodeURIComponent(host);
      btn.appendChild(img);
    }
    btn.appendChild(el('span', 't', b.title || host || 'Không tên'));
    btn.setAttribute('title', (b.title || '') + (b.url ? '\n' + b.url : ''));
    if (folder) btn.id = 'bmFolder' + b.id;
    btn.addEventListener('click', (ev) => {
      if (folder) togglePopup('bookmarks', btn, () => bookmarksPopupData(b.id), { placement: 'below' });
      else if (ev.ctrlKey) send({ cmd: 'newTab', url: b.url, background: true });
      else send({ cmd: 'openUrl', url: b.url });
    });
    btn.addEventListener('auxclick', (ev) => {
      if (ev.button === 1 && !folder) send({ cmd: 'newTab', url: b.url, background: true });
    });
    return btn;
  }

  function renderBookmarks(shown) {
    const bar = $('bookmarks');
    show(bar, shown);
    if (!shown) return;
    const list = Array.isArray(st.bookmarksBar) ? st.bookmarksBar : [];
    const key = JSON.stringify(list);
    if (key === lastBookmarks) return;
    lastBookmarks = key;
    const box = $('bmList');
    box.replaceChildren();
    if (!list.length) {
      const empty = el('span', 'bm-empty', 'Bấm ☆ trên thanh địa chỉ để thêm trang vào đây · ');
      const link = el('a', null, 'nhập dấu trang từ trình duyệt khác');
      link.addEventListener('click', () => send({ cmd: 'openUrl', url: 'orvel://settings#import', newTab: true }));
      empty.appendChild(link);
      box.appendChild(empty);
    } else for (const b of list) box.appendChild(bookmarkButton(b));
    requestAnimationFrame(fitBookmarks);
  }

  function fitBookmarks() {
    const box = $('bmList');
    const edge = $('bookmarks').getBoundingClientRect().right - 2;
    let over = 0;
    for (const b of box.querySelectorAll('.bm')) {
      b.classList.remove('over');
      const out = b.getBoundingClientRect().right > edge;
      b.classList.toggle('over', out);
      if (out) over++;
    }
    show($('bmMore'), over > 0);
  }

  // ---- layout and insets ----

  function sendInsets() {
    const r = $('content').getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0 || innerWidth < 200 || innerHeight < 100) return;
    const insets = {
      cmd: 'contentInsets', left: r.left, top: r.top, right: innerWidth - r.right - sideReserve,
      bottom: innerHeight - r.bottom, dpr: window.devicePixelRatio || 1, vw: innerWidth,
    };
    const text = JSON.stringify(insets);
    if (text !== lastInsets) {
      lastInsets = text;
      send(insets);
    }
    placeOverlays(insets);
  }

  function placeOverlays(insets) {
    const side = (st && st.side) || {};
    const reserve = side.here ? Math.round(Number(side.reserve) || 0) : 0;
    const r = $('content').getBoundingClientRect();
    const resizer = $('sideResizer');
    show(resizer, reserve > 6 && r.width > 0);
    if (reserve > 6) {
      resizer.style.left = innerWidth - insets.right - reserve + 'px';
      resizer.style.top = r.top + 'px';
      resizer.style.height = r.height + 'px';
    }
    const split = (st && st.split) || {};
    const floatOn = !!(st && st.window && st.window.float);
    const splitOn = !!split.shown && !floatOn && !!split.gap;
    body.classList.toggle('split-shown', !!split.shown);
    show($('splitGap'), splitOn);
    show($('splitOutline'), splitOn && split.preview == null);
    if (splitOn) {
      const put = (e, rect) => Object.assign(e.style, { left: rect.x + 'px', top: rect.y + 'px', width: rect.w + 'px', height: rect.h + 'px' });
      put($('splitGap'), split.gap);
      const pane = st.active === split.a ? split.left : split.right;
      if (pane) put($('splitOutline'), pane);
    }
  }

  function applyLayout() {
    const s = settings();
    const w = st.window || {};
    winKind = w.kind || 'normal';
    const onePage = winKind === 'small' || winKind === 'peek';
    const layout = onePage ? 'onepage' : ['vertical', 'unified'].includes(s.tabLayout) ? s.tabLayout : 'horizontal';
    for (const c of ['horizontal', 'vertical', 'unified', 'onepage']) body.classList.toggle(c, c === layout);
    const flags = {
      compact: !!s.compact && !onePage, 'side-collapsed': layout === 'vertical' && !!s.sidebarCollapsed,
      maximized: !!w.maximized, fullscreen: !!w.fullscreen, float: !!w.float, 'no-motion': s.motion === false,
      'bm-shown': !onePage && s.showBookmarksBar === true && !w.fullscreen, wide: innerWidth > 1600,
      private: !!(st.page && st.page.incognito),
    };
    for (const [k, v] of Object.entries(flags)) body.classList.toggle(k, v);
    document.documentElement.classList.toggle('no-motion', s.motion === false);
    body.dataset.glass = w.glass || 'none';
    const room = w.buttons || {};
    for (const side of ['left', 'right']) {
      const px = Number(room[side]);
      document.documentElement.style.setProperty('--wb-' + side, (Number.isFinite(px) && px > 0 ? Math.round(px) : 0) + 'px');
    }
    if (isHex(s.accent)) {
      body.style.setProperty('--accent', s.accent);
      body.style.setProperty('--accent-soft', s.accent + '29');
    }
    const width = Number(s.sidebarWidth);
    if (layout === 'vertical' && !s.sidebarCollapsed && width > 0) body.style.setProperty('--sbw', width + 'px');
    else body.style.removeProperty('--sbw');
    // One set of window buttons: at the end of the strip, else of the toolbar.
    const winHome = layout === 'horizontal' ? $('strip') : $('toolbar');
    if ($('winBtns').parentElement !== winHome) winHome.appendChild($('winBtns'));
    const toMain = $('toMainBtn');
    show(toMain, onePage);
    setText(toMain, winKind === 'peek' ? 'Mở thành tab' : 'Mở trong cửa sổ chính');
    return { layout, onePage };
  }

  function moveStripParts(unified) {
    const home = unified ? $('uniSlot') : $('stripHome');
    if ($('tabsH').parentElement !== home) {
      if (unified) $('uniSlot').append($('brand'), $('tabsH'), $('stripBtns'));
      else $('stripHome').prepend($('brand'), $('stripHome').querySelector('.drag'), $('tabsH'), $('stripBtns'));
    }
  }

  function renderAmbient() {
    const s = settings();
    const page = st.page;
    const w = st.window || {};
    const wanted = s.ambientChrome === true && page && page.ambient ? String(page.ambient) : null;
    const visible = !!wanted && (w.glass || 'none') !== 'none' && !w.fullscreen && !w.float;
    body.classList.toggle('ambient-on', visible);
    if (!wanted || body.dataset.ambient === wanted) return;
    body.dataset.ambient = wanted;
    const img = new Image();
    img.onload = () => {
      if (body.dataset.ambient !== wanted) return;
      const frames = [$('ambientA'), $('ambientB')];
      const next = frames.find((f) => !f.classList.contains('shown')) || frames[0];
      next.style.backgroundImage = 'url("' + wanted.replace(/["\\\n]/g, '') + '")';
      for (const f of frames) f.classList.toggle('shown', f === next);
    };
    img.src = wanted;
  }

  function render() {
    if (!st) return;
    const { layout, onePage } = applyLayout();
    renderChips();
    renderAmbient();
    const unified = layout === 'unified';
    if (!unified) placeOmni(false);
    moveStripParts(unified);
    if (onePage) {
      $('tabsH').replaceChildren();
      $('tabsV').replaceChildren();
      items.clear();
    } else renderTabs(layout === 'vertical', unified);
    if (unified) placeOmni(true);
    if (layout === 'horizontal' || unified) {
      markNarrow();
      clearTimeout(narrowTimer);
      narrowTimer = setTimeout(markNarrow, 360);
    }
    // A new active tab or layout brings the active tab into view.
    const shownKey = layout + ':' + st.active;
    if (shownKey !== shownActive) {
      shownActive = shownKey;
      const e = tabElement(st.active);
      if (e) e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
    const tab = activeTab();
    $('backBtn').disabled = !(tab && tab.canBack);
    $('fwdBtn').disabled = !(tab && tab.canForward);
    const loading = !!(tab && tab.loading && !tab.sleeping);
    const reload = $('reloadBtn');
    setIcon(reload, loading ? 'stop' : 'reload');
    setTitle(reload, loading ? 'Dừng tải trang' : 'Tải lại (F5)');
    reload.dataset.cmd = loading ? 'stop' : 'reload';
    show($('loadLine'), loading);
    renderShield();
    renderDownloads();
    renderBookmarks(body.classList.contains('bm-shown'));
    renderOmni();
    sendInsets();
  }

  // ---- keyboard, address-bar typing, tab overview and find bar ----

  // What was typed is kept apart from what the field shows: a completion
  // shows the rest of an address after the typed text, selected, so that
  // typing on replaces it and Backspace removes it.
  let typed = '';
  let inline = null; // {typed, full}
  let wantInline = false;
  let sug = null; // {items, sel}
  let composing = false;
  let blurTimer = 0;
  let sugWidth = 0;
  let widthTimer = 0;
  const ov = { open: false, sel: null, closing: false, hideActive: false };
  const F = { open: false, tab: null, counting: false };

  // Edits of an input method are only stored; its end counts as typing.
  const COMPOSITION_EDIT = /Composition/;
  const OWN_POPUP_KEYS = ['suggest', 'preview', 'shield'];

  function boxOf(e) {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  }

  function longerMatch(full, text) {
    return typeof full === 'string' && full.length > text.length && full.toLowerCase().startsWith(text.toLowerCase());
  }

  function suggestOpen() {
    return popup === 'suggest' && !!sug && sug.items.length > 0;
  }

  function suggestData() {
    sugWidth = Math.round($('omni').getBoundingClientRect().width);
    return { items: sug.items, sel: sug.sel, width: sugWidth };
  }

  function showSuggest() {
    if (popup === 'suggest') {
      send({ cmd: 'popupUpdate', data: suggestData() });
      return;
    }
    openPopup('suggest', $('omni'), suggestData);
  }

  function closeSuggest() {
    sug = null;
    if (popup !== 'suggest') return;
    popup = null;
    popupKey = null;
    send({ cmd: 'popupClose' });
  }

  function shownCompletion() {
    return inline ? typed + inline.full.slice(typed.length) : null;
  }

  function showCompletion(input, full) {
    inline = { typed, full };
    input.value = typed + full.slice(typed.length);
    input.setSelectionRange(typed.length, input.value.length);
  }

  function dropCompletion(input) {
    if (inline && input.value === shownCompletion()) input.value = typed;
    inline = null;
  }

  function completionSelected(input) {
    return !!inline && input.value === shownCompletion() && input.value.length > typed.length &&
      input.selectionStart === typed.length && input.selectionEnd === input.value.length;
  }

  function forgetTyping() {
    omniTyped = false;
    typed = '';
    inline = null;
    wantInline = false;
  }

  function onOmniFocus(input) {
    omniFocus = true;
    clearTimeout(blurTimer);
    focusTab = st ? st.active : null;
    if (!omniTyped) {
      inline = null;
      input.value = (st && st.page && st.page.url) || '';
    }
    $('omni').classList.remove('show-display');
    // On the next turn, so that the press that focused the field does not
    // undo it; text typed meanwhile is kept.
    setTimeout(() => {
      if (document.activeElement === input && !omniTyped) input.select();
    }, 0);
    if (st && body.classList.contains('unified')) sizeUnifiedTab();
  }

  function onOmniBlur(input) {
    omniFocus = false;
    clearTimeout(blurTimer);
    blurTimer = setTimeout(() => {
      if (document.activeElement === input) return;
      closeSuggest();
      if (!input.value.trim()) forgetTyping();
      if (!omniTyped && st) renderOmni();
    }, 180);
  }

  function onOmniInput(input, kind) {
    omniTyped = true;
    const text = input.value;
    typed = text;
    if (!text.trim()) {
      inline = null;
      wantInline = false;
      closeSuggest();
      return;
    }
    // Only an edit that added text at the end asks for a completion: not a
    // paste, a drop, a deletion or an edit in the middle.
    wantInline = kind.startsWith('insert') && kind !== 'insertFromPaste' && kind !== 'insertFromDrop' &&
      input.selectionStart === text.length && input.selectionEnd === text.length;
    // The completion shown goes on while the typing follows it, without
    // waiting for the browser.
    if (wantInline && inline && longerMatch(inline.full, text)) showCompletion(input, inline.full);
    else inline = null;
    send({ cmd: 'omniboxInput', text });
  }

  function onSuggestions(msg) {
    const input = $('omniInput');
    // An answer to an older text than the one typed now is stale.
    if (document.activeElement !== input || msg.query !== typed) return;
    if (input.value === typed || input.value === shownCompletion()) {
      if (wantInline && longerMatch(msg.inline, typed)) showCompletion(input, msg.inline);
      else dropCompletion(input);
    }
    const list = Array.isArray(msg.items) ? msg.items : [];
    if (!list.length) {
      closeSuggest();
      return;
    }
    sug = { items: list, sel: 0 };
    showSuggest();
  }

  function takeOmni(input, inNewTab) {
    const pick = suggestOpen() ? sug.items[sug.sel] : null;
    if (pick && pick.kind === 'tab' && pick.tabId != null) send({ cmd: 'activateTab', id: pick.tabId, replaceBlank: true });
    else {
      const text = String((pick && pick.input) || input.value).trim();
      if (!text) return;
      send(inNewTab ? { cmd: 'newTab', url: text } : { cmd: 'navigate', input: text });
    }
    forgetTyping();
    closeSuggest();
    input.blur();
  }

  function onOmniKey(ev) {
    const input = ev.currentTarget;
    if (ev.isComposing || composing) return;
    if ((ev.key === 'ArrowDown' || ev.key === 'ArrowUp') && suggestOpen()) {
      ev.preventDefault();
      const n = sug.items.length;
      sug.sel = (sug.sel + (ev.key === 'ArrowDown' ? 1 : n - 1)) % n;
      send({ cmd: 'popupUpdate', data: suggestData() });
    } else if (ev.key === 'Enter') {
      ev.preventDefault();
      takeOmni(input, ev.altKey);
    } else if (ev.key === 'Escape') {
      ev.preventDefault();
      if (completionSelected(input)) dropCompletion(input);
      else if (suggestOpen()) closeSuggest();
      else {
        forgetTyping();
        closeSuggest();
        input.value = (st && st.page && st.page.url) || '';
        input.blur();
      }
    }
  }

  function bindOmni() {
    const input = $('omniInput');
    input.addEventListener('focus', () => onOmniFocus(input));
    input.addEventListener('blur', () => onOmniBlur(input));
    input.addEventListener('compositionstart', () => {
      composing = true;
    });
    input.addEventListener('compositionend', () => {
      composing = false;
      onOmniInput(input, 'insertCompositionText');
    });
    input.addEventListener('input', (ev) => {
      if (composing || ev.isComposing || COMPOSITION_EDIT.test(ev.inputType || '')) return;
      onOmniInput(input, ev.inputType || '');
    });
    input.addEventListener('keydown', onOmniKey);
    // The unified row widens the tab that holds the field; once it has
    // settled the open suggestions learn the new width.
    if (window.ResizeObserver) {
      new ResizeObserver(() => {
        clearTimeout(widthTimer);
        widthTimer = setTimeout(() => {
          const width = Math.round($('omni').getBoundingClientRect().width);
          if (body.classList.contains('unified') && suggestOpen() && width !== sugWidth) {
            send({ cmd: 'popupUpdate', data: suggestData() });
          }
        }, 100);
      }).observe($('omni'));
    }
  }

  // The shortcuts of the chrome by physical key; the first match wins. A
  // chord lists the modifiers it needs and, after each "!", one it must not
  // have; "#" is a digit 1 to 9, which goes into the name.
  const KEY_TABLE = [
    ['newTab', 'Ctrl+KeyT!Shift'],
    ['smallWindow', 'Ctrl+Alt+KeyN!Shift'],
    ['space#', 'Alt+Digit#!Ctrl!Shift'],
    ['newWindow', 'Ctrl+KeyN!Shift!Alt'],
    ['newIncognitoTab', 'Ctrl+Shift+KeyN'],
    ['closeTab', 'Ctrl+KeyW!Shift', 'Ctrl+F4!Shift'],
    ['taskManager', 'Shift+Escape!Ctrl!Alt'],
    ['sidePanel', 'Ctrl+Shift+KeyE'],
    ['splitView', 'Ctrl+Shift+KeyS'],
    ['reopenClosedTab', 'Ctrl+Shift+KeyT'],
    ['nextTab', 'Ctrl+Tab!Shift', 'Ctrl+PageDown!Shift'],
    ['prevTab', 'Ctrl+Shift+Tab', 'Ctrl+PageUp'],
    ['lastTab', 'Ctrl+Digit9!Shift'],
    ['focusOmnibox', 'Ctrl+KeyL!Shift', 'Ctrl+KeyE!Shift', 'Alt+KeyD', 'F6'],
    ['hardReload', 'Ctrl+Shift+KeyR', 'Ctrl+F5'],
    ['reload', 'Ctrl+KeyR!Shift', 'F5!Ctrl'],
    ['back', 'Alt+ArrowLeft'],
    ['forward', 'Alt+ArrowRight'],
    ['bookmark', 'Ctrl+KeyD!Shift'],
    ['history', 'Ctrl+KeyH!Shift'],
    ['downloads', 'Ctrl+KeyJ!Shift'],
    ['toggleLayout', 'Ctrl+Shift+Comma'],
    ['settings', 'Ctrl+Comma!Shift'],
    ['devtools', 'F12', 'Ctrl+Shift+KeyI'],
    ['fullscreen', 'F11'],
    ['reader', 'F9'],
    ['bookmarksBar', 'Ctrl+Shift+KeyB'],
    ['find', 'Ctrl+KeyF!Shift', 'F3'],
    ['print', 'Ctrl+KeyP!Shift'],
  ];
  const MODIFIER = { Ctrl: 'ctrlKey', Alt: 'altKey', Shift: 'shiftKey' };
  const SHORTCUTS = KEY_TABLE.map(([name, ...chords]) => ({
    name,
    chords: chords.map((text) => {
      const [held, ...without] = text.split('!');
      const keys = held.split('+');
      return { code: keys.pop(), held: keys.map((k) => MODIFIER[k]), without: without.map((k) => MODIFIER[k]) };
    }),
  }));

  function shortcutOf(ev) {
    const digit = /^Digit([1-9])$/.exec(ev.code);
    for (const { name, chords } of SHORTCUTS) {
      for (const c of chords) {
        if (!c.held.every((m) => ev[m]) || c.without.some((m) => ev[m])) continue;
        if (c.code === ev.code) return name;
        if (c.code === 'Digit#' && digit) return name.replace('#', digit[1]);
      }
    }
    return null;
  }

  // One handler for the whole document, ahead of the elements' own.
  function onKeyDown(ev) {
    if (ev.isComposing || ev.keyCode === 229) return;
    const input = $('omniInput');
    const inOmni = document.activeElement === input;
    const used = () => {
      ev.preventDefault();
      ev.stopPropagation();
    };
    // A press or drag of the tab list ends first (its handler says
    // whether there was one).
    if (ev.key === 'Escape' && endDrag()) return used();
    if (ov.open && overviewKey(ev)) return used();
    // Menus never take the keyboard: their keys come from here.
    if (popup && !OWN_POPUP_KEYS.includes(popup) && !inOmni) {
      if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp' || ev.key === 'Enter') {
        send({ cmd: 'popupKey', key: ev.key });
        return used();
      }
      if (ev.key === 'Escape') {
        send({ cmd: 'popupClose' });
        return used();
      }
    }
    if (ev.ctrlKey && ev.shiftKey && ev.code === 'KeyA') {
      toggleOverview();
      return used();
    }
    const tab = /^Digit([1-8])$/.exec(ev.code);
    if (tab && ev.ctrlKey && !ev.shiftKey) {
      send({ cmd: 'shortcut', name: 'tab' + tab[1] });
      return used();
    }
    const name = shortcutOf(ev);
    if (name === 'focusOmnibox') {
      input.focus();
      input.select();
      return used();
    }
    if (name) {
      send({ cmd: 'shortcut', name });
      return used();
    }
    // The find field's own Escape closes the find bar.
    if (ev.key === 'Escape' && !inOmni && document.activeElement !== $('findInput')) {
      send({ cmd: 'shortcut', name: 'escape' });
      return used();
    }
  }

  // -- the tab overview

  function overviewSections() {
    const tabs = Array.isArray(st.tabs) ? st.tabs : [];
    const spaceShown = st.spaceShown || {};
    const keys = (st.profiles || []).map((p) => ({ key: p.id, name: p.name }));
    for (const t of tabs) {
      if (!t.incognito && !keys.some((k) => k.key === t.profile)) keys.push({ key: t.profile, name: t.profile });
    }
    if (tabs.some((t) => t.incognito)) keys.push({ key: 'incognito', name: 'Ẩn danh', private: true });
    const inList = (t) => t.incognito || (t.space || 0) === (spaceShown[t.profile] || 0);
    let sections = keys.map((k) => ({ ...k, tabs: tabs.filter((t) => profileKey(t) === k.key && inList(t)) }));
    const active = activeTab();
    if (settings().profileSpaces !== false && active) sections = sections.filter((s) => s.key === profileKey(active));
    return sections.filter((s) => s.tabs.length);
  }

  function overviewCard(t) {
    const card = el('div', 'ov-card');
    card.dataset.id = String(Number(t.id));
    const shot = el('div', 'ov-shot');
    if (t.thumb && !t.sleeping) {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      img.src = '/thumb/' + Number(t.id) + '?v=' + Number(t.thumb);
      shot.appendChild(img);
    } else {
      const note = t.sleeping ? 'Đang ngủ' : isInternal(t.url) ? 'Trang Orvel' : 'Chưa có ảnh xem trước';
      shot.append(tabIcon(t), el('span', 'ov-note', note));
    }
    const line = el('div', 'ov-line');
    line.append(tabIcon(t), el('span', 'ov-name', t.title || (isInternal(t.url) ? 'Tab mới' : t.url || '')));
    if (t.pinned) line.appendChild(icon('pin'));
    if (t.audible || t.muted) line.appendChild(icon(t.muted ? 'mute' : 'volume'));
    const close = el('button', 'ov-close');
    close.setAttribute('title', 'Đóng (Ctrl+W)');
    close.appendChild(icon('close'));
    card.append(shot, line, close);
    const id = Number(t.id);
    card.addEventListener('click', (ev) => {
      if (ev.button !== 0) return;
      if (ev.target.closest('.ov-close')) send({ cmd: 'closeTab', id });
      else closeOverview(id);
    });
    card.addEventListener('auxclick', (ev) => {
      if (ev.button === 1) send({ cmd: 'closeTab', id });
    });
    return card;
  }

  function newTabCard(sec) {
    const card = el('div', 'ov-card ov-new');
    card.append(icon('plus'), el('span', 'ov-name', 'Tab mới'));
    // A private section's new tab is private too: a profile alone would
    // open an ordinary one there.
    const cmd = sec.private ? { cmd: 'newTab', incognito: true } : { cmd: 'newTab', profile: sec.key };
    card.addEventListener('click', (ev) => {
      if (ev.button === 0) send(cmd);
    });
    return card;
  }

  function overviewIds() {
    return Array.from($('ovGrid').querySelectorAll('.ov-card[data-id]'), (c) => Number(c.dataset.id));
  }

  function markOverview() {
    for (const c of $('ovGrid').querySelectorAll('.ov-card[data-id]')) {
      const id = Number(c.dataset.id);
      c.classList.toggle('selected', id === ov.sel);
      c.classList.toggle('ov-hide', ov.hideActive && id === st.active);
    }
  }

  function drawOverview() {
    const grid = $('ovGrid');
    const search = $('ovSearch').value;
    const query = search.toLowerCase();
    const hit = (t) => !query || String(t.title || '').toLowerCase().includes(query) ||
      String(t.url || '').toLowerCase().includes(query);
    const sections = overviewSections();
    const heads = (st.profiles || []).length > 1 || sections.some((s) => s.private);
    const active = activeTab();
    const activeKey = active ? profileKey(active) : null;
    setText($('ovCount'), '(' + (st.tabs || []).length + ')');
    grid.replaceChildren();
    let matched = 0;
    for (const sec of sections) {
      const shown = sec.tabs.filter(hit);
      const withNew = !query && sec.key === activeKey;
      if (!shown.length && !withNew) continue;
      matched += shown.length;
      if (heads) grid.appendChild(el('h3', 'ov-section', sec.name || ''));
      const cards = el('div', 'ov-cards');
      for (const t of shown) cards.appendChild(overviewCard(t));
      if (withNew) cards.appendChild(newTabCard(sec));
      grid.appendChild(cards);
    }
    if (query && !matched) grid.appendChild(el('p', 'ov-empty', 'Không có tab nào khớp “' + search + '”'));
    const ids = overviewIds();
    if (!ids.includes(ov.sel)) ov.sel = ids.includes(st.active) ? st.active : ids.length ? ids[0] : null;
    markOverview();
  }

  function firstRowCount() {
    const cards = $('ovGrid').querySelectorAll('.ov-card[data-id]');
    let n = 0;
    for (const c of cards) {
      if (c.offsetTop !== cards[0].offsetTop || c.parentElement !== cards[0].parentElement) break;
      n++;
    }
    return Math.max(1, n);
  }

  function moveOverview(by) {
    const ids = overviewIds();
    if (!ids.length) return;
    const at = ids.indexOf(ov.sel);
    ov.sel = ids[Math.max(0, Math.min(ids.length - 1, (at < 0 ? 0 : at) + by))];
    markOverview();
    const card = $('ovGrid').querySelector('.ov-card.selected');
    if (card) card.scrollIntoView({ block: 'nearest' });
  }

  function overviewKey(ev) {
    const search = $('ovSearch');
    const typing = document.activeElement === search && search.value !== '';
    const plain = !ev.ctrlKey && !ev.altKey && !ev.metaKey;
    if (ev.ctrlKey && !ev.shiftKey && ev.code === 'KeyW') {
      if (ov.sel != null) send({ cmd: 'closeTab', id: ov.sel });
      return true;
    }
    if (!plain) return false;
    switch (ev.key) {
      case 'Escape':
        if (typing) {
          search.value = '';
          drawOverview();
        } else closeOverview();
        return true;
      case 'Enter':
        closeOverview(ov.sel);
        return true;
      case 'ArrowLeft':
      case 'ArrowRight':
        if (typing) return false;
        moveOverview(ev.key === 'ArrowLeft' ? -1 : 1);
        return true;
      case 'ArrowUp':
      case 'ArrowDown':
        moveOverview((ev.key === 'ArrowUp' ? -1 : 1) * firstRowCount());
        return true;
      case 'Delete':
        if (typing) return false;
        if (ov.sel != null) send({ cmd: 'closeTab', id: ov.sel });
        return true;
      default:
        return false;
    }
  }

  // Opened by the page itself unless `byBrowser`: only then is the browser
  // told, and it answers "overviewReady" once the page is captured.
  function openOverview(byBrowser) {
    if (ov.open || !st) return;
    endPreview();
    Object.assign(ov, { open: true, closing: false, hideActive: true, sel: st.active });
    $('ovSearch').value = '';
    $('overview').classList.remove('ready');
    show($('overview'), true);
    body.classList.add('overview-open');
    drawOverview();
    if (!byBrowser) send({ cmd: 'overview', open: true });
  }

  function overviewReady() {
    if (!ov.open) return;
    ov.hideActive = false;
    $('overview').classList.add('ready');
    markOverview();
    $('ovSearch').focus();
  }

  function hideOverview() {
    ov.open = false;
    show($('overview'), false);
    body.classList.remove('overview-open');
    $('ovGrid').replaceChildren();
    if (document.activeElement === $('ovSearch')) $('ovSearch').blur();
  }

  // Leaves the overview showing `id` (the active tab when not given).
  function closeOverview(id) {
    if (!ov.open || ov.closing) return;
    ov.closing = true;
    const chosen = id != null ? id : st.active;
    hideOverview();
    send(chosen != null ? { cmd: 'overview', open: false, activate: chosen } : { cmd: 'overview', open: false });
  }

  function toggleOverview() {
    if (ov.open) closeOverview();
    else openOverview(false);
  }

  // -- the find bar

  function showFindCount(n) {
    const box = $('findCount');
    const shown = F.open && $('findInput').value !== '' && typeof n === 'number';
    setText(box, !shown ? '' : n === 0 ? 'Không thấy' : (n >= 1000 ? '999+' : String(n)) + ' kết quả');
    show(box, shown);
  }

  function findStep(back) {
    send({ cmd: 'findText', text: $('findInput').value, fresh: false, back });
  }

  function openFind() {
    const input = $('findInput');
    F.open = true;
    F.tab = st ? st.active : null;
    show($('findBar'), true);
    input.focus();
    input.select();
    if (input.value) {
      F.counting = true;
      send({ cmd: 'findText', text: input.value, fresh: true });
    }
    sendInsets();
  }

  function closeFind() {
    if (!F.open) return;
    F.open = false;
    F.counting = false;
    show($('findBar'), false);
    showFindCount(null);
    send({ cmd: 'findClose' });
    if (st) sendInsets();
  }

  // A count belongs to a fresh search; stepping through the matches keeps
  // the one shown.
  function onFindResult(msg) {
    if (!F.open || !(F.counting || !msg.count)) return;
    F.counting = false;
    showFindCount(typeof msg.count === 'number' ? msg.count : null);
  }

  function bindFind() {
    const input = $('findInput');
    input.addEventListener('input', () => {
      if (!input.value) showFindCount(null);
      F.counting = true;
      send({ cmd: 'findText', text: input.value, fresh: true, back: false });
    });
    input.addEventListener('keydown', (ev) => {
      if (ev.isComposing) return;
      if (ev.key === 'Enter') {
        ev.preventDefault();
        findStep(ev.shiftKey);
      } else if (ev.key === 'Escape' && !ev.shiftKey) {
        ev.preventDefault();
        closeFind();
      }
    });
    for (const [id, back] of [['findPrev', true], ['findNext', false]]) {
      $(id).addEventListener('mousedown', (ev) => ev.preventDefault());
      bind(id, () => {
        findStep(back);
        input.focus();
      });
    }
    bind('findClose', closeFind);
  }

  function bindInput() {
    document.addEventListener('keydown', onKeyDown, true);
    bindOmni();
    bindFind();
    $('ovSearch').addEventListener('input', () => ov.open && drawOverview());
  }

  // ---- the pointer: tab list, previews, drags, window and pane edges ----

  const DRAG_START = 6; // px a press moves before it becomes a drag
  const PULL_OUT = 40; // px beyond the tab list that take a tab out of the window
  const DOUBLE_PRESS = 380;
  const AREA_DRAG_START = 3; // px a press on empty strip space moves before the window moves
  const PREVIEW_WAIT = 480;
  const PREVIEW_AFTER_TAB = 220;
  const PREVIEW_AFTER_CARD = 200;
  const GROUP_CLICK = 200;
  const CLICK_AFTER_DRAG = 300;
  const LIST_ITEM = '.tab, .chip-group, .chip-sec, .chip-space';
  const DRAG_AREA = '[data-drag], #strip, #stripHome, #toolbar, .side-head, .mac-room';

  let press = null; // a left press on a tab or group chip that may become a drag
  let drag = null; // the dragged tab's id
  let dragGroup = null; // the dragged group's id
  let splitZone = null; // "left", "right" or null: the half of the page a dragged tab would take
  let dragEndedAt = 0;
  let dropMark = null; // the marked item and where the drop goes: "before", "after" or "merge"
  let hoverEl = null;
  let hoverTimer = 0;
  let leaveTimer = 0;
  let suppressHover = null;
  let popupInside = false;
  let groupClickTimer = 0;
  let lastAreaPress = 0;
  let areaPress = null; // where a press on empty strip space began, until it moves or ends
  let pendingGroup = null; // two tabs a drop asked to group, whose editor opens once the group shows
  let popupKey = null;
  let popupBuilder = null;
  let lastData = null;

  const tabById = (id) => (st && st.tabs ? st.tabs.find((t) => t.id === id) : null) || null;
  const groupById = (id) => (st && st.groups ? st.groups.find((g) => g.id === id) : null) || null;
  const firstTabOf = (group) => ((st.tabs || []).find((t) => t.group === group) || {}).id;

  // What an element of the tab list stands for, read back from its key.
  function itemOf(e) {
    if (!e) return null;
    if (e === uniTab) return st && st.active != null ? { kind: 'tab', key: 't:' + st.active, el: e, id: Number(st.active) } : null;
    for (const [key, value] of items) {
      if (value !== e) continue;
      const cut = key.indexOf(':');
      const kind = { t: 'tab', g: 'group', s: 'section', p: 'space' }[key.slice(0, cut)];
      if (!kind) return null;
      const id = key.slice(cut + 1);
      return { kind, key, el: e, id: kind === 'tab' || kind === 'group' ? Number(id) : id };
    }
    return null;
  }

  const placementIn = (list) => (list && list.id === 'tabsV' ? 'right' : 'below');

  // ---- popups opened from the chrome ----

  function anchorKey(kind, anchor) {
    return (anchor && anchor.id) || (itemOf(anchor) || {}).key || kind;
  }

  function openPopup(kind, anchor, builder, options) {
    clearTimeout(hoverTimer);
    const data = builder ? builder() : {};
    popup = kind;
    popupKey = anchorKey(kind, anchor);
    popupBuilder = builder || null;
    lastData = JSON.stringify(data);
    // The editors put the caret in their name field themselves: their window
    // takes the keyboard, or what the user types would go nowhere.
    const focus = kind === 'group' || kind === 'space';
    send({ cmd: 'popup', kind, anchor: boxOf(anchor), data, focus, placement: (options && options.placement) || 'below' });
  }

  function togglePopup(kind, anchor, builder, options) {
    const key = anchorKey(kind, anchor);
    if (popup === kind && popupKey === key) send({ cmd: 'popupClose' });
    // The press that closed this very popup must not open it again.
    else if (closed && closed.kind === kind && closed.key === key && Date.now() - closed.at < 350) return;
    else openPopup(kind, anchor, builder, options);
  }

  function openGroupEditor(chip, id, list) {
    openPopup('group', chip, () => groupData(id), { placement: placementIn(list) });
  }

  // ---- tab previews ----

  function previewsOn() {
    return settings().tabPreviews === true && !(st && st.safeMode);
  }

  function endPreview() {
    clearTimeout(hoverTimer);
    clearTimeout(leaveTimer);
    popupInside = false;
    if (popup !== 'preview') return;
    popup = null;
    popupKey = null;
    popupBuilder = null;
    send({ cmd: 'hoverEnd' });
  }

  function endPreviewUnlessHovered(after) {
    clearTimeout(leaveTimer);
    if (popup !== 'preview') return;
    leaveTimer = setTimeout(() => {
      if (!hoverEl && !popupInside) endPreview();
    }, after);
  }

  function hoverEnter(e) {
    hoverEl = e;
    clearTimeout(hoverTimer);
    clearTimeout(leaveTimer);
    if (!previewsOn() || drag != null || dragGroup != null || suppressHover === e || e.contains($('omni'))) return;
    if (popup && popup !== 'preview') return;
    const id = Number(e.dataset.id);
    hoverTimer = setTimeout(() => {
      if (hoverEl !== e || !e.isConnected || (popup && popup !== 'preview')) return;
      send({ cmd: 'hoverTab', id, anchor: boxOf(e) });
      popup = 'preview';
      popupKey = null;
      popupBuilder = null;
    }, popup === 'preview' ? 0 : PREVIEW_WAIT);
  }

  function hoverLeave() {
    const e = hoverEl;
    hoverEl = null;
    clearTimeout(hoverTimer);
    if (suppressHover === e) suppressHover = null;
    endPreviewUnlessHovered(PREVIEW_AFTER_TAB);
  }

  // The popup page tells whether the pointer is over the preview.
  function onPopupEvent(p) {
    if (!p || p.t !== 'hover') return;
    popupInside = !!p.inside;
    if (!popupInside) endPreviewUnlessHovered(PREVIEW_AFTER_CARD);
  }

  // ---- presses and clicks on the tab list ----

  function onListPress(ev) {
    const list = ev.currentTarget;
    const e = ev.target.closest(LIST_ITEM);
    const it = itemOf(e);
    if (!it || !st) return;
    const inOmni = !!ev.target.closest('#omni');
    if (ev.button === 2) {
      // A right press does not put the caret into an address not being edited.
      if (inOmni && document.activeElement !== $('omniInput')) ev.preventDefault();
      return;
    }
    if (ev.button === 1 && !inOmni) ev.preventDefault(); // no scrolling by the middle button
    if (ev.button !== 0) return;
    const onButton = !!ev.target.closest('.t-close, .t-sound');
    if (it.kind === 'tab' && !onButton && !inOmni) {
      endPreview();
      suppressHover = e;
      if (it.id !== st.active) send({ cmd: 'activateTab', id: it.id });
    }
    // The tab holding the address bar is picked up by its site button only.
    const handle = inOmni ? !!ev.target.closest('#siteBtn') && e.contains($('omni')) : !onButton;
    if ((it.kind === 'tab' || it.kind === 'group') && handle) {
      press = { list, vertical: list.id === 'tabsV', item: it, x: ev.clientX, y: ev.clientY, pointer: ev.pointerId,
        started: false, ghost: null, offset: null };
    }
  }

  function onSectionClick(e, key, list) {
    const oneAtATime = settings().profileSpaces !== false;
    const single = (st.profiles || []).length === 1 && key !== 'incognito';
    if (oneAtATime || single) {
      togglePopup('profiles', e, () => profilesData(oneAtATime ? 'switch' : 'new'), { placement: placementIn(list) });
    } else send({ cmd: 'toggleProfileCollapsed', profile: key });
  }

  function onListClick(ev) {
    if (ev.button !== 0 || !st) return;
    const list = ev.currentTarget;
    const e = ev.target.closest(LIST_ITEM);
    const it = itemOf(e);
    if (!it) return;
    if (it.kind === 'tab') {
      if (ev.target.closest('#omni')) return;
      const tab = tabById(it.id);
      if (ev.target.closest('.t-close')) send({ cmd: 'closeTab', id: it.id });
      else if (ev.target.closest('.t-sound')) send({ cmd: 'muteTab', id: it.id, muted: !(tab && tab.muted) });
      else if (document.activeElement !== $('omniInput')) send({ cmd: 'focusContent' });
    } else if (it.kind === 'space') {
      togglePopup('menu', e, () => spaceMenu(it.id), { placement: placementIn(list) });
    } else if (it.kind === 'section') onSectionClick(e, it.id, list);
    else if (it.kind === 'group' && ev.detail < 2) {
      clearTimeout(groupClickTimer);
      groupClickTimer = setTimeout(() => {
        const g = groupById(it.id);
        if (g) send({ cmd: 'updateGroup', id: g.id, collapsed: !g.collapsed });
      }, GROUP_CLICK);
    }
  }

  function onListDoubleClick(ev) {
    const e = ev.target.closest('.chip-group');
    const it = itemOf(e);
    if (!it) return;
    clearTimeout(groupClickTimer);
    openGroupEditor(e, it.id, ev.currentTarget);
  }

  function onListAuxClick(ev) {
    if (ev.button !== 1 || ev.target.closest('#omni')) return;
    const it = itemOf(ev.target.closest('.tab'));
    if (it) send({ cmd: 'closeTab', id: it.id });
  }

  function onListMenu(ev) {
    // The field keeps its own menu while an address is being edited in it.
    if (ev.target.closest('#omni') && document.activeElement === $('omniInput')) return;
    ev.preventDefault();
    endPreview();
    const list = ev.currentTarget;
    const e = ev.target.closest(LIST_ITEM);
    const it = itemOf(e);
    if (!it || !st) return;
    const placement = { placement: placementIn(list) };
    if (it.kind === 'tab') openPopup('menu', e, () => tabMenu(it.id), placement);
    else if (it.kind === 'section') openPopup('menu', e, () => sectionMenu(it.id), placement);
    else if (it.kind === 'space') openPopup('space', e, () => spaceData(it.id, (st.spaceShown || {})[it.id] || 0), placement);
    else if (it.kind === 'group') openGroupEditor(e, it.id, list);
  }

  function onListOver(ev) {
    const e = ev.target.closest('.tab');
    if (e && e !== hoverEl) hoverEnter(e);
  }

  function onListOut(ev) {
    if (!hoverEl || !hoverEl.contains(ev.target)) return;
    if (ev.relatedTarget && hoverEl.contains(ev.relatedTarget)) return;
    hoverLeave();
  }

  // ---- dragging tabs and groups ----

  function sameKeyPartner(tab) {
    return (st.tabs || []).some((t) => t.id !== tab.id && profileKey(t) === profileKey(tab));
  }

  function canSplitDrag(tab) {
    const split = st.split || {};
    return !!tab && split.enabled !== false && !!split.drop && sameKeyPartner(tab);
  }

  const canGroup = (tab, g) => !tab.incognito && tab.profile === g.profile && tab.group !== g.id;

  const canMerge = (tab, target) => !tab.incognito && !target.incognito && !target.pinned && tab.profile === target.profile &&
    (target.group == null || tab.group !== target.group);

  function startDrag() {
    const p = press;
    p.started = true;
    endPreview();
    if (p.item.kind === 'group') {
      dragGroup = p.item.id;
      for (const t of st.tabs || []) {
        const member = t.group === dragGroup && tabElement(t.id);
        if (member) member.classList.add('dragged');
      }
    } else drag = p.item.id;
    suppressHover = p.item.el;
    p.item.el.classList.add('dragged');
    body.classList.add('dragging');
    try {
      p.list.setPointerCapture(p.pointer);
    } catch (e) {
      // The pointer is already gone: its release or cancel ends the drag.
    }
    const r = p.item.el.getBoundingClientRect();
    let ghost;
    if (p.item.el.contains($('omni'))) {
      const tab = tabById(drag);
      ghost = el('div', 'tab drag-ghost');
      if (tab) ghost.append(tabIcon(tab), el('span', 't-title', tabTitle(tab)));
      ghost.style.width = '200px';
      ghost.style.height = r.height + 'px';
      p.offset = { x: 24, y: r.height / 2 };
    } else {
      ghost = p.item.el.cloneNode(true);
      ghost.classList.remove('dragged');
      ghost.classList.add('drag-ghost');
      ghost.style.width = r.width + 'px';
      ghost.style.height = r.height + 'px';
      p.offset = { x: p.x - r.left, y: p.y - r.top };
    }
    body.appendChild(ghost);
    p.ghost = ghost;
  }

  function clearDropMark() {
    if (dropMark) dropMark.el.classList.remove('drop-' + dropMark.where);
    dropMark = null;
  }

  // Where a drop on this item would go, or null when it may not take one.
  function dropWhere(it, x, y) {
    const r = it.el.getBoundingClientRect();
    const target = it.kind === 'tab' ? tabById(it.id) : null;
    const alongY = press.vertical && !(target && target.pinned);
    const f = alongY ? (y - r.top) / r.height : (x - r.left) / r.width;
    const half = f < 0.5 ? 'before' : 'after';
    if (dragGroup != null) {
      const g = groupById(dragGroup);
      if (!g) return null;
      if (target) return !target.incognito && target.profile === g.profile && target.group !== g.id ? half : null;
      const other = it.kind === 'group' ? groupById(it.id) : null;
      return other && other.id !== g.id && other.profile === g.profile && firstTabOf(other.id) != null ? half : null;
    }
    const tab = tabById(drag);
    if (!tab) return null;
    if (it.kind === 'group') {
      const g = groupById(it.id);
      return g && canGroup(tab, g) ? 'merge' : null;
    }
    if (!target || target.id === tab.id) return null;
    if (f < 0.3) return 'before';
    if (f > 0.7) return 'after';
    return canMerge(tab, target) ? 'merge' : half;
  }

  function beyondList(x, y) {
    const r = press.list.getBoundingClientRect();
    if (press.vertical) return x < r.left - PULL_OUT || x > r.right + PULL_OUT;
    return y < r.top - PULL_OUT || y > r.bottom + PULL_OUT;
  }

  function pullOut() {
    const id = drag;
    endDrag();
    send({ cmd: 'detachTab', id });
  }

  function dragTo(x, y) {
    const p = press;
    p.ghost.style.left = x - p.offset.x + 'px';
    p.ghost.style.top = y - p.offset.y + 'px';
    clearDropMark();
    const tab = drag != null ? tabById(drag) : null;
    if (tab && canSplitDrag(tab)) {
      const d = st.split.drop;
      const inside = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
      const zone = inside ? (x < d.x + d.w / 2 ? 'left' : 'right') : null;
      if (zone !== splitZone) {
        splitZone = zone;
        send(zone ? { cmd: 'split', action: 'drag', id: drag, side: zone } : { cmd: 'split', action: 'drag', id: drag });
      }
      if (inside) return;
      const win = st.split.win || { w: innerWidth, h: innerHeight };
      if (x < 0 || y < 0 || x > win.w || y > win.h) return pullOut();
    } else if (tab && (beyondList(x, y) || x < 0 || y < 0 || x > innerWidth || y > innerHeight)) return pullOut();
    const hit = document.elementFromPoint(x, y);
    const e = hit && hit.closest(LIST_ITEM);
    const it = e && p.list.contains(e) ? itemOf(e) : null;
    const where = it && dropWhere(it, x, y);
    if (!where) return;
    dropMark = { el: e, kind: it.kind, id: it.id, where };
    e.classList.add('drop-' + where);
  }

  function dropOn(m) {
    const after = m.where === 'after';
    if (dragGroup != null) {
      const target = m.kind === 'group' ? firstTabOf(m.id) : m.id;
      send({ cmd: 'moveGroup', id: dragGroup, target, after });
    } else if (m.where !== 'merge') send({ cmd: 'moveTab', id: drag, target: m.id, after });
    else if (m.kind === 'group') send({ cmd: 'setTabGroup', id: drag, group: m.id });
    else {
      const target = tabById(m.id);
      if (target.group != null) send({ cmd: 'setTabGroup', id: drag, group: target.group });
      else {
        pendingGroup = { a: target.id, b: drag, list: press.list };
        send({ cmd: 'createGroup', tabIds: [target.id, drag], name: '' });
      }
    }
  }

  // Ends a press or drag (release, Escape, pointer cancel, window blur);
  // true when there was one.
  function endDrag() {
    const p = press;
    if (!p) return false;
    press = null;
    if (splitZone) send({ cmd: 'split', action: 'cancel' });
    splitZone = null;
    if (p.started) {
      try {
        if (p.list.hasPointerCapture(p.pointer)) p.list.releasePointerCapture(p.pointer);
      } catch (e) {
        // Nothing captured any more.
      }
      if (p.ghost) p.ghost.remove();
      clearDropMark();
      for (const e of document.querySelectorAll('.dragged')) e.classList.remove('dragged');
      body.classList.remove('dragging');
      dragEndedAt = Date.now();
    }
    drag = null;
    dragGroup = null;
    return true;
  }

  function onPointerMove(ev) {
    if (!press || ev.pointerId !== press.pointer) return;
    if (!(ev.buttons & 1)) {
      endDrag();
      return;
    }
    if (!press.started) {
      if (Math.hypot(ev.clientX - press.x, ev.clientY - press.y) < DRAG_START) return;
      startDrag();
    }
    dragTo(ev.clientX, ev.clientY);
  }

  function onPointerUp(ev) {
    if (!press || ev.pointerId !== press.pointer) return;
    if (press.started) {
      if (drag != null && splitZone) {
        splitZone = null;
        send({ cmd: 'split', action: 'drop', id: drag });
      } else if (dropMark) dropOn(dropMark);
    }
    endDrag();
  }

  // After every state: forget a drag whose tab is gone, and open the editor
  // of the group a drop just made once both tabs show in it.
  function pointerAfterState() {
    if (drag != null && !tabById(drag)) endDrag();
    if (!pendingGroup) return;
    const a = tabById(pendingGroup.a);
    const b = tabById(pendingGroup.b);
    if (!a || !b) pendingGroup = null;
    else if (a.group != null && a.group === b.group) {
      const list = pendingGroup.list;
      pendingGroup = null;
      setTimeout(() => {
        const chip = items.get('g:' + a.group);
        if (chip && chip.isConnected) openGroupEditor(chip, a.group, list);
      }, 60);
    }
  }

  // ---- window, sidebar, side panel and split divider ----

  // A press on empty strip space moves the window only once the pointer
  // moves: the window manager's move takes the pointer, and a second press
  // of a double click would never arrive.
  function onAreaPress(ev) {
    if (ev.button !== 0 || !(ev.target instanceof Element) || !ev.target.matches(DRAG_AREA)) return;
    const now = Date.now();
    const second = now - lastAreaPress < DOUBLE_PRESS;
    lastAreaPress = second ? 0 : now;
    areaPress = second ? null : { x: ev.screenX, y: ev.screenY };
    if (second) send({ cmd: 'window', action: 'maximize' });
  }

  function onAreaMove(ev) {
    if (!areaPress) return;
    if (!(ev.buttons & 1)) {
      areaPress = null;
      return;
    }
    if (Math.hypot(ev.screenX - areaPress.x, ev.screenY - areaPress.y) < AREA_DRAG_START) return;
    areaPress = null;
    lastAreaPress = 0;
    send({ cmd: 'window', action: 'drag' });
  }

  // Sends the latest of many values at most once per display frame.
  function perFrame(post) {
    let latest = null;
    let queued = false;
    return {
      push(v) {
        latest = v;
        if (queued) return;
        queued = true;
        requestAnimationFrame(() => {
          queued = false;
          if (latest !== null) post(latest);
          latest = null;
        });
      },
      drop() {
        latest = null;
      },
    };
  }

  // A pointer drag on an edge of the chrome: `move` runs once the pointer
  // moved more than 1 px, `end` on release with whether it moved.
  function edgeDrag(e, start, move, end) {
    e.addEventListener('pointerdown', (ev) => {
      if (ev.button !== 0) return;
      ev.preventDefault();
      const from = { x: ev.clientX, y: ev.clientY };
      const state = start(ev);
      let moved = false;
      try {
        e.setPointerCapture(ev.pointerId);
      } catch (err) {
        // The pointer is already gone.
      }
      const onMove = (m) => {
        if (m.pointerId !== ev.pointerId) return;
        if (!moved && Math.hypot(m.clientX - from.x, m.clientY - from.y) <= 1) return;
        moved = true;
        move(m, state);
      };
      const onEnd = (u) => {
        if (u.pointerId !== ev.pointerId) return;
        e.removeEventListener('pointermove', onMove);
        e.removeEventListener('pointerup', onEnd);
        e.removeEventListener('pointercancel', onEnd);
        end(u, state, moved && u.type === 'pointerup');
      };
      e.addEventListener('pointermove', onMove);
      e.addEventListener('pointerup', onEnd);
      e.addEventListener('pointercancel', onEnd);
    });
  }

  function bindEdges() {
    edgeDrag($('sideEdge'), () => ({ w: null }), (ev, s) => {
      s.w = Math.min(420, Math.max(200, ev.clientX));
      body.style.setProperty('--sbw', s.w + 'px');
    }, (ev, s, moved) => {
      if (moved && s.w != null) send({ cmd: 'setSetting', key: 'sidebarWidth', value: Math.round(s.w) });
    });

    const panelFrames = perFrame((value) => send({ cmd: 'sidePanel', action: 'resize', value }));
    edgeDrag($('sideResizer'), (ev) => ({ w: Math.max(0, (Number(((st && st.side) || {}).reserve) || 0) - 6), x: ev.clientX }),
      (ev, s) => panelFrames.push(Math.round(s.w + (s.x - ev.clientX))),
      (ev, s, moved) => {
        panelFrames.drop();
        if (moved) send({ cmd: 'sidePanel', action: 'resize', value: Math.round(s.w + (s.x - ev.clientX)), app: 'done' });
      });
    $('sideResizer').addEventListener('dblclick', () => send({ cmd: 'sidePanel', action: 'resize', value: 380, app: 'done' }));

    const dividerFrames = perFrame((x) => send({ cmd: 'split', action: 'divider', x, done: false }));
    edgeDrag($('splitGap'), () => null, (ev) => dividerFrames.push(ev.clientX), (ev, s, moved) => {
      dividerFrames.drop();
      if (moved) send({ cmd: 'split', action: 'divider', x: ev.clientX, done: true });
    });
    $('splitGap').addEventListener('dblclick', () => send({ cmd: 'split', action: 'even' }));
  }

  // ---- buttons of the chrome that the pointer alone drives ----

  function homeInNewTab() {
    send({ cmd: 'newTab', url: settings().homepage || 'orvel://newtab' });
  }

  function bindPointer() {
    for (const list of [$('tabsH'), $('tabsV')]) {
      list.addEventListener('pointerdown', onListPress);
      list.addEventListener('click', onListClick);
      list.addEventListener('dblclick', onListDoubleClick);
      list.addEventListener('auxclick', onListAuxClick);
      list.addEventListener('contextmenu', onListMenu);
      list.addEventListener('pointerover', onListOver);
      list.addEventListener('pointerout', onListOut);
    }
    document.addEventListener('pointermove', onPointerMove);
    document.addEventListener('pointerup', onPointerUp);
    document.addEventListener('pointercancel', (ev) => press && ev.pointerId === press.pointer && endDrag());
    window.addEventListener('blur', () => endDrag());
    // The click that ends a drag is no click.
    document.addEventListener('click', (ev) => {
      if (Date.now() - dragEndedAt >= CLICK_AFTER_DRAG) return;
      ev.stopPropagation();
      ev.preventDefault();
    }, true);
    document.addEventListener('pointerdown', onAreaPress);
    document.addEventListener('pointermove', onAreaMove);
    document.addEventListener('pointerup', () => (areaPress = null));
    bindEdges();

    bind('homeBtn', (ev) => (ev.ctrlKey ? homeInNewTab() : send({ cmd: 'home' })));
    $('homeBtn').addEventListener('auxclick', (ev) => ev.button === 1 && homeInNewTab());
    bind('sideBtn', () => send({ cmd: 'sidePanel', action: 'toggle' }));
    bind('overviewBtn', toggleOverview);
    bind('overviewBtnV', toggleOverview);
  }

  // ---- menus and panels: what each popup shows and where it opens ----

  const SPACE_LIMIT = 9; // a profile holds at most this many spaces
  const RESTORE_WAIT = 700;
  const SHIELD_TIP_WAIT = 420;
  const SEP = { sep: true };
  let restoreOffered = false;
  let editSpaceWait = null; // {profile, id, fresh, until} of an "editSpace" not yet shown
  let heldLimit = null; // the limit of the last "limitMenu"
  let hungByOrvel = false;
  let installResult = null; // {ok, text} of the last extension install
  let wantPopupsList = false;
  let wantHungPanel = false;
  let shieldTipTimer = 0;
  let shieldMuted = false; // no tooltip until the pointer leaves the button

  const line = (label, act, more) => ({ label, ...more, act });
  const webAddress = (u) => /^https?:/i.test(String(u || ''));
  const pageOf = () => (st && st.page) || {};
  const shown = (id) => !$(id).hidden;

  // The spaces of a profile: its own space (id 0) first, then the others in
  // the order of the settings.
  function spacesOf(profile) {
    const list = (settings().spaces || []).filter((sp) => sp.profile === profile);
    const own = list.find((sp) => sp.id === 0) || DEFAULT_SPACE;
    return [own, ...list.filter((sp) => sp.id !== 0)];
  }

  const tabsInSpace = (profile, id) => (st.tabs || []).filter((t) => !t.incognito && t.profile === profile && (t.space || 0) === id);

  // The main menu. On this platform (`LINUX`) it has no task-manager and no
  // extensions line.
  function menuData() {
    const s = settings();
    const up = st.update || {};
    const page = pageOf();
    const tab = activeTab();
    const web = webAddress(page.raw);
    const offWeb = web ? {} : { disabled: true };
    const out = [];
    if (up.phase === 'ready') {
      const label = ('Khởi động lại để cập nhật Orvel ' + (up.version || '')).trim();
      out.push(line(label, { cmd: 'restart' }, { icon: 'sync', accent: true }), SEP);
    } else if (up.phase === 'available' && up.version) {
      out.push(up.manual ? line('Tải Orvel ' + up.version, { cmd: 'updateDownloadPage' }, { icon: 'arrowUp', accent: true })
        : line('Cập nhật lên Orvel ' + up.version, { cmd: 'checkUpdate' }, { icon: 'arrowUp', accent: true }), SEP);
    }
    const crashed = Number(st.crashRestore) || 0;
    if (crashed > 0) {
      out.push(line('Khôi phục ' + crashed + ' tab của lần trước', { cmd: 'restoreCrashedSession' }, { icon: 'history', accent: true }), SEP);
    }
    out.push(line('Tab mới', { cmd: 'newTab' }, { hint: 'Ctrl+T' }), line('Cửa sổ mới', { cmd: 'newWindow' }, { hint: 'Ctrl+N' }),
      line('Cửa sổ nhỏ mới', { cmd: 'shortcut', name: 'smallWindow' }, { hint: 'Ctrl+Alt+N' }),
      line('Tab ẩn danh mới', { cmd: 'newTab', incognito: true }, { hint: 'Ctrl+Shift+N' }));
    if (!(tab && tab.incognito)) out.push(line('Space mới', { cmd: 'spaceNew' }));
    out.push(SEP, line('Lịch sử', { cmd: 'shortcut', name: 'history' }, { hint: 'Ctrl+H' }),
      line('Dấu trang', { cmd: 'openUrl', url: 'orvel://bookmarks', newTab: true }),
      line('Tải xuống', { cmd: 'downloads' }, { hint: 'Ctrl+J' }), SEP,
      { type: 'zoom', zoom: page.zoom || 1 }, line('Tìm trên trang', { cmd: 'find' }, { hint: 'Ctrl+F' }),
      line(tab && tab.readerOpen ? 'Thoát chế độ đọc' : 'Chế độ đọc', { cmd: 'toggleReader' }, { hint: 'F9', ...offWeb }),
      line('Ẩn phần tử gây phiền', { cmd: 'zapStart' }, offWeb), line('Tuỳ chỉnh trang này…', { cmd: 'openBoost' }, offWeb),
      line('In…', { cmd: 'print' }, { hint: 'Ctrl+P' }));
    if (s.devTools === true) out.push(line('Công cụ nhà phát triển', { cmd: 'devTools' }, { hint: 'F12' }));
    const side = st.side || {};
    const media = st.media || {};
    const split = st.split || {};
    out.push(SEP, line(side.here ? 'Đóng thanh bên ứng dụng' : 'Thanh bên ứng dụng', { cmd: 'sidePanel', action: 'toggle' },
      { hint: 'Ctrl+Shift+E' }),
    line(media.mini ? 'Đóng trình phát nổi' : 'Trình phát nổi', { cmd: 'miniPlayer', action: 'toggle' }));
    if (split.enabled !== false) {
      out.push(line(split.shown ? 'Thôi xem song song' : 'Xem song song', { cmd: 'shortcut', name: 'splitView' }, { hint: 'Ctrl+Shift+S' }));
    }
    const segment = (label, key, current, options) => ({ type: 'segment', label, options: options.map(([text, value]) =>
      ({ label: text, on: current === value, act: { cmd: 'setSetting', key, value } })) });
    out.push(SEP, segment('Thanh tab', 'tabLayout', s.tabLayout || 'horizontal', [['Ngang', 'horizontal'], ['Dọc', 'vertical'], ['Gộp', 'unified']]),
      segment('Giao diện', 'theme', s.theme || 'system', [['Sáng', 'light'], ['Tối', 'dark'], ['Hệ thống', 'system']]), SEP);
    out.push(line('Cài đặt', { cmd: 'shortcut', name: 'settings' }, { hint: 'Ctrl+,' }),
      line('Giới thiệu Orvel', { cmd: 'openUrl', url: 'orvel://about', newTab: true }), line('Thoát', { cmd: 'window', action: 'quit' }));
    return { items: out };
  }

  function tabMenu(id) {
    const t = tabById(id);
    if (!t) return { items: [] };
    const tabs = st.tabs || [];
    const active = activeTab();
    const split = st.split || {};
    const out = [line('Tab mới', { cmd: 'newTab', profile: t.profile, incognito: !!t.incognito }), SEP,
      line('Tải lại', { cmd: 'reloadTab', id }, { hint: 'F5' }), line('Nhân bản', { cmd: 'duplicateTab', id })];
    if (split.enabled !== false) {
      const pair = Array.isArray(split.pair) ? split.pair : [];
      if (pair.includes(id)) {
        out.push(line('Đổi chỗ hai trang', { cmd: 'split', action: 'swap' }), line('Thôi xem song song', { cmd: 'split', action: 'off' }));
      } else if (active && active.id === id) {
        out.push(line('Xem song song với tab mới', { cmd: 'split', action: 'new' }, { hint: 'Ctrl+Shift+S' }));
      } else if (active && profileKey(active) === profileKey(t)) {
        out.push(line('Xem song song với tab đang mở', { cmd: 'split', action: 'with', id }));
      }
    }
    if (!t.incognito) out.push(line(t.pinned ? 'Bỏ ghim' : 'Ghim tab', { cmd: 'pinTab', id, pinned: !t.pinned }));
    out.push(line(t.muted ? 'Bật tiếng trang' : 'Tắt tiếng trang', { cmd: 'muteTab', id, muted: !t.muted }));
    if (st.active !== id && !t.sleeping) out.push(line('Cho tab ngủ', { cmd: 'sleepTab', id }));
    if (tabs.length > 1) out.push(line('Chuyển sang cửa sổ mới', { cmd: 'moveTabToNewWindow', id }));
    if (!t.incognito) {
      out.push(SEP, { header: 'Nhóm tab' }, line('Thêm vào nhóm mới', { cmd: 'createGroup', tabIds: [id], name: '' }));
      const space = t.space || 0;
      for (const g of st.groups || []) {
        if (g.profile !== t.profile || g.id === t.group) continue;
        if (!tabs.filter((x) => x.group === g.id).every((x) => (x.space || 0) === space)) continue;
        out.push(line(g.name || 'Nhóm không tên', { cmd: 'setTabGroup', id, group: g.id }, { swatch: groupColour(g) }));
      }
      if (t.group != null) out.push(line('Xoá khỏi nhóm', { cmd: 'setTabGroup', id, group: null }));
      out.push(SEP, { header: 'Space' });
      const spaces = spacesOf(t.profile);
      for (const sp of spaces) {
        if (sp.id === space) continue;
        out.push(line('Chuyển sang “' + sp.name + '”', { cmd: 'tabToSpace', id, space: sp.id }, { swatch: sp.color }));
      }
      if (spaces.length < SPACE_LIMIT) out.push(line('Chuyển sang space mới', { cmd: 'spaceNew', profile: t.profile, tab: id }));
      const others = (st.profiles || []).filter((p) => p.id !== t.profile);
      if (others.length) {
        out.push(SEP, { header: 'Mở trong hồ sơ khác' });
        for (const p of others) out.push(line(p.name, { cmd: 'moveTabToProfile', id, profile: p.id }, { swatch: p.color }));
      }
    }
    const vertical = settings().tabLayout === 'vertical';
    out.push(SEP, line('Đóng tab', { cmd: 'closeTab', id }, { hint: 'Ctrl+W' }), line('Đóng các tab khác', { cmd: 'closeOtherTabs', id }),
      line(vertical ? 'Đóng các tab bên dưới' : 'Đóng các tab bên phải', { cmd: 'closeTabsToRight', id }));
    return { items: out };
  }

  function sectionMenu(key) {
    const p = (st.profiles || []).find((x) => x.id === key && key !== 'incognito');
    const out = [];
    if (p) out.push(line('Tab mới trong “' + p.name + '”', { cmd: 'newTab', profile: p.id }));
    if (p && spacesOf(p.id).length < SPACE_LIMIT) out.push(line('Space mới', { cmd: 'spaceNew', profile: p.id }));
    else out.push(line('Tab ẩn danh mới', { cmd: 'newTab', incognito: true }));
    if (settings().profileSpaces === false) {
      const folded = (st.collapsedProfiles || []).includes(key);
      out.push(line(folded ? 'Mở rộng' : 'Thu gọn', { cmd: 'toggleProfileCollapsed', profile: key }));
    }
    if (p) out.push(SEP, line('Quản lý hồ sơ', { cmd: 'openUrl', url: 'orvel://settings#profiles', newTab: true }));
    return { items: out };
  }

  function spaceMenu(profile) {
    const spaces = spacesOf(profile);
    const shownId = (st.spaceShown || {})[profile] || 0;
    const out = spaces.map((sp, i) => {
      const n = tabsInSpace(profile, sp.id).length;
      const more = { swatch: sp.color, hint: (n ? n + ' tab · ' : '') + 'Alt+' + (i + 1) };
      if (sp.id === shownId) more.checked = true;
      return line(sp.name, { cmd: 'spaceGo', profile, id: sp.id }, more);
    });
    out.push(SEP);
    if (spaces.length < SPACE_LIMIT) out.push(line('Space mới', { cmd: 'spaceNew', profile }));
    const target = spaces.find((sp) => sp.id === shownId) || spaces[0];
    out.push(line('Đổi tên, màu “' + target.name + '”…', { cmd: 'spaceEdit', profile, id: target.id }));
    return { items: out };
  }

  function spaceData(profile, id, fresh) {
    const sp = spacesOf(profile).find((x) => x.id === id);
    if (!sp) return { space: null };
    return { space: { ...sp, profile }, colors: GROUP_COLORS, own: id === 0, ownName: spacesOf(profile)[0].name,
      fresh: !!fresh, count: tabsInSpace(profile, id).length };
  }

  function groupData(id) {
    const g = groupById(id);
    if (!g) return { group: null };
    return { group: g, colors: GROUP_COLORS, count: (st.tabs || []).filter((t) => t.group === id).length };
  }

  function profilesData(mode) {
    const tabs = st.tabs || [];
    const active = activeTab();
    const summary = (list) => ({ count: list.length, sound: list.some((t) => t.audible && !t.muted),
      unread: list.reduce((sum, t) => sum + ((notifOf(t) || {}).n || 0), 0) });
    const profiles = (st.profiles || []).map((p) => ({ ...p, ...summary(tabs.filter((t) => !t.incognito && t.profile === p.id)),
      current: !!active && !active.incognito && active.profile === p.id }));
    return { mode, profiles, incognito: !!(active && active.incognito), incognitoCount: tabs.filter((t) => t.incognito).length };
  }

  // The host whose page style is kept: lower case, without a leading "www.".
  function boostKey(u) {
    if (!webAddress(u)) return '';
    return hostOf(u).toLowerCase().replace(/^www\./, '');
  }

  function siteData() {
    const page = pageOf();
    const tab = activeTab() || {};
    const s = settings();
    const key = boostKey(page.raw);
    return { tabId: st.active, host: page.host || '', url: page.raw || '', internal: !!page.internal, incognito: !!page.incognito,
      security: page.security || { level: 'unknown' }, shieldsUp: page.shieldsUp !== false, blocked: tab.blocked || 0,
      cookies: tab.cookiesBlocked || 0, hidden: page.hidden || 0, adblock: s.adblock !== false,
      thirdParty: s.blockThirdPartyCookies === true, httpsOnly: s.httpsOnly === true, cookieBanners: s.blockCookieBanners === true,
      boosted: !!key && !!(s.boosts || {})[key] };
  }

  function shieldState() {
    const page = pageOf();
    const tab = activeTab() || {};
    const web = isWebPage(st.page);
    const global = settings().adblock !== false;
    const site = web ? page.shieldsUp !== false : true;
    return { web, global, site, on: global && site, host: page.host || '', ads: tab.blocked || 0, cookies: tab.cookiesBlocked || 0 };
  }

  function shieldTipData() {
    const stats = st.stats || {};
    return { ...shieldState(), totalAds: stats.totalBlocked || 0, totalCookies: stats.totalCookiesBlocked || 0,
      todayAds: stats.todayBlocked || 0 };
  }

  function boostData() {
    const host = boostKey(pageOf().raw);
    const boost = (host && (settings().boosts || {})[host]) || null;
    return { host, boost, saved: !!boost };
  }

  function popupsData() {
    const tab = activeTab() || {};
    return { host: pageOf().host || '', urls: Array.isArray(tab.popups) ? tab.popups : [], allowed: !!pageOf().popupsAllowed };
  }

  function hungData() {
    const tab = activeTab() || {};
    return { id: tab.id, title: tab.title || hostOf(tab.url || ''), state: tab.unresponsive ? 'hung' : 'stopped', byOrvel: hungByOrvel };
  }

  const extInstallData = () => ({ ext: pageOf().storeExt || null, url: pageOf().raw || '', result: installResult });

  function limitData() {
    const live = st.limit || null;
    if (heldLimit && (!live || live.host !== heldLimit.host)) return { limit: heldLimit };
    return { limit: live || heldLimit };
  }

  const updateData = () => ({ update: st.update || {}, snoozed: !!st.updateSnoozed });
  const downloadsData = () => ({ items: st.downloads || [] });
  const extensionsData = () => ({ items: st.extensions || [] });
  const restoreData = () => ({ tabs: Number(st.crashRestore) || 0 });

  function nowPlayingData() {
    const media = st.media || {};
    return { sources: media.sources || [], current: media.current, mini: media.mini,
      youtubeBackground: settings().youtubeBackground };
  }

  function mediaFilesData() {
    const tab = activeTab();
    return { tab: tab ? tab.id : 0, files: (tab && tab.mediaFiles) || [] };
  }

  // The bookmarks of a folder on the bar, or those the bar has no room for.
  function bookmarksPopupData(folderId) {
    const list = (st && st.bookmarksBar) || [];
    if (folderId != null) {
      const f = list.find((b) => b.id === folderId);
      return { title: f ? f.title : '', items: f ? f.children || [] : [] };
    }
    const over = Array.from($('bmList').querySelectorAll('.bm')).map((b, i) => (b.classList.contains('over') ? list[i] : null));
    return { title: 'Dấu trang khác', items: over.filter(Boolean) };
  }

  // After every state: send the open popup's data again when it changed.
  function refreshPopup() {
    if (!popup || !popupBuilder || popup === 'suggest' || popup === 'preview' || popup === 'shield') return;
    const data = popupBuilder();
    const text = JSON.stringify(data);
    if (text === lastData) return;
    lastData = text;
    send({ cmd: 'popupUpdate', data });
  }

  // Opens a popup a moment later, unless one is open by then.
  function openSoon(after, when, kind, anchorId, builder, placement) {
    setTimeout(() => {
      if (!popup && when()) openPopup(kind, $(anchorId), builder, { placement });
    }, after);
  }

  function offerRestore() {
    if (restoreOffered || winKind !== 'normal' || !(Number(st.crashRestore) > 0)) return;
    restoreOffered = true;
    setTimeout(() => {
      if (!popup) openPopup('restore', $('menuBtn'), restoreData, { placement: 'below-end' });
    }, RESTORE_WAIT);
  }

  function spaceChip(profile) {
    const it = items.get('p:' + profile);
    return it && it.isConnected ? it : null;
  }

  // Opens the editor of a space asked for by "editSpace" once its chip shows.
  function openSpaceEditorWhenShown() {
    const w = editSpaceWait;
    if (!w) return;
    if (Date.now() > w.until) {
      editSpaceWait = null;
      return;
    }
    const chip = spaceChip(w.profile);
    if (!chip || (w.fresh && ((st.spaceShown || {})[w.profile] || 0) !== w.id)) return;
    editSpaceWait = null;
    setTimeout(() => {
      const e = spaceChip(w.profile);
      if (!e) return;
      openPopup('space', e, () => spaceData(w.profile, w.id, w.fresh), { placement: placementIn(e.closest('#tabsV')) });
    }, 60);
  }

  function openPendingPanels() {
    if (wantPopupsList && shown('popupsBtn')) {
      wantPopupsList = false;
      openSoon(30, () => shown('popupsBtn'), 'popups', 'popupsBtn', popupsData, 'below-end');
    }
    if (wantHungPanel && shown('hungPill')) {
      wantHungPanel = false;
      openSoon(30, () => shown('hungPill'), 'hung', 'hungPill', hungData, 'below-end');
    }
  }

  function menusAfterState() {
    refreshPopup();
    openSpaceEditorWhenShown();
    openPendingPanels();
    offerRestore();
  }

  function onLimitMenu(msg) {
    heldLimit = msg.limit || null;
    if (popup === 'limit') return;
    const at = msg.side && shown('sideBtn') ? 'sideBtn' : shown('limitChip') ? 'limitChip' : 'menuBtn';
    openPopup('limit', $(at), limitData, { placement: 'below-end' });
  }

  function onInstallResult(msg) {
    installResult = { ok: !!msg.ok, text: String(msg.text || '') };
    setTimeout(() => {
      if (popup) return;
      const at = ['extPill', 'extBtn'].find(shown) || 'menuBtn';
      openPopup('extInstall', $(at), extInstallData, { placement: 'below-end' });
    }, 80);
  }

  // Messages of the browser that open or feed a popup; false for others.
  function onMenuMessage(msg) {
    switch (msg.type) {
      case 'openDownloads':
        togglePopup('downloads', $('dlBtn'), downloadsData);
        return true;
      case 'downloadStarted':
        bounce($('dlBtn'));
        if (!popup) openSoon(60, () => true, 'downloads', 'dlBtn', downloadsData);
        return true;
      case 'downloadDone':
        bounce($('dlBtn'));
        return true;
      case 'limitMenu':
        onLimitMenu(msg);
        return true;
      case 'openBoost':
        if (webAddress(pageOf().raw)) openPopup('boost', $('siteBtn'), boostData, { placement: 'below' });
        return true;
      case 'popupsBlocked':
        wantPopupsList = true;
        if (st) openPendingPanels();
        return true;
      case 'tabHung':
        wantHungPanel = true;
        hungByOrvel = !!msg.stoppedByOrvel;
        render();
        if (st) openPendingPanels();
        return true;
      case 'extStorePrompt':
        if (shown('extPill') && popup !== 'extInstall') openPopup('extInstall', $('extPill'), extInstallData, { placement: 'below-end' });
        return true;
      case 'extInstallResult':
        onInstallResult(msg);
        return true;
      case 'editSpace':
        editSpaceWait = { profile: msg.profile, id: Number(msg.id) || 0, fresh: !!msg.fresh, until: Date.now() + 2500 };
        if (st) openSpaceEditorWhenShown();
        return true;
      default:
        return false;
    }
  }

  function onShieldClick() {
    clearTimeout(shieldTipTimer);
    shieldMuted = true;
    if (popup === 'shield') send({ cmd: 'popupClose' });
    const sh = shieldState();
    if (sh.global && !sh.site && sh.host) {
      send({ cmd: 'toggleShield', host: sh.host });
      return;
    }
    send({ cmd: 'setSetting', key: 'adblock', value: !sh.global });
    if (sh.web) setTimeout(() => send({ cmd: 'reload' }), 120);
  }

  function bindShield() {
    const btn = $('shieldBtn');
    btn.addEventListener('click', onShieldClick);
    btn.addEventListener('contextmenu', (ev) => {
      ev.preventDefault();
      clearTimeout(shieldTipTimer);
      shieldMuted = true;
      if (st && isWebPage(st.page)) togglePopup('site', btn, siteData, { placement: 'below-end' });
    });
    btn.addEventListener('pointerenter', () => {
      clearTimeout(shieldTipTimer);
      shieldTipTimer = setTimeout(() => {
        if (st && !popup && !shieldMuted) openPopup('shield', btn, shieldTipData, { placement: 'below-end' });
      }, SHIELD_TIP_WAIT);
    });
    btn.addEventListener('pointerleave', () => {
      clearTimeout(shieldTipTimer);
      shieldMuted = false;
      if (popup === 'shield') send({ cmd: 'popupClose' });
    });
  }

  // The shield tooltip follows the button's counts while it shows.
  function refreshShieldTip() {
    if (popup !== 'shield') return;
    const data = shieldTipData();
    const text = JSON.stringify(data);
    if (text === lastData) return;
    lastData = text;
    send({ cmd: 'popupUpdate', data });
  }

  function bindMenus() {
    const toggleAt = (id, kind, builder, placement) => bind(id, () => st && togglePopup(kind, $(id), builder, { placement }));
    toggleAt('menuBtn', 'menu', menuData, 'below-end');
    toggleAt('dlBtn', 'downloads', downloadsData, 'below');
    toggleAt('extBtn', 'extensions', extensionsData, 'below-end');
    toggleAt('nowBtn', 'media', nowPlayingData, 'below-end');
    toggleAt('mediaPill', 'mediadl', mediaFilesData, 'below-end');
    toggleAt('updateChip', 'update', updateData, 'below-end');
    toggleAt('siteBtn', 'site', siteData, 'below');
    toggleAt('popupsBtn', 'popups', popupsData, 'below-end');
    toggleAt('hungPill', 'hung', hungData, 'below-end');
    toggleAt('avatarBtn', 'profiles', () => profilesData('new'), 'below-end');
    toggleAt('bmMore', 'bookmarks', () => bookmarksPopupData(null), 'below-end');
    bind('limitChip', () => {
      heldLimit = null;
      if (st) togglePopup('limit', $('limitChip'), limitData, { placement: 'below-end' });
    });
    bind('extPill', () => {
      installResult = null;
      if (st) togglePopup('extInstall', $('extPill'), extInstallData, { placement: 'below-end' });
    });
    for (const id of ['newTabBtn', 'newTabRow']) {
      $(id).addEventListener('contextmenu', (ev) => {
        ev.preventDefault();
        if (st) openPopup('profiles', $(id), () => profilesData('new'), { placement: 'below' });
      });
    }
    bindShield();
  }

  // ---- messages from the browser ----

  window.__orvelReceive = function (msg) {
    if (!msg || typeof msg !== 'object') return;
    switch (msg.type) {
      case 'state':
        st = msg;
        // The browser gives the field the keyboard for a tab (a new one, or
        // the one a key just switched to) before the state that shows the
        // tab: what was typed meanwhile is for it.
        if (focusFor !== null && focusFor === st.active) {
          if (omniTyped) focusTab = focusFor;
          focusFor = null;
        }
        if (focusTab !== null && focusTab !== st.active && omniTyped) {
          forgetTyping();
          closeSuggest();
        }
        if (F.open && st.active !== F.tab) closeFind();
        render();
        pointerAfterState();
        menusAfterState();
        if (ov.open) drawOverview();
        else if (st.overview === true) openOverview(true);
        break;
      case 'suggestions':
        onSuggestions(msg);
        break;
      case 'overview':
        if (msg.open) openOverview(true);
        else if (ov.open) hideOverview();
        break;
      case 'overviewReady':
        overviewReady();
        break;
      case 'overviewToggle':
        toggleOverview();
        break;
      case 'findOpen':
        openFind();
        break;
      case 'findResult':
        onFindResult(msg);
        break;
      case 'focusOmnibox':
        $('omniInput').focus();
        $('omniInput').select();
        focusFor = typeof msg.tab === 'number' ? msg.tab : null;
        if (focusFor !== null && st && st.active === focusFor) focusTab = focusFor;
        break;
      case 'contentFocused':
        $('omniInput').blur();
        break;
      case 'popupClosed':
        if (!msg.kind || msg.kind === popup) {
          closed = { kind: popup, key: popupKey, at: Date.now() };
          popup = null;
          popupKey = null;
          popupBuilder = null;
          lastData = null;
        }
        break;
      case 'popupEvent':
        onPopupEvent(msg.payload);
        break;
      default:
        onMenuMessage(msg);
        break;
    }
  };

  // ---- the static chrome ----

  function bind(id, handler) {
    const e = $(id);
    if (e) e.addEventListener('click', handler);
  }

  function buildStatic() {
    for (const e of document.querySelectorAll('[data-icon]')) setIcon(e, e.dataset.icon);
    setIcon($('reloadBtn'), 'reload');
    setIcon($('starBtn'), 'star');
    setIcon($('shieldBtn'), 'shieldCheck');
    $('siteBtn').querySelector('.ic').replaceChildren(icon('search'));
    body.classList.toggle('linux', LINUX);

    bind('newTabBtn', () => send({ cmd: 'newTab' }));
    bind('newTabRow', () => send({ cmd: 'newTab' }));
    bind('privateBtn', () => send({ cmd: 'newTab', incognito: true }));
    bind('privateRow', () => send({ cmd: 'newTab', incognito: true }));
    bind('backBtn', () => send({ cmd: 'back' }));
    bind('fwdBtn', () => send({ cmd: 'forward' }));
    bind('reloadBtn', () => send({ cmd: $('reloadBtn').dataset.cmd === 'stop' ? 'stop' : 'reload' }));
    bind('starBtn', () => send({ cmd: 'toggleBookmark' }));
    bind('readerBtn', () => send({ cmd: 'toggleReader' }));
    bind('zoomPill', () => send({ cmd: 'zoom', delta: 0 }));
    bind('httpPill', () => {
      const tab = activeTab();
      if (tab) send({ cmd: 'httpFallback', tab: tab.id });
    });
    bind('uniClose', () => st && st.active != null && send({ cmd: 'closeTab', id: st.active }));
    bind('uniMute', () => {
      const tab = activeTab();
      if (tab) send({ cmd: 'muteTab', id: tab.id, muted: !tab.muted });
    });
    bind('toMainBtn', () => send({ cmd: 'toMainWindow' }));
    bind('collapseBtn', () => send({ cmd: 'setSetting', key: 'sidebarCollapsed', value: !settings().sidebarCollapsed }));
    bind('layoutHBtn', () => send({ cmd: 'setSetting', key: 'tabLayout', value: 'horizontal' }));
    bind('settingsBtn', () => send({ cmd: 'shortcut', name: 'settings' }));
    for (const b of document.querySelectorAll('[data-win]')) {
      b.addEventListener('click', () => send({ cmd: 'window', action: b.dataset.win }));
    }
    for (const e of document.querySelectorAll('[data-edge]')) {
      e.addEventListener('mousedown', (ev) => {
        if (ev.button === 0) send({ cmd: 'window', action: 'resize', dir: e.dataset.edge });
      });
    }

    bindInput();
    bindPointer();
    bindMenus();

    const content = $('content');
    if (window.ResizeObserver) new ResizeObserver(() => sendInsets()).observe(content);
    window.addEventListener('resize', () => {
      body.classList.toggle('wide', innerWidth > 1600);
      sendInsets();
      if (st && body.classList.contains('bm-shown')) fitBookmarks();
    });

    try {
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          const now = Date.now();
          if (entry.duration >= 250 && now - lastSlow >= 3000) {
            lastSlow = now;
            send({ cmd: 'uiSlow', ms: Math.round(entry.duration) });
          }
        }
      }).observe({ entryTypes: ['longtask'] });
    } catch (e) {
      // No long-task observer in this engine: nothing to report.
    }
    send({ cmd: 'ready' });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', buildStatic, { once: true });
  else buildStatic();
})();
