// The layout of the window: the tab layout and the flags the state sets on
// the page, the room left for web content (told to the browser), and the
// overlays over it.
(function () {
  'use strict';

  const { $, body, isHex, send, setText, settings, show } = shell;

  let lastInsets = '';

  function sendInsets() {
    const r = $('content').getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0 || innerWidth < 200 || innerHeight < 100) return;
    const insets = {
      cmd: 'contentInsets', left: r.left, top: r.top, right: innerWidth - r.right - shell.sideReserve,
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
    const side = (shell.st && shell.st.side) || {};
    const reserve = side.here ? Math.round(Number(side.reserve) || 0) : 0;
    const r = $('content').getBoundingClientRect();
    const resizer = $('sideResizer');
    show(resizer, reserve > 6 && r.width > 0);
    if (reserve > 6) {
      resizer.style.left = innerWidth - insets.right - reserve + 'px';
      resizer.style.top = r.top + 'px';
      resizer.style.height = r.height + 'px';
    }
    const split = (shell.st && shell.st.split) || {};
    const floatOn = !!(shell.st && shell.st.window && shell.st.window.float);
    const splitOn = !!split.shown && !floatOn && !!split.gap;
    body.classList.toggle('split-shown', !!split.shown);
    show($('splitGap'), splitOn);
    show($('splitOutline'), splitOn && split.preview == null);
    if (splitOn) {
      const put = (e, rect) => Object.assign(e.style, { left: rect.x + 'px', top: rect.y + 'px', width: rect.w + 'px', height: rect.h + 'px' });
      put($('splitGap'), split.gap);
      const pane = shell.st.active === split.a ? split.left : split.right;
      if (pane) put($('splitOutline'), pane);
    }
  }

  function applyLayout() {
    const s = settings();
    const w = shell.st.window || {};
    shell.winKind = w.kind || 'normal';
    const onePage = shell.winKind === 'small' || shell.winKind === 'peek';
    const layout = onePage ? 'onepage' : ['vertical', 'unified'].includes(s.tabLayout) ? s.tabLayout : 'horizontal';
    for (const c of ['horizontal', 'vertical', 'unified', 'onepage']) body.classList.toggle(c, c === layout);
    const flags = {
      compact: !!s.compact && !onePage, 'side-collapsed': layout === 'vertical' && !!s.sidebarCollapsed,
      maximized: !!w.maximized, fullscreen: !!w.fullscreen, float: !!w.float, 'no-motion': s.motion === false,
      'bm-shown': !onePage && s.showBookmarksBar === true && !w.fullscreen, wide: innerWidth > 1600,
      private: !!(shell.st.page && shell.st.page.incognito),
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
    setText(toMain, shell.winKind === 'peek' ? 'Mở thành tab' : 'Mở trong cửa sổ chính');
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
    const page = shell.st.page;
    const w = shell.st.window || {};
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

  Object.assign(shell, { applyLayout, moveStripParts, renderAmbient, sendInsets });
})();
