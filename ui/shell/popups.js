// The popups opened from the chrome: the browser draws them in their own
// window; the page says which one, beside what, and sends what it shows
// again when that changes.
(function () {
  'use strict';

  const { $, boxOf, groupData, itemOf, placementIn, send } = shell;

  function anchorKey(kind, anchor) {
    return (anchor && anchor.id) || (itemOf(anchor) || {}).key || kind;
  }

  function openPopup(kind, anchor, builder, options) {
    clearTimeout(shell.hoverTimer);
    const data = builder ? builder() : {};
    shell.popup = kind;
    shell.popupKey = anchorKey(kind, anchor);
    shell.popupBuilder = builder || null;
    shell.lastData = JSON.stringify(data);
    // The editors put the caret in their name field themselves: their window
    // takes the keyboard, or what the user types would go nowhere.
    const focus = kind === 'group' || kind === 'space';
    send({ cmd: 'popup', kind, anchor: boxOf(anchor), data, focus, placement: (options && options.placement) || 'below' });
  }

  function closedJustNow(kind, key) {
    const c = shell.closed;
    return !!c && c.kind === kind && c.key === key && Date.now() - c.at < 350;
  }

  function togglePopup(kind, anchor, builder, options) {
    const key = anchorKey(kind, anchor);
    if (shell.popup === kind && shell.popupKey === key) send({ cmd: 'popupClose' });
    // The press that closed this very popup must not open it again.
    else if (closedJustNow(kind, key)) return;
    else openPopup(kind, anchor, builder, options);
  }

  function openGroupEditor(chip, id, list) {
    openPopup('group', chip, () => groupData(id), { placement: placementIn(list) });
  }

  // After every state: send the open popup's data again when it changed.
  function refreshPopup() {
    const kind = shell.popup;
    if (!kind || !shell.popupBuilder || kind === 'suggest' || kind === 'preview' || kind === 'shield') return;
    const data = shell.popupBuilder();
    const text = JSON.stringify(data);
    if (text === shell.lastData) return;
    shell.lastData = text;
    send({ cmd: 'popupUpdate', data });
  }

  // Opens a popup a moment later, unless one is open by then.
  function openSoon(after, when, kind, anchorId, builder, placement) {
    setTimeout(() => {
      if (!shell.popup && when()) openPopup(kind, $(anchorId), builder, { placement });
    }, after);
  }

  Object.assign(shell, { openGroupEditor, openPopup, openSoon, refreshPopup, togglePopup });
})();
