// Typing in the address field: what was typed, the completion shown after
// it, and the suggestions the browser answers with.
(function () {
  'use strict';

  const { $, body, openPopup, renderOmni, send, sizeUnifiedTab } = shell;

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

  // Edits of an input method are only stored; its end counts as typing.
  const COMPOSITION_EDIT = /Composition/;

  function longerMatch(full, text) {
    return typeof full === 'string' && full.length > text.length && full.toLowerCase().startsWith(text.toLowerCase());
  }

  function suggestOpen() {
    return shell.popup === 'suggest' && !!sug && sug.items.length > 0;
  }

  function suggestData() {
    sugWidth = Math.round($('omni').getBoundingClientRect().width);
    return { items: sug.items, sel: sug.sel, width: sugWidth };
  }

  function showSuggest() {
    if (shell.popup === 'suggest') {
      send({ cmd: 'popupUpdate', data: suggestData() });
      return;
    }
    openPopup('suggest', $('omni'), suggestData);
  }

  function closeSuggest() {
    sug = null;
    if (shell.popup !== 'suggest') return;
    shell.popup = null;
    shell.popupKey = null;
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
    shell.omniTyped = false;
    typed = '';
    inline = null;
    wantInline = false;
  }

  function onOmniFocus(input) {
    clearTimeout(blurTimer);
    shell.focusTab = shell.st ? shell.st.active : null;
    if (!shell.omniTyped) {
      inline = null;
      input.value = (shell.st && shell.st.page && shell.st.page.url) || '';
    }
    $('omni').classList.remove('show-display');
    // On the next turn, so that the press that focused the field does not
    // undo it; text typed meanwhile is kept.
    setTimeout(() => {
      if (document.activeElement === input && !shell.omniTyped) input.select();
    }, 0);
    if (shell.st && body.classList.contains('unified')) sizeUnifiedTab();
  }

  function onOmniBlur(input) {
    clearTimeout(blurTimer);
    blurTimer = setTimeout(() => {
      if (document.activeElement === input) return;
      closeSuggest();
      if (!input.value.trim()) forgetTyping();
      if (!shell.omniTyped && shell.st) renderOmni();
    }, 180);
  }

  function onOmniInput(input, kind) {
    shell.omniTyped = true;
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
        input.value = (shell.st && shell.st.page && shell.st.page.url) || '';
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

  Object.assign(shell, { bindOmni, closeSuggest, forgetTyping, onSuggestions });
})();
