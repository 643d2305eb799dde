// The messages of the browser: each state replaces the last and the page
// is drawn again from it.
(function () {
  'use strict';

  const { $, F, closeFind, closeSuggest, drawOverview, forgetTyping, hideOverview, menusAfterState, onFindResult,
    onMenuMessage, onPopupEvent, onSuggestions, openFind, openOverview, ov, overviewReady, pointerAfterState, render,
    toggleOverview } = shell;

  let focusAhead = false;

  window.__orvelReceive = function (msg) {
    if (!msg || typeof msg !== 'object') return;
    switch (msg.type) {
      case 'state':
        shell.st = msg;
        // The browser gives the field the keyboard for a new tab before
        // the state that shows the tab: what was typed meanwhile is for it.
        if (focusAhead && shell.omniTyped) shell.focusTab = shell.st.active;
        focusAhead = false;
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
        focusAhead = true;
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
