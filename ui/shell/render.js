// Draws the whole chrome from the last state.
(function () {
  'use strict';

  const { $, activeTab, applyLayout, body, items, markNarrow, moveStripParts, placeOmni, renderAmbient, renderBookmarks,
    renderChips, renderDownloads, renderOmni, renderShield, renderTabs, sendInsets, setIcon, setTitle, show,
    tabElement } = shell;

  let shownActive = null;

  let narrowTimer = 0;
  let narrowRoom = -1;

  // What the tab list is drawn from; a state that brings none of these
  // leaves the list's elements as they are.
  const LIST_KEYS = ['tabs', 'groups', 'active', 'collapsedProfiles', 'spaceShown', 'profiles', 'settings', 'split',
    'window'];
  let listLayout = null;

  // `changed`: the keys of the state that are new since the last drawing;
  // none given, all of them.
  function render(changed) {
    if (!shell.st) return;
    const { layout, onePage } = applyLayout();
    renderChips();
    renderAmbient();
    const unified = layout === 'unified';
    if (!unified) placeOmni(false);
    moveStripParts(unified);
    const listChanged = !changed || layout !== listLayout || LIST_KEYS.some((k) => changed.has(k));
    listLayout = layout;
    if (onePage) {
      $('tabsH').replaceChildren();
      $('tabsV').replaceChildren();
      items.clear();
    } else if (listChanged) renderTabs(layout === 'vertical', unified);
    if (unified) placeOmni(true);
    // The same list in a strip as wide as before keeps its marks; the
    // strip is measured only in the layouts that mark.
    const room = layout === 'horizontal' || unified ? $('tabsH').clientWidth : null;
    if (room !== null && (listChanged || room !== narrowRoom)) {
      narrowRoom = room;
      markNarrow();
      clearTimeout(narrowTimer);
      narrowTimer = setTimeout(markNarrow, 360);
    }
    // A new active tab or layout brings the active tab into view.
    const shownKey = layout + ':' + shell.st.active;
    if (shownKey !== shownActive) {
      shownActive = shownKey;
      const e = tabElement(shell.st.active);
      if (e) e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
    const tab = activeTab();
    $('backBtn').disabled = !(tab && tab.canBack);
    $('fwdBtn').disabled = !(tab && tab.canForward);
    const loading = !!(tab && tab.loading && !tab.sleeping);
    const reload = $('reloadBtn');
    setIcon(reload, loading ? 'stop' : 'reload');
    setTitle(reload, loading ? 'Dừng tải trang' : 'Tải lại (F5)');
    reload.dataset.cmd = loading ? 'stop' : 'reload';
    show($('loadLine'), loading);
    renderShield();
    renderDownloads();
    renderBookmarks(body.classList.contains('bm-shown'));
    renderOmni();
    sendInsets();
  }

  Object.assign(shell, { render });
})();
