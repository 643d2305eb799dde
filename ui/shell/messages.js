// The messages of the browser: each state replaces the last and the page
// is drawn again from it.
(function () {
  'use strict';

  const { $, F, closeFind, closeSuggest, drawOverview, forgetTyping, hideOverview, menusAfterState, onFindResult,
    onMenuMessage, onPopupEvent, onSuggestions, openFind, openOverview, ov, overviewReady, pointerAfterState, render,
    toggleOverview } = shell;

  // The tab the browser last gave the field the keyboard for, until a
  // state shows that tab active.
  let focusFor = null;

  window.__orvelReceive = function (msg) {
    if (!msg || typeof msg !== 'object') return;
    switch (msg.type) {
      case 'state':
        shell.st = msg;
        // The browser gives the field the keyboard for a tab (a new one, or
        // the one a key just switched to) before the state that shows the
        // tab: what was typed meanwhile is for it.
        if (focusFor !== null && focusFor === shell.st.active) {
          if (shell.omniTyped) shell.focusTab = focusFor;
          focusFor = null;
        }
        if (shell.focusTab !== null && shell.focusTab !== shell.st.active && shell.omniTyped) {
          forgetTyping();
          closeSuggest();
        }
        if (F.open && shell.st.active !== F.tab) closeFind();
        render();
        pointerAfterState();
        menusAfterState();
        if (ov.open) drawOverview();
        else if (shell.st.overview === true) openOverview(true);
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
        if (focusFor !== null && shell.st && shell.st.active === focusFor) shell.focusTab = focusFor;
        break;
      case 'contentFocused':
        $('omniInput').blur();
        break;
      case 'popupClosed':
        if (!msg.kind || msg.kind === shell.popup) {
          shell.closed = { kind: shell.popup, key: shell.popupKey, at: Date.now() };
          shell.popup = null;
          shell.popupKey = null;
          shell.popupBuilder = null;
          shell.lastData = null;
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
})();
