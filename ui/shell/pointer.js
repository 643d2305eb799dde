// The pointer's handlers on the tab list, the document and the buttons the
// pointer alone drives.
(function () {
  'use strict';

  const { $, bind, bindAreas, bindDrag, bindEdges, onListAuxClick, onListClick, onListDoubleClick, onListMenu, onListOut,
    onListOver, onListPress, send, settings, toggleOverview } = shell;

  function homeInNewTab() {
    send({ cmd: 'newTab', url: settings().homepage || 'orvel://newtab' });
  }

  function bindPointer() {
    for (const list of [$('tabsH'), $('tabsV')]) {
      list.addEventListener('pointerdown', onListPress);
      list.addEventListener('click', onListClick);
      list.addEventListener('dblclick', onListDoubleClick);
      list.addEventListener('auxclick', onListAuxClick);
      list.addEventListener('contextmenu', onListMenu);
      list.addEventListener('pointerover', onListOver);
      list.addEventListener('pointerout', onListOut);
    }
    bindDrag();
    bindAreas();
    bindEdges();

    bind('homeBtn', (ev) => (ev.ctrlKey ? homeInNewTab() : send({ cmd: 'home' })));
    $('homeBtn').addEventListener('auxclick', (ev) => ev.button === 1 && homeInNewTab());
    bind('sideBtn', () => send({ cmd: 'sidePanel', action: 'toggle' }));
    bind('overviewBtn', toggleOverview);
    bind('overviewBtnV', toggleOverview);
  }

  Object.assign(shell, { bindPointer });
})();
