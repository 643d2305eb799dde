// The new-tab page: clock and greeting, search, the most visited sites, news
// from the chosen feeds, the profile switcher and the customise panel. It
// keeps no data of its own: it draws what the browser sends and changes
// settings only through commands. Titles, addresses, names and news texts
// come from outside and are always set as text, never as markup.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);

  const MAX_UPLOAD = 12 * 1024 * 1024;
  const SHORTCUTS = 10;
  const NEWS_CARDS = 13;
  const LOADING_CARDS = 8;
  const DEFAULT_DIM = 25;
  // Text stays dark on a light background only while it is not dimmed much.
  const LIGHT_DIM_LIMIT = 35;

  const COLORS = [
    ['#1F2933', 'Than chì'],
    ['#23465A', 'Biển đêm'],
    ['#2C8F8A', 'Ngọc'],
    ['#3B9154', 'Lá orvel'],
    ['#C8673A', 'Cam đất'],
    ['#C95F59', 'San hô'],
    ['#F4ECDC', 'Giấy ngà'],
    ['#E7EEF3', 'Sương'],
  ];
  const LIGHT = new Set(['#F4ECDC', '#E7EEF3', 'wp:misty-mountains', 'wp:orvel-leaves', 'wp:rice-terraces']);

  const SWITCHES = [
    ['newtabShortcuts', 'Lối tắt trang hay truy cập'],
    ['newtabStats', 'Thống kê chặn quảng cáo'],
    ['newtabNews', 'Tin tức tổng hợp'],
  ];

  const state = {
    data: null,
    settings: {},
    iconVersion: 1,
    news: null, // null while loading, [] when there is none
    newsPending: false,
    entered: false,
    drawnNews: undefined,
    painted: false,
  };

  // --- small helpers

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = String(text);
    return e;
  }

  // One of the icon set's own drawings (constant markup, never outside text).
  function iconEl(name) {
    const span = el('span', 'nt-ic');
    span.innerHTML = O.icon(name);
    return span;
  }

  const str = (v) => (v === null || v === undefined ? '' : String(v));
  const incognito = () => !!(state.data && state.data.incognito);
  const motionOn = () =>
    state.settings.motion !== false && !window.matchMedia('(prefers-reduced-motion: reduce)').matches;

  function dimValue() {
    const n = state.settings.newtabDim;
    return typeof n === 'number' && Number.isFinite(n) ? n : DEFAULT_DIM;
  }

  function sourceList() {
    return Array.isArray(state.settings.newsSources) ? state.settings.newsSources.map(str) : [];
  }

  // A click opens the address here; Control or the middle button, in a new tab.
  function openOnClick(a, url) {
    if (/^https?:/i.test(url)) a.href = url;
    a.addEventListener('click', (e) => {
      e.preventDefault();
      if (e.button === 0) O.send({ cmd: 'openUrl', url: url, newTab: e.ctrlKey });
    });
    a.addEventListener('auxclick', (e) => {
      if (e.button !== 1) return;
      e.preventDefault();
      O.send({ cmd: 'openUrl', url: url, newTab: true });
    });
    // No autoscroll on a middle press.
    a.addEventListener('mousedown', (e) => {
      if (e.button === 1) e.preventDefault();
    });
  }

  // --- clock

  function tick() {
    const now = new Date();
    $('clock').textContent = O.fmtTime(now.getTime());
    const h = now.getHours();
    const greeting = h < 11 ? 'Chào buổi sáng' : h < 14 ? 'Chào buổi trưa' : h < 18 ? 'Chào buổi chiều' : 'Chào buổi tối';
    $('greeting').textContent =
      greeting + ' · ' + now.toLocaleDateString('vi-VN', { weekday: 'long', day: 'numeric', month: 'long' });
  }

  // --- background

  function applyBackground(dim) {
    const value = str(state.settings.newtabBg || 'default');
    let image = '';
    let color = '';
    let key = value;
    let picture = false;
    let has = true;
    if (value.startsWith('wp:')) {
      image = 'url("/ui/pages/wallpapers/' + encodeURIComponent(value.slice(3)) + '.svg")';
      picture = true;
    } else if (value.startsWith('color:')) {
      color = value.slice(6);
      key = color.toUpperCase();
    } else if (value.startsWith('custom:')) {
      image = 'url("/newtab-bg?v=' + encodeURIComponent(value.slice(7)) + '")';
      picture = true;
    } else {
      has = false;
    }
    const bg = $('bg');
    bg.style.backgroundImage = image;
    bg.style.backgroundColor = color;
    document.body.classList.toggle('has-bg', has);
    document.body.classList.toggle('light-bg', has && LIGHT.has(key) && dim < LIGHT_DIM_LIMIT);
    setDimLayer(picture, dim);
  }

  function setDimLayer(picture, dim) {
    $('dim').style.opacity = picture ? String(dim / 100) : '0';
  }

  const hasPicture = () => /^(wp|custom):/.test(str(state.settings.newtabBg));

  // --- profile chip and menu

  function drawProfile() {
    const chip = $('profileChip');
    const profile = (state.data && state.data.profile) || {};
    chip.replaceChildren();
    if (incognito()) {
      chip.append(iconEl('incognito'), el('span', 'nt-chip-name', 'Ẩn danh'));
    } else {
      const dot = el('span', 'nt-dot');
      dot.style.background = str(profile.color);
      chip.append(dot, el('span', 'nt-chip-name', str(profile.name)), iconEl('chevronDown'));
    }

    const menu = $('profileMenu');
    menu.replaceChildren(el('div', 'nt-menu-head', 'Mở Tab mới trong hồ sơ'));
    const profiles = (state.data && Array.isArray(state.data.profiles) && state.data.profiles) || [];
    for (const p of profiles) {
      const current = !incognito() && str(p.id) === str(profile.id);
      const row = el('button', 'nt-menu-item' + (current ? ' current' : ''));
      row.type = 'button';
      row.setAttribute('role', 'menuitem');
      const dot = el('span', 'nt-dot');
      dot.style.background = str(p.color);
      row.append(dot, el('span', 'nt-menu-label', str(p.name)));
      if (current) row.appendChild(iconEl('check'));
      row.addEventListener('click', () => {
        closeMenu();
        if (!current) O.send({ cmd: 'switchProfile', profile: str(p.id) });
      });
      menu.appendChild(row);
    }
    menu.appendChild(el('div', 'nt-menu-sep'));
    const actions = [
      ['incognito', 'Tab ẩn danh mới', { cmd: 'newTab', incognito: true }],
      ['users', 'Quản lý hồ sơ…', { cmd: 'openUrl', url: 'orvel://settings#profiles' }],
    ];
    for (const [icon, label, command] of actions) {
      const row = el('button', 'nt-menu-item');
      row.type = 'button';
      row.setAttribute('role', 'menuitem');
      row.append(iconEl(icon), el('span', 'nt-menu-label', label));
      row.addEventListener('click', () => {
        closeMenu();
        O.send(command);
      });
      menu.appendChild(row);
    }
  }

  function closeMenu() {
    $('profileMenu').hidden = true;
    $('profileChip').setAttribute('aria-expanded', 'false');
  }

  // --- shortcuts

  // The page title before its first " | ", " - ", " – ", " — ", " · " or
  // " : "; the host when that is empty or too long to show.
  function shortTitle(title, host) {
    const head = title.split(/ [|\-–—·:] /)[0].trim();
    return head && Array.from(head).length <= 28 ? head : host;
  }

  function shortcut(site) {
    const url = str(site.url);
    const title = str(site.title);
    const host = O.hostOf(url);
    const a = el('a', 'nt-sc');
    openOnClick(a, url);
    a.title = title || url;
    const box = el('span', 'nt-sc-icon');
    const img = el('img');
    img.alt = '';
    img.width = 30;
    img.height = 30;
    img.draggable = false;
    img.addEventListener('error', () => {
      box.classList.add('tiled');
      img.replaceWith(O.tile('https://' + host, title, 52));
    }, { once: true });
    img.src = '/site-icon/' + encodeURIComponent(host) + '?v=' + encodeURIComponent(state.iconVersion);
    box.appendChild(img);
    a.append(box, el('span', 'nt-sc-label', shortTitle(title, host)));
    return a;
  }

  function drawShortcuts() {
    const grid = $('shortcuts');
    const sites = incognito() ? [] : ((state.data && state.data.topSites) || []).slice(0, SHORTCUTS);
    grid.replaceChildren(...sites.map(shortcut));
    grid.hidden = state.settings.newtabShortcuts === false || sites.length === 0;
  }

  // --- the private-tab card and the privacy summary

  function drawIncognito() {
    const slot = $('incognitoSlot');
    slot.replaceChildren();
    if (!incognito()) return;
    const card = el('div', 'nt-incognito surface');
    const text = el('div');
    text.append(
      el('h2', '', 'Bạn đang duyệt ẩn danh'),
      el('p', '', 'Orvel không lưu lịch sử, cookie hay dữ liệu biểu mẫu của tab này. ' +
        'Mọi dữ liệu bị xoá khi bạn đóng tất cả tab ẩn danh. ' +
        'Trang web, nhà mạng hoặc nơi làm việc vẫn có thể thấy hoạt động của bạn.'));
    card.append(iconEl('incognito'), text);
    slot.appendChild(card);
  }

  function drawPrivacy() {
    const card = $('privacy');
    card.hidden = O.linux || incognito() || state.settings.newtabStats === false;
    if (card.hidden) return;
    const stats = (state.data && state.data.stats) || {};
    const figures = [
      [stats.todayBlocked, 'Đã chặn hôm nay'],
      [stats.totalBlocked, 'Quảng cáo và trình theo dõi đã chặn'],
      [stats.totalCookiesBlocked, 'Cookie chéo trang đã chặn'],
      [stats.totalHttpsUpgrades, 'Lần nâng cấp lên HTTPS'],
    ];
    card.replaceChildren(...figures.map(([n, label]) => {
      const cell = el('div', 'nt-stat');
      cell.append(el('b', '', O.num(n)), el('span', '', label));
      return cell;
    }));
  }

  // --- news

  // How long ago, in the page's words; nothing without a time.
  function newsAge(published, now) {
    if (!published) return '';
    const minutes = Math.max(1, Math.round((now - published) / 60000));
    if (minutes < 60) return minutes + ' phút trước';
    const hours = Math.round(minutes / 60);
    if (hours < 24) return hours + ' giờ trước';
    const days = Math.round(hours / 24);
    return days === 1 ? 'hôm qua' : days + ' ngày trước';
  }

  function newsCard(item, big, now) {
    const a = el('a', 'nt-card surface' + (big ? ' big' : ''));
    openOnClick(a, str(item.link));
    a.title = str(item.title);
    if (item.image) {
      const img = el('img', 'nt-card-img');
      img.alt = '';
      img.loading = 'lazy';
      img.decoding = 'async';
      img.referrerPolicy = 'no-referrer';
      img.addEventListener('error', () => img.remove(), { once: true });
      img.src = str(item.image);
      a.appendChild(img);
    }
    const body = el('div', 'nt-card-body');
    const meta = el('div', 'nt-card-meta');
    meta.appendChild(el('b', '', str(item.source)));
    const age = newsAge(Number(item.published) || 0, now);
    if (age) meta.append(' · ' + age);
    body.append(meta, el('div', 'nt-card-title', str(item.title)));
    if (big && item.summary) body.appendChild(el('p', 'nt-card-summary', str(item.summary)));
    a.appendChild(body);
    return a;
  }

  function loadingCard(big) {
    const card = el('div', 'nt-card surface loading' + (big ? ' big' : ''));
    card.setAttribute('aria-hidden', 'true');
    card.append(el('div', 'nt-skel wide'), el('div', 'nt-skel'), el('div', 'nt-skel short'));
    return card;
  }

  function drawNews() {
    const section = $('news');
    section.hidden = !state.settings.newtabNews || incognito();
    const chosen = new Set(sourceList());
    const names = ((state.data && state.data.sources) || [])
      .filter((s) => chosen.has(str(s.id)))
      .map((s) => str(s.name));
    $('newsFrom').textContent = names.length ? 'từ ' + names.join(', ') : '';

    const grid = $('newsGrid');
    const fresh = state.news !== state.drawnNews;
    state.drawnNews = state.news;
    grid.classList.remove('fade-in');
    if (state.news === null) {
      grid.replaceChildren(...Array.from({ length: LOADING_CARDS }, (_, i) => loadingCard(i === 0)));
    } else if (state.news.length === 0) {
      const empty = el('div', 'nt-news-empty');
      empty.append('Chưa tải được tin tức — kiểm tra kết nối mạng rồi bấm ', iconEl('reload'), ' để thử lại.');
      grid.replaceChildren(empty);
    } else {
      const now = Date.now();
      grid.replaceChildren(...state.news.slice(0, NEWS_CARDS).map((item, i) => newsCard(item || {}, i === 0, now)));
      if (fresh && state.painted && motionOn()) {
        void grid.offsetWidth;
        grid.classList.add('fade-in');
      }
    }
  }

  function requestNews(force) {
    state.news = null;
    state.newsPending = true;
    O.send(force ? { cmd: 'newsRequest', force: true } : { cmd: 'newsRequest' });
  }

  // --- the customise panel

  function setBg(value) {
    O.send({ cmd: 'setSetting', key: 'newtabBg', value: value });
  }

  function wallpaperTile(cls, label, current, onChoose) {
    const b = el('button', 'nt-wp' + (cls ? ' ' + cls : '') + (current ? ' on' : ''));
    b.type = 'button';
    const thumb = el('span', 'nt-wp-thumb');
    b.append(thumb, el('span', 'nt-wp-name', label));
    b.addEventListener('click', onChoose);
    return { button: b, thumb: thumb };
  }

  function drawWallpapers() {
    const value = str(state.settings.newtabBg || 'default');
    const tiles = [];
    tiles.push(wallpaperTile('plain', 'Mặc định', value === 'default', () => setBg('default')).button);
    for (const wp of (state.data && state.data.wallpapers) || []) {
      const id = str(wp.id);
      const t = wallpaperTile('', str(wp.name), value === 'wp:' + id, () => setBg('wp:' + id));
      t.thumb.style.backgroundImage = 'url("/ui/pages/wallpapers/' + encodeURIComponent(id) + '.svg")';
      tiles.push(t.button);
    }
    const custom = value.startsWith('custom:');
    const own = wallpaperTile('own', 'Ảnh của bạn', custom, () => $('upload').click());
    if (custom) own.thumb.style.backgroundImage = 'url("/newtab-bg?v=' + encodeURIComponent(value.slice(7)) + '")';
    else own.thumb.appendChild(iconEl('plus'));
    tiles.push(own.button);
    $('wallpapers').replaceChildren(...tiles);
  }

  function swatch(color, title, current, onChoose) {
    const b = el('button', 'swatch' + (current ? ' on' : ''));
    b.type = 'button';
    b.title = title;
    b.setAttribute('aria-label', title);
    b.style.background = color;
    b.addEventListener('click', onChoose);
    return b;
  }

  function drawPanel() {
    drawWallpapers();
    const bg = str(state.settings.newtabBg).toLowerCase();
    $('colors').replaceChildren(...COLORS.map(([color, title]) =>
      swatch(color, title, bg === 'color:' + color.toLowerCase(), () => setBg('color:' + color))));

    const dim = dimValue();
    $('dimSlider').value = String(dim);
    $('dimValue').textContent = dim + '%';

    const accent = str(state.settings.accent).toLowerCase();
    const accents = (state.data && state.data.accents) || [];
    $('accents').replaceChildren(...accents.map((a) => swatch(str(a.color), str(a.name),
      str(a.color).toLowerCase() === accent,
      () => O.send({ cmd: 'setSetting', key: 'accent', value: str(a.color) }))));

    $('switches').replaceChildren(...SWITCHES.map(([key, label]) => {
      const row = el('label', 'nt-switch-row');
      const toggle = el('button', 'toggle');
      toggle.type = 'button';
      toggle.setAttribute('role', 'switch');
      toggle.dataset.key = key;
      const on = key === 'newtabNews' ? !!state.settings[key] : state.settings[key] !== false;
      toggle.setAttribute('aria-checked', String(on));
      toggle.addEventListener('click', () => {
        const value = toggle.getAttribute('aria-checked') !== 'true';
        toggle.setAttribute('aria-checked', String(value));
        O.send({ cmd: 'setSetting', key: key, value: value });
      });
      row.append(el('span', '', label), toggle);
      return row;
    }));

    const chosen = sourceList();
    $('sources').replaceChildren(...((state.data && state.data.sources) || []).map((s) => {
      const id = str(s.id);
      const chip = el('label', 'nt-source');
      const box = el('input');
      box.type = 'checkbox';
      box.checked = chosen.includes(id);
      box.addEventListener('change', () => {
        const list = sourceList().filter((x) => x !== id);
        if (box.checked) list.push(id);
        O.send({ cmd: 'setSetting', key: 'newsSources', value: list });
      });
      chip.append(box, el('span', '', str(s.name)));
      return chip;
    }));
  }

  function onUpload() {
    const input = $('upload');
    const file = input.files && input.files[0];
    if (!file) return;
    if (file.size > MAX_UPLOAD) {
      O.toast('Ảnh quá lớn (tối đa 12 MB)');
      input.value = '';
      return;
    }
    const reader = new FileReader();
    reader.addEventListener('load', () => O.send({ cmd: 'newtabUpload', data: str(reader.result) }));
    reader.readAsDataURL(file);
    input.value = '';
  }

  // --- drawing everything

  function drawAll() {
    O.applyAccent(state.settings.accent);
    applyBackground(dimValue());
    drawProfile();
    drawIncognito();
    drawShortcuts();
    drawPrivacy();
    drawNews();
    drawPanel();
    state.painted = true;
  }

  function enter() {
    if (state.entered) return;
    state.entered = true;
    if (!motionOn()) return;
    document.body.classList.add('entering');
    setTimeout(() => document.body.classList.remove('entering'), 1100);
  }

  // --- messages from the browser

  O.on('newtab', (msg) => {
    state.data = msg;
    state.settings = msg.settings || {};
    if (Array.isArray(msg.news)) state.news = msg.news;
    else state.news = state.settings.newtabNews && !msg.incognito ? null : [];
    $('engine').textContent = str(msg.engine);
    const q = $('q');
    q.placeholder = msg.incognito ? 'Tìm kiếm ẩn danh' : 'Tìm kiếm hoặc nhập địa chỉ';
    $('customize').hidden = !!msg.incognito;
    if (msg.incognito) $('panel').hidden = true;
    drawAll();
    enter();
  });

  O.on('settings', (msg) => {
    if (!state.data) return;
    const before = state.settings;
    state.settings = msg.settings || {};
    if (Array.isArray(msg.profiles)) state.data.profiles = msg.profiles;
    // Turning news on asks for them even when the list held while they were
    // off is empty.
    const turnedOn = state.settings.newtabNews && !before.newtabNews;
    if (state.settings.newtabNews && !incognito() && !state.newsPending && (state.news === null || turnedOn)) {
      requestNews(false);
    }
    const sourcesBefore = Array.isArray(before.newsSources) ? before.newsSources.map(str) : [];
    if (JSON.stringify(sourcesBefore) !== JSON.stringify(sourceList())) state.news = null;
    drawAll();
  });

  O.on('news', (msg) => {
    state.news = Array.isArray(msg.items) ? msg.items : [];
    state.newsPending = false;
    if (state.data) drawNews();
  });

  O.on('iconsUpdated', (msg) => {
    state.iconVersion = msg.v === undefined || msg.v === null ? Date.now() : msg.v;
    if (state.data) drawShortcuts();
  });

  // --- the page's own controls

  function start() {
    $('searchIcon').appendChild(iconEl('search'));
    $('customize').appendChild(iconEl('palette'));
    $('newsReload').appendChild(iconEl('reload'));
    $('panelClose').appendChild(iconEl('close'));
    // No broken-picture mark in the footer when the logo cannot be had.
    const logo = document.querySelector('.nt-footer img');
    logo.addEventListener('error', () => { logo.hidden = true; });
    if (logo.complete && !logo.naturalWidth) logo.hidden = true;

    $('search').addEventListener('submit', (e) => {
      e.preventDefault();
      const text = $('q').value.trim();
      if (text) O.send({ cmd: 'openUrl', url: text });
    });

    $('profileChip').addEventListener('click', () => {
      const menu = $('profileMenu');
      menu.hidden = !menu.hidden;
      $('profileChip').setAttribute('aria-expanded', String(!menu.hidden));
    });
    document.addEventListener('mousedown', (e) => {
      if ($('profileMenu').hidden) return;
      if (!$('profileMenu').contains(e.target) && !$('profileChip').contains(e.target)) closeMenu();
    });
    document.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      closeMenu();
      $('panel').hidden = true;
    });

    $('customize').addEventListener('click', () => {
      $('panel').hidden = !$('panel').hidden;
    });
    $('panelClose').addEventListener('click', () => {
      $('panel').hidden = true;
    });

    $('newsReload').addEventListener('click', () => {
      requestNews(true);
      drawNews();
    });

    const slider = $('dimSlider');
    slider.addEventListener('input', () => {
      const dim = Number(slider.value);
      $('dimValue').textContent = dim + '%';
      setDimLayer(hasPicture(), dim);
    });
    slider.addEventListener('change', () => {
      O.send({ cmd: 'setSetting', key: 'newtabDim', value: Number(slider.value) });
    });

    $('upload').addEventListener('change', onUpload);

    tick();
    setInterval(tick, 10000);
    setTimeout(() => $('q').focus(), 50);
    O.ready('newtab');
  }

  start();
})();
