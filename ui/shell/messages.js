// The messages of the browser: a whole state replaces the last, a partial
// one replaces the keys it brings, and the page is drawn again from it.
(function () {
  'use strict';

  const { $, F, closeFind, closeSuggest, drawOverview, forgetTyping, hideOverview, menusAfterState, onFindResult,
    onMenuMessage, onPopupEvent, onSuggestions, openFind, openOverview, ov, overviewReady, pointerAfterState, render,
    toggleOverview } = shell;

  // The tab the browser last gave the field the keyboard for, until a
  // state shows that tab active.
  let focusFor = null;

  // The tab list of a partial state names a tab that is as it was by its
  // id: the page keeps that tab's object, and what was drawn from it.
  function tabsAgain(list) {
    const had = new Map((shell.st.tabs || []).map((t) => [t.id, t]));
    return list.map((t) => (typeof t === 'number' ? had.get(t) : t)).filter((t) => t && typeof t === 'object');
  }

  window.__orvelReceive = function (msg) {
    if (!msg || typeof msg !== 'object') return;
    switch (msg.type) {
      case 'state': {
        // A page that has no state yet waits for the whole one the browser
        // sends once it hears the page is ready.
        if (msg.partial && !shell.st) break;
        const { partial, ...parts } = msg;
        if (partial && Array.isArray(parts.tabs)) parts.tabs = tabsAgain(parts.tabs);
        shell.st = partial ? { ...shell.st, ...parts } : msg;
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
        render(partial ? new Set(Object.keys(parts)) : null);
        pointerAfterState();
        menusAfterState();
        if (ov.open) drawOverview();
        else if (shell.st.overview === true) openOverview(true);
        break;
      }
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
