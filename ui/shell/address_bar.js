// The address bar as the state draws it: the address shown, the site
// button, the pills and buttons inside it, and where the one field sits in
// each layout.
(function () {
  'use strict';

  const { $, activeTab, body, brandLogo, el, icon, isInternal, setIcon, setText, setTitle, settings, show, tabIcon,
    tabTitle, uniTab } = shell;

  // The address field: one element, moved between the toolbar and the
  // unified row's address tab.
  const omni = $('omni');

  const SECOND_LEVEL = new Set(['com', 'net', 'org', 'edu', 'gov', 'co', 'ac', 'or', 'ne', 'go', 'gv', 'info', 'biz',
    'name', 'pro', 'int', 'mil', 'health']);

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

  function renderOmni() {
    const page = shell.st.page;
    const tab = activeTab();
    const input = $('omniInput');
    const s = settings();
    const focused = document.activeElement === input;
    if (!shell.omniTyped && (!focused || shell.focusTab !== shell.st.active)) {
      input.value = page ? page.url || '' : '';
      if (focused) input.select();
      shell.focusTab = focused ? shell.st.active : shell.focusTab;
    }
    const omni = $('omni');
    omni.classList.toggle('show-display', !focused && !shell.omniTyped && !!(page && page.url));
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
    show($('heldPill'), !!tab && typeof tab.downloadsHeld === 'string');
    setTitle($('heldPill'), 'Trang này muốn tải xuống nhiều tệp — bấm để chọn');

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
    show($('homeBtn'), s.showHomeButton === true && shell.winKind === 'normal');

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
    if (document.activeElement === $('omniInput') || shell.omniTyped) {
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
    if (unified) uniTab.dataset.id = String(Number(shell.st && shell.st.active));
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

  Object.assign(shell, { isWebPage, placeOmni, renderOmni, sizeUnifiedTab });
})();
