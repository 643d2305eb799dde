// The keyboard shortcuts of the chrome, read by physical key, and the menus'
// keys, which come from here.
(function () {
  'use strict';

  const { $, bindFind, bindOmni, drawOverview, endDrag, ov, overviewKey, send, toggleOverview } = shell;

  const OWN_POPUP_KEYS = ['suggest', 'preview', 'shield'];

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
    if (shell.popup && !OWN_POPUP_KEYS.includes(shell.popup) && !inOmni) {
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

  function bindInput() {
    document.addEventListener('keydown', onKeyDown, true);
    bindOmni();
    bindFind();
    $('ovSearch').addEventListener('input', () => ov.open && drawOverview());
  }

  Object.assign(shell, { bindInput });
})();
