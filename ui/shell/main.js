// Builds the static chrome, binds its handlers and tells the browser the
// page is ready.
(function () {
  'use strict';

  const { $, activeTab, bind, bindInput, bindMenus, bindPointer, body, fitBookmarks, icon, render, send, sendInsets,
    setIcon, settings } = shell;

  const LINUX = !String(document.documentElement.dataset.os || '').startsWith('win');

  let lastSlow = 0;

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
    bind('uniClose', () => shell.st && shell.st.active != null && send({ cmd: 'closeTab', id: shell.st.active }));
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
    // The chrome is drawn again for its new room: the browser's state
    // need not change with the window's size.
    window.addEventListener('resize', () => {
      body.classList.toggle('wide', innerWidth > 1600);
      if (shell.st) render();
      else sendInsets();
      if (shell.st && body.classList.contains('bm-shown')) fitBookmarks();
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
