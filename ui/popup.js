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
    update: 356, unsaved: 356, mediadl: 360, held: 360, hung: 372, downloads: 380, media: 400,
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

  // ---- panels and cards: boost, link, preview, suggest, site, bookmarks,
  // downloads, popups, hung, limit ----

  const str = (v) => (v === null || v === undefined ? '' : String(v));
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : Number(v) || 0);
  const obj = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});
  const list = (v) => (Array.isArray(v) ? v : []);

  // Numbers the Vietnamese way: "." between thousands, "," before decimals.
  function viNum(value, decimals) {
    const n = num(value);
    const factor = 10 ** (decimals || 0);
    const rounded = Math.round(Math.abs(n) * factor) / factor;
    const [whole, frac] = String(rounded).split('.');
    return (n < 0 && rounded ? '-' : '') + whole.replace(/\B(?=(\d{3})+(?!\d))/g, '.') + (frac ? ',' + frac : '');
  }

  function sizeText(bytes) {
    let v = num(bytes);
    if (!(v > 0)) return '0 B';
    const units = ['B', 'KB', 'MB', 'GB'];
    let i = 0;
    while (v >= 1024 && i < units.length - 1) {
      v /= 1024;
      i++;
    }
    return viNum(v, i >= 2 ? 1 : 0) + ' ' + units[i];
  }

  const LETTER_COLORS = ['#5291DE', '#4DA6A1', '#5BAA6F', '#D47A4F', '#D8746D', '#E3A008', '#E8668F', '#5B6675'];

  function letterColor(s) {
    let h = 0;
    for (const c of String(s)) h = (Math.imul(h, 31) + c.charCodeAt(0)) >>> 0;
    return LETTER_COLORS[h % 8];
  }

  const firstChar = (s) => (Array.from(s)[0] || '?').toUpperCase();
  const bareHost = (host) => str(host).replace(/^www\./i, '');

  function hostOf(url) {
    try {
      return new URL(str(url)).hostname;
    } catch (e) {
      return '';
    }
  }

  const div = (cls, inner, extra) => '<div class="' + cls + '"' + (extra ? ' ' + extra : '') + '>' + inner + '</div>';
  const span = (cls, text) => '<span class="' + cls + '">' + esc(text) + '</span>';

  // A panel's title block: the heading and an optional line below it.
  function head(title, sub, lead) {
    return div('pn-head', (lead || '') + div('pn-text', div('pn-title', esc(title)) +
      (sub !== undefined && sub !== null && sub !== '' ? div('pn-sub', esc(sub)) : '')));
  }

  // A row with an icon, a label, an optional line below it and a hint.
  function actionRow(label, command, opts) {
    const o = opts || {};
    return '<div class="mi' + (o.cls ? ' ' + o.cls : '') + '" role="menuitem" ' + act(command, o.keep) + '>' +
      '<span class="mi-lead">' + (o.icon ? icon(o.icon) : '') + '</span>' +
      (o.sub !== undefined
        ? '<span class="mi-label mi-two">' + span('mi-main', label) + span('mi-sub', o.sub) + '</span>'
        : '<span class="mi-label">' + esc(label) + '</span>') +
      (o.hint ? '<span class="mi-hint">' + esc(o.hint) + '</span>' : '') +
      (o.switchOn !== undefined ? '<span class="switch' + (o.switchOn ? ' on' : '') + '"></span>' : '') +
      '</div>';
  }

  const button = (label, command, opts) => {
    const o = opts || {};
    return '<button class="btn' + (o.primary ? ' primary' : '') + (o.cls ? ' ' + o.cls : '') + '"' +
      (o.title ? ' title="' + esc(o.title) + '" aria-label="' + esc(o.title) + '"' : '') + ' ' +
      act(command, o.keep) + '>' + (o.icon ? icon(o.icon) : '') + (label ? '<span>' + esc(label) + '</span>' : '') +
      '</button>';
  };

  const buttons = (inner) => div('pn-buttons', inner);
  const note = (text, cls) => div('pn-note' + (cls ? ' ' + cls : ''), esc(text));
  const sep = '<div class="msep" role="separator"></div>';

  function newTabRow(label, url, iconName) {
    return actionRow(label, { cmd: 'openUrl', url, newTab: true }, { icon: iconName });
  }

  // Binds `type` on `el` once for the element's life; only the user's own
  // events reach `fn`.
  function bindOnce(el, key, type, fn) {
    if (!el || el['__bound_' + key]) return;
    el['__bound_' + key] = true;
    el.addEventListener(type, (e) => {
      if (e.isTrusted && root.contains(el)) fn(e);
    });
  }

  // Gives every image under `selector` one fallback for a failed load.
  function guardImages(selector, fallback) {
    for (const img of root.querySelectorAll(selector)) {
      if (img.__guarded) continue;
      img.__guarded = true;
      if (img.complete && img.naturalWidth === 0 && img.getAttribute('src')) fallback(img);
      else img.addEventListener('error', () => fallback(img), { once: true });
    }
  }

  function userAction(command, keep) {
    send({ cmd: 'popupAction', action: command, keepOpen: !!keep });
  }

  // -- boost: the site's own fonts, colours and style sheet

  function boostOf(d) {
    const b = obj(d.boost);
    return { on: b.on !== false, font: str(b.font), look: str(b.look), css: str(b.css) };
  }

  const BOOST_FONTS = [['Của trang', ''], ['Không chân', 'sans'], ['Có chân', 'serif'], ['Đơn cách', 'mono']];
  const BOOST_LOOKS = [['Của trang', ''], ['Tối', 'dark'], ['Ấm', 'warm'], ['Xám', 'gray']];

  function renderBoost(d) {
    const host = str(d.host);
    const b = boostOf(d);
    const choices = (label, field, options) => div('bo-group', span('bo-label', label) + div('seg', options.map(
      ([text, value]) => '<button class="sg' + (b[field] === value ? ' on' : '') + '" ' +
        act({ cmd: 'setBoost', host, boost: Object.assign({}, b, { [field]: value, on: true }) }, true) + '>' +
        '<span>' + esc(text) + '</span></button>').join('')));
    return head('Tuỳ chỉnh trang', host, div('pn-icon', icon('palette'))) +
      actionRow((b.on ? 'Tạm tắt' : 'Bật lại') + ' tuỳ chỉnh của trang này',
        { cmd: 'setBoost', host, boost: Object.assign({}, b, { on: !b.on }) }, { keep: true, switchOn: b.on, cls: 'bo-switch' }) +
      choices('Phông chữ', 'font', BOOST_FONTS) +
      choices('Màu sắc', 'look', BOOST_LOOKS) +
      actionRow('Ẩn phần tử trên trang…', { cmd: 'zapStart' }, { icon: 'eraser' }) +
      div('bo-css', span('bo-label', 'CSS riêng') +
        '<textarea id="bo-css" spellcheck="false" placeholder="' + esc('/* ví dụ */  .quang-cao { display: none }') + '">' +
        esc(b.css) + '</textarea>' +
        div('bo-css-foot', span('pn-hint', 'Ctrl + Enter để áp dụng') +
          '<button class="btn primary" id="bo-apply">Áp dụng</button>')) +
      (d.saved ? sep + actionRow('Bỏ mọi tuỳ chỉnh của trang này', { cmd: 'removeBoost', host }, { keep: true, icon: 'trash', cls: 'danger' }) : '');
  }

  function bindBoost(r) {
    const area = r.querySelector('#bo-css');
    const apply = () => {
      const data = obj(DATA);
      userAction({ cmd: 'setBoost', host: str(data.host), boost: Object.assign(boostOf(data), { css: area.value, on: true }) }, true);
    };
    bindOnce(r.querySelector('#bo-apply'), 'apply', 'click', apply);
    bindOnce(area, 'keys', 'keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        apply();
      }
    });
  }

  // -- link: the card of a hovered link

  function renderLink(d) {
    const image = str(d.image);
    return (image ? div('lk-img', '<img src="' + esc(image) + '" alt="">') : '') +
      div('lk-body',
        div('lk-site', icon('globe') + span('lk-site-name', d.site)) +
        (str(d.title) ? div('lk-title', esc(d.title)) : '') +
        (str(d.description) ? div('lk-desc', esc(d.description)) : '') +
        (str(d.display) ? div('lk-url', esc(d.display)) : ''));
  }

  // -- preview: a hovered tab

  const SECURITY_LABELS = {
    secure: 'An toàn', warning: 'Chưa an toàn', insecure: 'Không an toàn', dangerous: 'Nguy hiểm',
    internal: 'Trang Orvel', local: 'Tệp cục bộ',
  };

  function renderPreview(d) {
    const id = d.id;
    const sleeping = !!d.sleeping;
    let picture;
    if (str(d.thumb) && !sleeping) {
      picture = '<img class="pv-thumb" src="' + esc(d.thumb) + '" alt="">';
    } else {
      const basis = str(d.host) || str(d.title);
      const tile = str(d.favicon)
        ? '<img class="pv-fav" src="' + esc(d.favicon) + '" alt="">'
        : '<span class="pv-tile" style="background:' + color(letterColor(basis)) + '">' + esc(basis ? firstChar(basis) : '?') + '</span>';
      const why = sleeping ? 'Tab đang ngủ — bấm để đánh thức'
        : d.thumbsOff ? 'Ảnh trang đang tắt — bật lại ở Giới thiệu › Sự cố & khôi phục' : 'Chưa có ảnh xem trước';
      picture = div('pv-empty', tile + span('pv-why', why));
    }
    let media = '';
    if (d.media && typeof d.media === 'object') {
      const m = d.media;
      const ctl = (title, name, action) => '<button class="pv-mb" title="' + esc(title) + '" aria-label="' + esc(title) + '" ' +
        act({ cmd: 'media', action, id }, true) + '>' + icon(name) + '</button>';
      media = div('pv-media',
        (m.playing ? '<span class="pv-eq"><i></i><i></i><i></i></span>' : icon('music')) +
        span('pv-mt', m.title) +
        ctl('Trước', 'prev', 'prev') + ctl(m.playing ? 'Tạm dừng' : 'Phát', m.playing ? 'pause' : 'play', 'toggle') +
        ctl('Tiếp', 'next', 'next') + ctl(m.muted ? 'Bật tiếng' : 'Tắt tiếng', m.muted ? 'mute' : 'volume', 'mute'));
    }
    const line = (iconName, label, value, extra) => div('pv-row', icon(iconName) + span('pv-label', label) +
      (value !== undefined ? span('pv-value', value) : '') + (extra || ''));
    const rows = [];
    const level = str(d.security);
    if (Object.prototype.hasOwnProperty.call(SECURITY_LABELS, level)) {
      const icons = { secure: 'lock', warning: 'warning', insecure: 'unlock', dangerous: 'danger', internal: 'shieldCheck', local: 'file' };
      rows.push(line(icons[level], str(d.host) || '—', SECURITY_LABELS[level]));
    }
    const mb = num(d.memoryMb);
    if (sleeping) {
      rows.push(line('moon', 'Đang ngủ', '0 MB'));
    } else if (mb > 0) {
      const fill = Math.min(100, Math.max(8, Math.round(mb / 10)));
      const level2 = mb >= 700 ? ' high' : mb >= 300 ? ' mid' : '';
      rows.push(line('cpu', 'Bộ nhớ', viNum(mb) + ' MB',
        div('pv-meter' + level2, '<span style="width:' + fill + '%"></span>')));
    }
    if (d.audible && !d.media) rows.push(line('volume', 'Đang phát âm thanh'));
    if (num(d.blocked) !== 0) rows.push(line('shield', 'Đã chặn quảng cáo & theo dõi', viNum(d.blocked)));
    if (d.incognito) rows.push(line('incognito', 'Tab ẩn danh'));
    return div('pv-pic', picture, act({ cmd: 'activateTab', id })) +
      div('pv-title', esc(d.title)) + media + (rows.length ? div('pv-rows', rows.join('')) : '');
  }

  // -- suggest: the address bar's suggestions; the address bar keeps the
  // keyboard, so rows act on the press of the button

  const SUGGEST_ICONS = { search: 'search', url: 'globe', history: 'history', bookmark: 'star', tab: 'layers', internal: 'gear' };

  function renderSuggest(d) {
    const sel = Number.isInteger(d.sel) ? d.sel : -1;
    return list(d.items).map((raw, i) => {
      const it = obj(raw);
      const kind = str(it.kind);
      const tab = kind === 'tab';
      const command = tab ? { cmd: 'activateTab', id: it.tabId, replaceBlank: true } : { cmd: 'navigate', input: it.input };
      return '<div class="sr' + (i === sel ? ' sel' : '') + '" role="option" ' + actAttr(command, false, 'data-down') + '>' +
        icon(Object.prototype.hasOwnProperty.call(SUGGEST_ICONS, kind) ? SUGGEST_ICONS[kind] : 'globe', 'sr-icon') +
        span('sr-title', it.title) +
        (str(it.detail) ? span('sr-detail', it.detail) : '') +
        (tab ? span('sr-tab', 'Chuyển tab') : '') +
        '</div>';
    }).join('');
  }

  // -- site: the page's connection and its shields

  const SITE_LEVELS = {
    internal: ['Trang của Orvel', 'Trang nội bộ an toàn, không kết nối mạng.', 'shieldCheck'],
    secure: ['Kết nối an toàn', 'Dữ liệu giữa bạn và trang này được mã hoá bằng HTTPS với chứng chỉ hợp lệ.', 'lock'],
    warning: ['Kết nối chưa hoàn toàn an toàn', 'Trang dùng HTTPS nhưng có nội dung không mã hoá hoặc mật mã yếu.', 'warning'],
    insecure: ['Kết nối không an toàn', 'Trang dùng HTTP thường. Đừng nhập mật khẩu hoặc thông tin thẻ tại đây.', 'unlock'],
    dangerous: ['Trang nguy hiểm', 'Chứng chỉ bảo mật không hợp lệ. Kẻ gian có thể đang chặn kết nối.', 'danger'],
    local: ['Tệp cục bộ', 'Tệp này được mở từ máy tính của bạn.', 'file'],
    unknown: ['Thông tin trang', 'Chưa xác định được trạng thái bảo mật.', 'info'],
  };

  function dateText(seconds) {
    const s = num(seconds);
    if (!(s > 0)) return '—';
    const t = new Date(s * 1000);
    const two = (n) => String(n).padStart(2, '0');
    return two(t.getDate()) + '/' + two(t.getMonth() + 1) + '/' + t.getFullYear();
  }

  function renderSite(d) {
    const sec = obj(d.security);
    let level = d.internal ? 'internal' : str(sec.level) || 'unknown';
    if (!Object.prototype.hasOwnProperty.call(SITE_LEVELS, level)) level = 'unknown';
    const [title, defaultText, iconName] = SITE_LEVELS[level];
    const text = level === 'dangerous' && str(sec.certError) ? 'Chứng chỉ có vấn đề: ' + str(sec.certError) + '.' : defaultText;
    let out = div('st-head st-' + level, div('pn-icon', icon(iconName)) +
      div('pn-text', div('pn-title', esc(title)) + div('pn-sub', esc(text))));
    if (str(sec.subject) || str(sec.protocol)) {
      const cell = (label, value) => '<tr><th>' + esc(label) + '</th><td>' + esc(str(value) || '—') + '</td></tr>';
      out += '<table class="st-cert">' +
        cell('Cấp cho', sec.subject) + cell('Cấp bởi', sec.issuer) + cell('Hết hạn', dateText(sec.validTo)) +
        cell('Giao thức', [str(sec.protocol), str(sec.cipher)].filter(Boolean).join(' · ')) +
        cell('Trao đổi khoá', sec.keyExchange) + '</table>';
    }
    const host = str(d.host);
    if (!d.internal && host && /^https?:/i.test(str(d.url))) {
      const up = d.shieldsUp !== false;
      out += sep +
        actionRow('Tuỳ chỉnh giao diện trang', { cmd: 'openBoost' }, {
          icon: 'palette',
          sub: d.boosted ? 'Đang dùng phông chữ, màu sắc hoặc CSS riêng' : 'Phông chữ, màu sắc, CSS riêng cho trang này',
        }) +
        actionRow('Lá chắn Orvel', { cmd: 'toggleShield', host }, {
          icon: up ? 'shieldCheck' : 'shieldOff', switchOn: up,
          sub: up ? 'Đang chặn quảng cáo, trình theo dõi, cookie bên thứ ba' : 'Đã tắt cho trang này',
        }) +
        div('stats', div('stat', span('stat-n', viNum(d.blocked)) + span('stat-l', 'Quảng cáo & theo dõi đã chặn')) +
          div('stat', span('stat-n', viNum(d.cookies)) + span('stat-l', 'Cookie bên thứ ba đã chặn'))) +
        actionRow('Ẩn phần tử gây phiền…', { cmd: 'zapStart' }, { icon: 'eraser' }) +
        (num(d.hidden) > 0 ? actionRow('Hiện lại ' + viNum(d.hidden) + ' phần tử đã ẩn', { cmd: 'zapReset', host }, { icon: 'eye' }) : '') +
        buttons(button('Xoá cookie & dữ liệu trang', { cmd: 'clearSiteData', id: d.tabId }, { icon: 'cookie' }));
    }
    return out + sep + newTabRow('Cài đặt quyền riêng tư', 'orvel://settings#privacy', 'gear');
  }

  // -- bookmarks: a folder of the bookmarks bar, browsed in place

  const BOOKMARKS_SHOWN = 300;

  function bookmarkFolder(d) {
    return BM.stack.length ? BM.stack[BM.stack.length - 1] : { title: str(d.title), items: list(d.items) };
  }

  const isFolder = (it) => Array.isArray(it.children);

  function renderBookmarks(d) {
    const folder = bookmarkFolder(d);
    let out = BM.stack.length
      ? '<div class="mi bm-back" role="menuitem" data-bm="back"><span class="mi-lead">' + icon('chevronLeft') +
        '</span><span class="mi-label"><b>' + esc(folder.title) + '</b></span></div>'
      : '<div class="mh">' + esc(folder.title) + '</div>';
    const entries = folder.items.slice(0, BOOKMARKS_SHOWN);
    if (!entries.length) out += div('pn-empty', 'Thư mục trống');
    entries.forEach((raw, i) => {
      const it = obj(raw);
      if (isFolder(it)) {
        out += '<div class="mi bm-folder" role="menuitem" data-bm="' + i + '"><span class="mi-lead">' + icon('folder') +
          '</span><span class="mi-label">' + esc(it.title) + '</span><span class="mi-hint">' + it.children.length +
          '</span>' + icon('chevronRight', 'bm-chev') + '</div>';
      } else {
        const host = bareHost(hostOf(it.url));
        out += '<div class="mi bm-link" role="menuitem" data-bm="' + i + '"><span class="mi-lead">' +
          '<img class="bm-icon" src="/site-icon/' + esc(encodeURIComponent(host)) + '" alt=""></span>' +
          '<span class="mi-label">' + esc(str(it.title) || host) + '</span></div>';
      }
    });
    return out + sep + newTabRow('Quản lý dấu trang', 'orvel://bookmarks', 'bookmark');
  }

  function bindBookmarks(r) {
    for (const row of r.querySelectorAll('[data-bm]')) {
      bindOnce(row, 'bm', 'click', (e) => {
        const which = row.getAttribute('data-bm');
        if (which === 'back') {
          BM.stack.pop();
          render();
          return;
        }
        const folder = bookmarkFolder(obj(DATA));
        const it = obj(folder.items[Number(which)]);
        if (isFolder(it)) {
          BM.stack.push({ title: str(it.title), items: it.children });
          render();
        } else if (e.ctrlKey || e.metaKey) {
          userAction({ cmd: 'newTab', url: str(it.url), background: true }, true);
        } else {
          userAction({ cmd: 'openUrl', url: str(it.url) }, false);
        }
      });
    }
    guardImages('.bm-icon', (img) => {
      const tpl = document.createElement('template');
      tpl.innerHTML = icon('globe');
      img.replaceWith(tpl.content);
    });
  }

  // -- downloads: this run's downloads. A running download here can only
  // be cancelled: there is no pausing.

  const DOWNLOADS_SHOWN = 12;

  function timeLeft(total, received, speed) {
    const s = (total - received) / speed;
    if (!(s > 0) || !Number.isFinite(s)) return '';
    if (s < 60) return 'còn ' + Math.max(1, Math.round(s)) + ' giây';
    if (s < 3600) return 'còn ' + Math.round(s / 60) + ' phút';
    return 'còn ' + Math.floor(s / 3600) + ' giờ ' + Math.round((s % 3600) / 60) + ' phút';
  }

  function downloadStatus(it) {
    const received = num(it.received);
    const total = num(it.total);
    const speed = num(it.speed);
    switch (str(it.state)) {
      case 'progress': {
        if (total > 0 && received >= total) return sizeText(total) + ' · đang hoàn tất…';
        const parts = [total > 0 ? sizeText(received) + ' / ' + sizeText(total) : sizeText(received)];
        if (speed > 0) {
          parts.push(sizeText(speed) + '/giây');
          if (total > 0) parts.push(timeLeft(total, received, speed));
        } else {
          parts.push(total > 0 ? Math.floor((received / total) * 100) + '%' : 'đang tải…');
        }
        return parts.filter(Boolean).join(' · ');
      }
      case 'done':
        return sizeText(total || received) + ' · Xong';
      case 'cancelled':
        return 'Đã huỷ';
      default:
        return str(it.error) || 'Không tải được';
    }
  }

  function renderDownloads(d) {
    const items = list(d.items).map(obj);
    const inFlight = (it) => it.state === 'progress';
    let out = div('dl-head', span('pn-title', 'Tải xuống') +
      button('', { cmd: 'downloadsMenu', action: 'folder' }, { icon: 'folder', cls: 'ib', title: 'Mở thư mục Tải xuống' }) +
      (items.some((it) => !inFlight(it))
        ? button('', { cmd: 'downloadsMenu', action: 'clear' }, { icon: 'eraser', cls: 'ib', keep: true,
          title: 'Dọn các mục đã xong khỏi bảng này (vẫn còn trong trang Tải xuống)' })
        : ''));
    if (!items.length) out += div('pn-empty', 'Chưa có tệp nào được tải từ lúc mở Orvel');
    for (const it of items.slice(0, DOWNLOADS_SHOWN)) {
      const id = it.id;
      const name = str(it.file);
      const ext = /\.([A-Za-z0-9]{1,5})$/.exec(name);
      const run = (label, action, keep) => button(label, { cmd: 'downloadAction', id, action }, { keep });
      const state = str(it.state);
      const text = div('dl-name', esc(name)) + div('dl-status', esc(downloadStatus(it)));
      let bar = '';
      if (state === 'progress') {
        const total = num(it.total);
        bar = total > 0
          ? div('dl-bar', '<span style="width:' + Math.min(100, Math.floor((num(it.received) / total) * 100)) + '%"></span>')
          : div('dl-bar moving', '<span></span>');
      }
      let actions;
      if (inFlight(it)) actions = run('Huỷ', 'cancel', true);
      else if (state === 'done') actions = run('Hiện trong thư mục', 'show', false);
      else actions = run('Thử lại', 'retry', false) + run('Xoá khỏi danh sách', 'remove', true);
      out += div('dl-item dl-' + (state || 'failed'),
        span('dl-badge', ext ? ext[1].toUpperCase() : 'TỆP') +
        (state === 'done' ? div('dl-text', text, act({ cmd: 'downloadAction', id, action: 'open' })) : div('dl-text', text)) +
        bar + div('dl-actions', actions));
    }
    return out + sep + actionRow('Tất cả tệp đã tải', { cmd: 'downloadsMenu', action: 'page' }, { icon: 'download', hint: 'Ctrl+J' });
  }

  // -- popups: the pop-up windows the page was not allowed to open

  function shortAddress(url) {
    const text = str(url);
    let u;
    try {
      u = new URL(text);
    } catch (e) {
      return text;
    }
    const path = u.pathname + u.search;
    return bareHost(u.host) + (path.length > 32 ? path.slice(0, 32) + '…' : path);
  }

  function renderPopups(d) {
    const host = str(d.host);
    const urls = list(d.urls);
    return head('Đã chặn cửa sổ bật lên', urls.length + ' cửa sổ quảng cáo hoặc tự bật trên ' + (host || 'trang này'),
      div('pn-icon', icon('popup'))) +
      urls.map((url) => div('pp-row', span('pp-url', shortAddress(url)) +
        button('Mở', { cmd: 'openBlockedPopup', url: str(url) }))).join('') +
      (host ? sep + actionRow('Luôn cho phép trên ' + host, { cmd: 'allowPopups', host, allow: !d.allowed },
        { keep: true, switchOn: !!d.allowed, sub: 'Không chặn cửa sổ bật lên của trang này nữa' }) : '');
  }

  // -- held: downloads a page started by itself, waiting for the user

  function renderHeld(d) {
    const site = str(d.site);
    const answer = (allow) => ({ cmd: 'answerDownloads', id: d.id, allow });
    return head('Trang này muốn tải xuống nhiều tệp', site || 'Trang này', div('pn-icon', icon('download'))) +
      note('Trang đã tự tải xuống một tệp và muốn tải thêm nhiều tệp nữa mà bạn không bấm vào. ' +
        'Các tệp này đang chờ và chưa được lưu; chỉ cho phép nếu bạn tin trang này. ' +
        'Lựa chọn được giữ cho trang này đến khi bạn đóng Orvel.') +
      buttons(button('Chặn', answer(false)) + button('Cho phép', answer(true), { primary: true }));
  }

  // -- hung: a page that stopped answering

  function renderHung(d) {
    const id = d.id;
    const name = str(d.title) || 'Trang này';
    const taskManager = actionRow('Mở trình quản lý tác vụ', { cmd: 'shortcut', name: 'taskManager' }, { icon: 'activity', hint: 'Shift+Esc' });
    if (d.state === 'stopped') {
      return head('Trang đã dừng', name, div('pn-icon', icon('stopCircle'))) +
        note((d.byOrvel ? 'Trang này đã làm cửa sổ Orvel bị đứng nên Orvel tự dừng nó để bạn dùng tiếp.' : 'Trang này không còn chạy.') +
          ' Các thẻ khác không bị ảnh hưởng; bạn có thể tải lại bất cứ lúc nào.') +
        buttons(button('Đóng thẻ', { cmd: 'closeTab', id }) + button('Tải lại', { cmd: 'reloadTab', id }, { primary: true })) +
        sep + taskManager;
    }
    return head('Trang không phản hồi', name, div('pn-icon', icon('warning'))) +
      note('Trang này đang quá bận hoặc đã treo. Các thẻ khác và Orvel vẫn hoạt động bình thường — bạn có thể chờ thêm, hoặc dừng trang.') +
      buttons(button('Chờ thêm', { cmd: 'popupClose' }) + button('Dừng trang', { cmd: 'stopTab', id }, { primary: true }) +
        button('Dừng và tải lại', { cmd: 'stopTab', id, reload: true })) +
      sep + actionRow('Đóng thẻ này', { cmd: 'closeTab', id }, { icon: 'close' }) + taskManager;
  }

  // -- unsaved: stored data the browser could not write

  function renderUnsaved(d) {
    const items = Array.isArray(d.items) ? d.items.filter((u) => u && typeof u === 'object') : [];
    return head('Orvel chưa lưu được dữ liệu', 'Orvel vẫn đang thử lưu lại', div('pn-icon', icon('warning'))) +
      items.map((u) => {
        const line = str(u.data) + ': ' + str(u.cause);
        return div('pn-note us-line', esc(line.charAt(0).toUpperCase() + line.slice(1)));
      }).join('') +
      note('Hãy giải phóng ổ đĩa hoặc cho phép ghi vào thư mục dữ liệu. Nếu thoát Orvel lúc này, các thay đổi chưa lưu sẽ mất.') +
      buttons(button('Đã hiểu', { cmd: 'popupClose' }, { primary: true }));
  }

  // -- limit: a site's daily time limit

  function minutesText(m) {
    if (m < 60) return m + ' phút';
    return Math.floor(m / 60) + ' giờ' + (m % 60 ? ' ' + (m % 60) + ' phút' : '');
  }

  function renderLimit(d) {
    const l = obj(d.limit);
    const state = str(l.state);
    const used = Math.max(0, num(l.used));
    const allowed = Math.max(0, num(l.allowed));
    const host = str(l.host);
    const over = state === 'over';
    const pct = allowed > 0 ? Math.min(100, Math.round((used / allowed) * 100)) : 100;
    const minutes = window.OrvelLimitMinutes.figures(used, allowed);
    const left = minutesText(minutes.left);
    const status = state === 'skipped' ? 'Hôm nay không tính giới hạn' : over ? 'Đã hết thời gian hôm nay'
      : state === 'warning' ? 'Sắp hết — còn ' + left : 'Còn ' + left;
    const usage = minutesText(minutes.used) + ' / ' + minutesText(minutes.allowed);
    const extend = (label, action) => button(label, { cmd: 'limitAction', action, host }, { keep: true });
    return head(over ? 'Hết thời gian hôm nay' : 'Giới hạn thời gian', undefined, div('pn-icon', icon('clock'))) +
      div('lm-usage lm-' + (state || 'within'),
        div('lm-used', esc(usage + ' hôm nay')) +
        div('lm-bar', '<span style="width:' + pct + '%"></span>', 'title="' + esc('Đã dùng ' + minutesText(minutes.used) + ' trong ' + minutesText(minutes.allowed) + ' hôm nay') + '"') +
        div('lm-status', esc(status))) +
      (over ? note('Trang này đang được che lại. Nếu thật sự cần, bạn có thể thêm ít phút; còn không thì hẹn mai.') : '') +
      (state !== 'skipped'
        ? buttons(extend('Thêm 5 phút', 'extend5') + extend('Thêm 15 phút', 'extend15')) +
          actionRow('Bỏ qua giới hạn hôm nay', { cmd: 'limitAction', action: 'skip', host }, { keep: true, icon: 'clock' })
        : '') +
      sep + newTabRow('Cài đặt giới hạn thời gian', 'orvel://settings#limits', 'gear');
  }

  const dropImage = (block) => (img) => {
    const holder = block ? img.closest(block) : img;
    if (holder) holder.remove();
  };

  // ---- panels: page media, crash restore, updates, extensions, shield,
  // now playing, profiles, spaces and groups ----

  // Their helpers stay inside this scope; the renderers and the steps that
  // run after them come out in PANELS.
  const PANELS = (() => {
    const list = (value) => (Array.isArray(value) ? value : []);
    const rec = (value) => (value && typeof value === 'object' ? value : {});
    const text = (value) => (value === null || value === undefined ? '' : String(value));

    // A number the Vietnamese way: "." between thousands, "," before at most
    // `decimals` decimals (trailing zeros dropped).
    function viNum(value, decimals) {
      const n = Number(value);
      if (!Number.isFinite(n)) return '0';
      const factor = Math.pow(10, decimals || 0);
      const rounded = Math.round(Math.abs(n) * factor) / factor;
      const whole = Math.floor(rounded);
      const frac = Math.round((rounded - whole) * factor);
      let out = String(whole).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
      if (frac > 0) out += ',' + String(frac).padStart(decimals, '0').replace(/0+$/, '');
      return (n < 0 && rounded > 0 ? '-' : '') + out;
    }

    // Seconds as m:ss, or h:mm:ss from an hour on.
    function clock(seconds) {
      const s = Math.max(0, Math.floor(Number(seconds) || 0));
      const h = Math.floor(s / 3600);
      const m = Math.floor((s % 3600) / 60);
      const ss = String(s % 60).padStart(2, '0');
      return h > 0 ? h + ':' + String(m).padStart(2, '0') + ':' + ss : m + ':' + ss;
    }

    const openInTab = (url) => ({ cmd: 'openUrl', url, newTab: true });
    const row = (label, command, more) => menuItem(Object.assign({ label, act: command }, more || {}));
    const note = (value) => '<div class="pn-note">' + esc(value) + '</div>';
    const head = (title, sub) =>
      '<div class="pn-head"><div class="pn-title">' + esc(title) + '</div>' +
      (sub !== undefined ? '<div class="pn-sub">' + esc(sub) + '</div>' : '') + '</div>';
    const button = (label, command, keep, primary) =>
      '<button class="pn-btn' + (primary ? ' primary' : '') + '" ' + act(command, keep) + '>' + esc(label) + '</button>';
    const buttons = (...parts) => '<div class="pn-btns">' + parts.join('') + '</div>';
    const bar = (pct) =>
      '<div class="pn-bar"><span style="width:' + Math.max(0, Math.min(100, Math.round(pct))) + '%"></span></div>';

    function sendAction(command, keep) {
      send({ cmd: 'popupAction', action: command, keepOpen: !!keep });
    }

    // Whether `el` came in with the renderer's content (fill and patch mark
    // the top-level children they put in), not from another script.
    function fromRenderer(el) {
      let top = el;
      while (top && top.parentNode !== root) top = top.parentNode;
      return !!top && typeof top.__src === 'string';
    }

    // Binds `bind(el)` once per element of the content matching `selector`.
    const BOUND = new WeakSet();
    function bindOnce(selector, bind) {
      const el = root.querySelector(selector);
      if (!el || BOUND.has(el) || !fromRenderer(el)) return null;
      BOUND.add(el);
      bind(el);
      return el;
    }

    function renderMediaDl(d) {
      const files = list(d.files).map(rec);
      return head('Tệp trang đang phát') +
        files.map((f) => {
          const variants = list(f.variants).map(rec);
          let line = f.kind === 'audio' ? 'Âm thanh' : 'Video';
          if (Number(f.duration) > 0) line += ' · ' + clock(f.duration);
          if (variants.length > 1) line += ' · ' + variants.length + ' chất lượng';
          else if (variants.length === 1 && text(variants[0].label)) line += ' · ' + text(variants[0].label);
          const get = (url) => ({ cmd: 'downloadMedia', tab: d.tab, url });
          const actions = variants.length > 1
            ? variants.map((v, i) => button(text(v.label) || 'Bản ' + (i + 1), get(v.url), false, i === 0)).join('')
            : button('Tải về', get(f.url || (variants[0] && variants[0].url)), false, true);
          return '<div class="md-file">' +
            '<span class="md-icon">' + icon(f.kind === 'audio' ? 'music' : 'play') + '</span>' +
            '<div class="md-body"><div class="md-name">' + esc(f.name) + '</div>' +
            '<div class="md-line">' + esc(line) + '</div>' + buttons(actions) + '</div></div>';
        }).join('') +
        note('Chỉ tải được tệp trang phát trực tiếp; các dịch vụ phát trực tuyến như YouTube, Netflix, Spotify không có ở đây. Hãy chỉ lưu nội dung bạn được phép.');
    }

    function renderRestore(d) {
      const n = Array.isArray(d.tabs) ? d.tabs.length : Math.max(0, Math.floor(Number(d.tabs) || 0));
      return head('Orvel đã bị đóng đột ngột', 'Có thể do lỗi, mất điện hoặc tắt máy ngang.') +
        note(n + ' tab của lần trước chưa được mở lại. Khôi phục để mở lại chúng (trang chỉ tải khi bạn bấm vào tab).') +
        buttons(button('Để sau', { cmd: 'popupClose' }), button('Khôi phục ' + n + ' tab', { cmd: 'restoreCrashedSession' }, false, true));
    }

    // The release notes: bullets stripped, blank lines dropped, five shown.
    function updateNotes(notes) {
      const lines = text(notes).split(/\r?\n/).map((l) => l.trim().replace(/^[-•*]\s*/, '').trim()).filter((l) => l);
      if (!lines.length) return '';
      return '<ul class="up-notes">' + lines.slice(0, 5).map((l) => '<li>' + esc(l) + '</li>').join('') +
        (lines.length > 5 ? '<li class="up-more">' + esc('và ' + (lines.length - 5) + ' thay đổi khác') + '</li>' : '') +
        '</ul>';
    }

    function renderUpdate(d) {
      const u = rec(d.update);
      const version = text(u.version);
      const later = button(d.snoozed ? 'Đóng' : 'Để sau', { cmd: 'updateSnooze' });
      const current = '<div class="up-current">' + esc('Bạn đang dùng ' + text(u.current)) + '</div>';
      if (u.phase === 'downloading') {
        const received = Number(u.received) || 0;
        const total = Number(u.total) || 0;
        const pct = total > 0 ? Math.min(100, Math.round((received / total) * 100)) : 0;
        const mb = (bytes) => viNum(bytes / 1048576, 1);
        return head('Đang tải Orvel ' + version) +
          '<div class="up-progress">' + esc(total > 0 ? mb(received) + ' / ' + mb(total) + ' MB · ' + pct + '%' : 'Đang bắt đầu…') +
          '</div>' + bar(pct) +
          note('Orvel chỉ báo khi có bản mới, không tự cài bản nào — bạn cứ duyệt web bình thường.') + current + buttons(later);
      }
      if (u.phase === 'available') {
        return head('Đã có Orvel ' + version) + updateNotes(u.notes) +
          note(u.manual
            ? 'Orvel không tự tải hay cài bản mới. Bạn có thể tải bản mới từ trang phát hành.'
            : 'Tự động cập nhật đang tắt nên Orvel chưa tải gì. Tải về mất chừng một phút và không làm gián đoạn việc duyệt web.') +
          current +
          buttons(later, u.manual
            ? button('Mở trang tải về', { cmd: 'updateDownloadPage' }, false, true)
            : button('Tải và cài đặt', { cmd: 'checkUpdate' }, true, true));
      }
      return head('Orvel ' + version + ' đã sẵn sàng') + updateNotes(u.notes) +
        note('Bản mới đã được cài trong nền. Khởi động lại là dùng được ngay, các thẻ đang mở sẽ được mở lại. Chưa tiện thì cứ dùng tiếp — lần mở Orvel tới sẽ là bản mới.') +
        current + buttons(later, button('Khởi động lại', { cmd: 'restart' }, false, true));
    }

    const manageExtensions = () => row('Quản lý tiện ích', openInTab('orvel://settings#extensions'), { icon: 'gear' });

    function renderExtInstall(d) {
      const ext = rec(d.ext);
      const name = text(ext.name);
      if (d.result && typeof d.result === 'object') {
        return d.result.ok
          ? head('Đã thêm vào Orvel', text(d.result.text)) +
            note('WebKitGTK không chạy được tiện ích: tiện ích này được lưu và liệt kê, nhưng không hoạt động trên trang.') + manageExtensions()
          : head('Chưa cài được tiện ích', text(d.result.text));
      }
      if (ext.installed) return head('Đã có trong Orvel', name || 'Tiện ích này') + manageExtensions();
      if (ext.busy) return head('Đang tải và cài…', name);
      return head('Thêm tiện ích vào Orvel?', name || 'Tiện ích từ Chrome Web Store') +
        note('Tiện ích có thể đọc và thay đổi nội dung các trang bạn mở. Chỉ cài tiện ích bạn tin tưởng.') +
        buttons(button('Huỷ', { cmd: 'popupClose' }), button('Thêm vào Orvel', { cmd: 'extInstallStore', input: d.url }, false, true));
    }

    function renderExtensions(d) {
      const items = list(d.items).map(rec);
      return '<div class="mh">Tiện ích</div>' +
        (items.length ? items.map((x) => {
          const usable = !!(x.hasPopup || x.hasOptions);
          const picture = x.icon ? '<img class="ex-icon" src="' + esc(x.icon) + '" alt="">' : icon('puzzle');
          const attrs = usable
            ? ' title="Mở bảng điều khiển của tiện ích" ' + act({ cmd: 'extOpen', dir: x.dir, page: x.hasPopup ? 'popup' : 'options' })
            : ' title="Tiện ích này không có bảng điều khiển" aria-disabled="true"';
          const options = x.hasPopup && x.hasOptions
            ? '<button class="zb ex-opt" title="Tuỳ chọn" aria-label="Tuỳ chọn" ' + act({ cmd: 'extOpen', dir: x.dir, page: 'options' }) +
              '>' + icon('gear') + '</button>'
            : '';
          return '<div class="mi ex' + (usable ? '' : ' disabled') + '" role="menuitem"' + attrs + '>' +
            '<span class="mi-lead">' + picture + '</span><span class="mi-label">' + esc(x.name) + '</span>' + options + '</div>';
        }).join('') : note('Chưa có tiện ích nào đang bật.')) +
        '<div class="msep" role="separator"></div>' + manageExtensions() +
        row('Thêm từ Chrome Web Store', openInTab('https://chromewebstore.google.com/category/extensions'), { icon: 'plus' });
    }

    // A broken extension picture becomes the puzzle icon.
    function guardExtensionIcons(r) {
      for (const img of r.querySelectorAll('img.ex-icon')) {
        if (img.__guarded) continue;
        img.__guarded = true;
        img.addEventListener('error', () => img.replaceWith(document.createRange().createContextualFragment(icon('puzzle'))), { once: true });
      }
    }

    function renderShield(d) {
      const web = !!d.web;
      let title;
      let sub;
      let hint;
      const on = !!d.global && d.site !== false;
      if (!d.global) {
        title = 'Chặn quảng cáo đang tắt';
        sub = 'Quảng cáo và trình theo dõi được hiển thị trên mọi trang.';
        hint = 'Bấm để bật lại';
      } else if (!on) {
        title = 'Đã tắt cho trang này';
        sub = text(d.host) + ' được hiển thị quảng cáo.';
        hint = 'Bấm để bật lại cho trang này';
      } else {
        title = 'Chặn quảng cáo đang bật';
        sub = web ? text(d.host) : 'Quảng cáo, trình theo dõi và cookie bên thứ ba bị chặn.';
        hint = 'Bấm để tắt';
      }
      const stat = (n, label) => '<div class="sh-stat"><b>' + viNum(n, 0) + '</b><span>' + label + '</span></div>';
      return '<div class="sh-top' + (on ? ' on' : '') + '">' + icon(on ? 'shieldCheck' : 'shieldOff') + head(title, sub) + '</div>' +
        (web && on ? '<div class="stats">' + stat(d.ads, 'Quảng cáo &amp; theo dõi') + stat(d.cookies, 'Cookie bên thứ ba') + '</div>' : '') +
        '<div class="sh-total"><span>Tổng đã chặn</span><span>' + viNum(d.totalAds, 0) + ' quảng cáo</span><span>' +
        viNum(d.totalCookies, 0) + ' cookie</span></div>' +
        '<div class="sh-hint"><span>' + hint + '</span>' + (web ? '<span>Chuột phải: tuỳ chọn trang</span>' : '') + '</div>';
    }

    // Every player card sits in a slot of its own, in the order of `sources`,
    // so a seek finds its player from the payload rather than the page.
    function renderMedia(d) {
      const sources = list(d.sources);
      const np = window.OrvelNP;
      const attr = (command) => act(command, !(command && command.action === 'focus'));
      return (sources.length
        ? sources.map((m) => '<div class="np-slot">' + (np ? np.card(m, attr) : '') + '</div>').join('')
        : '<div class="pn-empty">' + head('Chưa có gì đang phát',
          'Mở nhạc hoặc video ở một thẻ — nút điều khiển sẽ hiện ở đây, dù bạn đang xem thẻ nào.') + '</div>') +
        row(d.mini ? 'Đóng trình phát nổi' : 'Mở trình phát nổi', { cmd: 'miniPlayer', action: 'toggle' },
          { icon: 'popup', hint: 'luôn ở trên' }) +
        note(d.youtubeBackground ? 'YouTube vẫn phát khi bạn chuyển tab hoặc thu nhỏ cửa sổ'
          : 'Phát YouTube trong nền đang tắt (Cài đặt › Đa phương tiện)');
    }

    let npTimer = 0;
    function afterMedia(r) {
      if (window.OrvelNP) window.OrvelNP.guardImages(r);
      if (npTimer) return;
      npTimer = setInterval(() => {
        if (KIND !== 'media') {
          clearInterval(npTimer);
          npTimer = 0;
        } else if (window.OrvelNP) {
          window.OrvelNP.tick(root);
        }
      }, 500);
    }

    root.addEventListener('click', (e) => {
      if (!e.isTrusted || KIND !== 'media' || !window.OrvelNP) return;
      const barEl = e.target.closest && e.target.closest('.np-bar');
      const slot = barEl && barEl.closest('.np-slot');
      if (!slot || slot.parentNode !== root || typeof slot.__src !== 'string') return;
      const slots = Array.from(root.querySelectorAll(':scope > .np-slot')).filter((el) => typeof el.__src === 'string');
      const index = slots.indexOf(slot);
      const source = rec(list(rec(DATA).sources)[index]);
      const value = window.OrvelNP.seekAt(barEl, e);
      if (value === null || value === undefined || !Number.isFinite(Number(value)) || source.id === undefined) return;
      sendAction({ cmd: 'media', action: 'seek', id: source.id, value: Number(value) }, true);
    });

    const initial = (name) => {
      const first = Array.from(text(name).trim())[0];
      return first ? first.toUpperCase() : '?';
    };
    const letterDot = (name, colour) =>
      '<span class="pf-dot" style="background:' + color(colour) + '">' + esc(initial(name)) + '</span>';

    function renderProfiles(d) {
      const switching = d.mode === 'switch';
      const count = (n) => {
        n = Math.max(0, Math.floor(Number(n) || 0));
        return switching && n === 0 ? 'chưa mở tab' : n + ' tab';
      };
      const profileRow = (lead, name, extra, n, current, command) =>
        '<div class="mi pf' + (current ? ' checked' : '') + '" role="menuitem" ' + act(command) + '>' + lead +
        '<span class="mi-label">' + esc(name) + '</span>' + extra + '<span class="mi-hint">' + esc(count(n)) + '</span>' +
        (current ? icon('check', 'mi-check') : '') + '</div>';
      const rows = list(d.profiles).map(rec).map((p) => {
        let extra = '';
        if (switching) {
          const unread = Math.floor(Number(p.unread) || 0);
          if (unread > 0) {
            extra += '<span class="pf-badge" title="' + esc(unread + ' thông báo chưa đọc') + '">' +
              (unread > 99 ? '99+' : unread) + '</span>';
          }
          if (p.sound) extra += '<span class="pf-sound" title="Đang phát âm thanh">' + icon('volume') + '</span>';
        }
        return profileRow(letterDot(p.name, p.color), text(p.name), extra, p.count, !!p.current,
          switching ? { cmd: 'switchSpace', profile: p.id } : { cmd: 'newTab', profile: p.id });
      });
      const privateRow = profileRow('<span class="pf-dot" style="background:#1B2129">' + icon('incognito') + '</span>',
        'Ẩn danh', '', d.incognitoCount, !!d.incognito,
        switching ? { cmd: 'switchSpace', incognito: true } : { cmd: 'newTab', incognito: true });
      return '<div class="mh">' + (switching ? 'Chuyển hồ sơ' : 'Mở tab mới trong') + '</div>' + rows.join('') + privateRow +
        '<div class="pn-form"><input id="pf-name" type="text" maxlength="40" placeholder="Tên hồ sơ mới…" autocomplete="off">' +
        '<button id="pf-add" class="pn-btn">Tạo</button></div>' +
        row('Quản lý hồ sơ', openInTab('orvel://settings#profiles'), { icon: 'users' });
    }

    function bindProfiles() {
      const field = bindOnce('#pf-name', () => {});
      if (!field) return;
      const create = (e) => {
        if (!e.isTrusted) return;
        const name = field.value.trim();
        if (name) sendAction({ cmd: 'createProfile', name });
      };
      field.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') create(e);
      });
      const add = field.parentNode.querySelector('#pf-add');
      if (add) add.addEventListener('click', create);
    }

    const swatches = (colors, marked, command) =>
      '<div class="sw-row">' + list(colors).map((c) =>
        '<button class="sw' + (marked(c) ? ' on' : '') + '" title="' + esc(c) + '" style="background:' + color(c) + '" ' +
        act(command(c), true) + '></button>').join('') + '</div>';
    const nameField = (id, value, placeholder) =>
      '<div class="pn-form"><input id="' + id + '" type="text" maxlength="32" placeholder="' + placeholder + '" value="' +
      esc(value) + '" autocomplete="off"></div>';

    function renderSpace(d) {
      const s = d.space && typeof d.space === 'object' ? d.space : null;
      if (!s) return note('Space không còn tồn tại');
      const own = text(s.color).toLowerCase();
      return nameField('sp-name', text(s.name), 'Tên space…') +
        swatches(d.colors, (c) => typeof c === 'string' && c.toLowerCase() === own,
          (c) => ({ cmd: 'spaceUpdate', profile: s.profile, id: s.id, color: c })) +
        row('Mở space này', { cmd: 'spaceGo', profile: s.profile, id: s.id },
          { icon: 'layers', hint: Math.max(0, Math.floor(Number(d.count) || 0)) + ' tab' }) +
        (d.own ? note('Space chính của hồ sơ — đổi tên được, không xoá được.')
          : row('Xoá space', { cmd: 'spaceDelete', profile: s.profile, id: s.id },
            { icon: 'trash', danger: true, hint: 'tab về “' + text(d.ownName) + '”' }));
    }

    function renderGroup(d) {
      const g = d.group && typeof d.group === 'object' ? d.group : null;
      if (!g) return note('Nhóm không còn tồn tại');
      return nameField('g-name', text(g.name), 'Đặt tên nhóm…') +
        swatches(d.colors, (c) => c === g.color, (c) => ({ cmd: 'updateGroup', id: g.id, color: c })) +
        row('Tab mới', { cmd: 'newTab' }, { icon: 'plus' }) +
        row(g.collapsed ? 'Mở rộng nhóm' : 'Thu gọn nhóm', { cmd: 'updateGroup', id: g.id, collapsed: !g.collapsed },
          { icon: g.collapsed ? 'chevronDown' : 'chevronRight', hint: Math.max(0, Math.floor(Number(d.count) || 0)) + ' tab' }) +
        row('Bỏ nhóm', { cmd: 'ungroup', id: g.id }, { icon: 'close' }) +
        row('Đóng nhóm', { cmd: 'closeGroup', id: g.id }, { icon: 'trash', danger: true });
    }

    // A name field sends its value on change, and on Enter before closing;
    // `wanted(value, data)` gives the command for a value, or null. The same
    // value is not sent twice (the change that follows an Enter).
    function bindName(selector, wanted, focusNow, selectAll) {
      const field = bindOnce(selector, () => {});
      if (!field) return;
      let sent = null;
      const commit = () => {
        if (!field.isConnected) return;
        const command = wanted(field.value, rec(DATA));
        if (!command || sent === field.value) return;
        sent = field.value;
        sendAction(command, true);
      };
      field.addEventListener('change', (e) => {
        if (e.isTrusted) commit();
      });
      field.addEventListener('keydown', (e) => {
        if (!e.isTrusted || e.key !== 'Enter') return;
        e.preventDefault();
        commit();
        send({ cmd: 'popupClose' });
      });
      if (focusNow) {
        setTimeout(() => {
          if (!field.isConnected) return;
          field.focus();
          if (selectAll) field.select();
        }, 30);
      }
    }

    function bindSpace(r, d) {
      bindName('#sp-name', (value, data) => {
        const s = rec(data.space);
        const name = value.trim();
        return name && name !== text(s.name) ? { cmd: 'spaceUpdate', profile: s.profile, id: s.id, name } : null;
      }, !!d.fresh, true);
    }

    function bindGroup(r, d) {
      bindName('#g-name', (value, data) => {
        const g = rec(data.group);
        return value !== text(g.name) ? { cmd: 'updateGroup', id: g.id, name: value } : null;
      }, !text(rec(d.group).name), false);
    }

    return {
      mediadl: { render: renderMediaDl },
      restore: { render: renderRestore },
      update: { render: renderUpdate },
      extInstall: { render: renderExtInstall },
      extensions: { render: renderExtensions, after: guardExtensionIcons },
      shield: { render: renderShield },
      media: { render: renderMedia, after: afterMedia },
      profiles: { render: renderProfiles, after: bindProfiles },
      space: { render: renderSpace, after: bindSpace },
      group: { render: renderGroup, after: bindGroup },
    };
  })();

  // kind → how it is drawn: `render(data)` gives the HTML of #root from the
  // payload; an optional `after(root, data)` runs after every drawing (to
  // bind form fields once per element, to give images their fallbacks). The
  // other kinds plug in here; a kind without an entry draws an empty popup.
  const KINDS = {
    menu: { render: renderMenu },
    context: { render: renderMenu },
    boost: { render: renderBoost, after: bindBoost },
    link: { render: renderLink, after: () => guardImages('.lk-img img', dropImage('.lk-img')) },
    preview: { render: renderPreview, after: () => guardImages('.pv-pic img', dropImage(null)) },
    suggest: { render: renderSuggest },
    site: { render: renderSite },
    bookmarks: { render: renderBookmarks, after: bindBookmarks },
    downloads: { render: renderDownloads },
    popups: { render: renderPopups },
    hung: { render: renderHung },
    held: { render: renderHeld },
    unsaved: { render: renderUnsaved },
    limit: { render: renderLimit },
    mediadl: PANELS.mediadl,
    restore: PANELS.restore,
    update: PANELS.update,
    extInstall: PANELS.extInstall,
    extensions: PANELS.extensions,
    shield: PANELS.shield,
    media: PANELS.media,
    profiles: PANELS.profiles,
    space: PANELS.space,
    group: PANELS.group,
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
