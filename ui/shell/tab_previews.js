// Tab previews: resting the pointer on a tab asks the browser for its
// preview, which goes once the pointer has left both the tab and it.
(function () {
  'use strict';

  const { $, boxOf, send, settings } = shell;

  const PREVIEW_WAIT = 480;
  const PREVIEW_AFTER_TAB = 220;
  const PREVIEW_AFTER_CARD = 200;

  let hoverEl = null;

  let leaveTimer = 0;

  let popupInside = false;

  function previewsOn() {
    return settings().tabPreviews === true && !(shell.st && shell.st.safeMode);
  }

  function endPreview() {
    clearTimeout(shell.hoverTimer);
    clearTimeout(leaveTimer);
    popupInside = false;
    if (shell.popup !== 'preview') return;
    shell.popup = null;
    shell.popupKey = null;
    shell.popupBuilder = null;
    send({ cmd: 'hoverEnd' });
  }

  function endPreviewUnlessHovered(after) {
    clearTimeout(leaveTimer);
    if (shell.popup !== 'preview') return;
    leaveTimer = setTimeout(() => {
      if (!hoverEl && !popupInside) endPreview();
    }, after);
  }

  function hoverEnter(e) {
    hoverEl = e;
    clearTimeout(shell.hoverTimer);
    clearTimeout(leaveTimer);
    const dragging = shell.drag != null || shell.dragGroup != null;
    if (!previewsOn() || dragging || shell.suppressHover === e || e.contains($('omni'))) return;
    if (shell.popup && shell.popup !== 'preview') return;
    const id = Number(e.dataset.id);
    shell.hoverTimer = setTimeout(() => {
      if (hoverEl !== e || !e.isConnected || (shell.popup && shell.popup !== 'preview')) return;
      send({ cmd: 'hoverTab', id, anchor: boxOf(e) });
      shell.popup = 'preview';
      shell.popupKey = null;
      shell.popupBuilder = null;
    }, shell.popup === 'preview' ? 0 : PREVIEW_WAIT);
  }

  function hoverLeave() {
    const e = hoverEl;
    hoverEl = null;
    clearTimeout(shell.hoverTimer);
    if (shell.suppressHover === e) shell.suppressHover = null;
    endPreviewUnlessHovered(PREVIEW_AFTER_TAB);
  }

  // The popup page tells whether the pointer is over the preview.
  function onPopupEvent(p) {
    if (!p || p.t !== 'hover') return;
    popupInside = !!p.inside;
    if (!popupInside) endPreviewUnlessHovered(PREVIEW_AFTER_CARD);
  }

  function onListOver(ev) {
    const e = ev.target.closest('.tab');
    if (e && e !== hoverEl) hoverEnter(e);
  }

  function onListOut(ev) {
    if (!hoverEl || !hoverEl.contains(ev.target)) return;
    if (ev.relatedTarget && hoverEl.contains(ev.relatedTarget)) return;
    hoverLeave();
  }

  Object.assign(shell, { endPreview, onListOut, onListOver, onPopupEvent });
})();
