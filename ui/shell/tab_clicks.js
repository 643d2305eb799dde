// Presses and clicks on the tab list: activating, closing and muting tabs,
// folding groups, and the menus of tabs, profiles, spaces and groups.
(function () {
  'use strict';

  const { $, LIST_ITEM, endPreview, groupById, itemOf, openGroupEditor, openPopup, placementIn, profilesData,
    sectionMenu, send, settings, spaceData, spaceMenu, tabById, tabMenu, togglePopup } = shell;

  const GROUP_CLICK = 200;

  let groupClickTimer = 0;

  function onListPress(ev) {
    const list = ev.currentTarget;
    const e = ev.target.closest(LIST_ITEM);
    const it = itemOf(e);
    if (!it || !shell.st) return;
    const inOmni = !!ev.target.closest('#omni');
    if (ev.button === 2) {
      // A right press does not put the caret into an address not being edited.
      if (inOmni && document.activeElement !== $('omniInput')) ev.preventDefault();
      return;
    }
    if (ev.button === 1 && !inOmni) ev.preventDefault(); // no scrolling by the middle button
    if (ev.button !== 0) return;
    const onButton = !!ev.target.closest('.t-close, .t-sound');
    if (it.kind === 'tab' && !onButton && !inOmni) {
      endPreview();
      shell.suppressHover = e;
      if (it.id !== shell.st.active) send({ cmd: 'activateTab', id: it.id });
    }
    // The tab holding the address bar is picked up by its site button only.
    const handle = inOmni ? !!ev.target.closest('#siteBtn') && e.contains($('omni')) : !onButton;
    if ((it.kind === 'tab' || it.kind === 'group') && handle) {
      shell.press = { list, vertical: list.id === 'tabsV', item: it, x: ev.clientX, y: ev.clientY,
        pointer: ev.pointerId, started: false, ghost: null, offset: null };
    }
  }

  function onSectionClick(e, key, list) {
    const oneAtATime = settings().profileSpaces !== false;
    const single = (shell.st.profiles || []).length === 1 && key !== 'incognito';
    if (oneAtATime || single) {
      togglePopup('profiles', e, () => profilesData(oneAtATime ? 'switch' : 'new'), { placement: placementIn(list) });
    } else send({ cmd: 'toggleProfileCollapsed', profile: key });
  }

  function onListClick(ev) {
    if (ev.button !== 0 || !shell.st) return;
    const list = ev.currentTarget;
    const e = ev.target.closest(LIST_ITEM);
    const it = itemOf(e);
    if (!it) return;
    if (it.kind === 'tab') {
      if (ev.target.closest('#omni')) return;
      const tab = tabById(it.id);
      if (ev.target.closest('.t-close')) send({ cmd: 'closeTab', id: it.id });
      else if (ev.target.closest('.t-sound')) send({ cmd: 'muteTab', id: it.id, muted: !(tab && tab.muted) });
      else if (document.activeElement !== $('omniInput')) send({ cmd: 'focusContent' });
    } else if (it.kind === 'space') {
      togglePopup('menu', e, () => spaceMenu(it.id), { placement: placementIn(list) });
    } else if (it.kind === 'section') onSectionClick(e, it.id, list);
    else if (it.kind === 'group' && ev.detail < 2) {
      clearTimeout(groupClickTimer);
      groupClickTimer = setTimeout(() => {
        const g = groupById(it.id);
        if (g) send({ cmd: 'updateGroup', id: g.id, collapsed: !g.collapsed });
      }, GROUP_CLICK);
    }
  }

  function onListDoubleClick(ev) {
    const e = ev.target.closest('.chip-group');
    const it = itemOf(e);
    if (!it) return;
    clearTimeout(groupClickTimer);
    openGroupEditor(e, it.id, ev.currentTarget);
  }

  function onListAuxClick(ev) {
    if (ev.button !== 1 || ev.target.closest('#omni')) return;
    const it = itemOf(ev.target.closest('.tab'));
    if (it) send({ cmd: 'closeTab', id: it.id });
  }

  function onListMenu(ev) {
    // The field keeps its own menu while an address is being edited in it.
    if (ev.target.closest('#omni') && document.activeElement === $('omniInput')) return;
    ev.preventDefault();
    endPreview();
    const list = ev.currentTarget;
    const e = ev.target.closest(LIST_ITEM);
    const it = itemOf(e);
    if (!it || !shell.st) return;
    const placement = { placement: placementIn(list) };
    if (it.kind === 'tab') openPopup('menu', e, () => tabMenu(it.id), placement);
    else if (it.kind === 'section') openPopup('menu', e, () => sectionMenu(it.id), placement);
    else if (it.kind === 'space') openPopup('space', e, () => spaceData(it.id, (shell.st.spaceShown || {})[it.id] || 0), placement);
    else if (it.kind === 'group') openGroupEditor(e, it.id, list);
  }

  Object.assign(shell, { onListAuxClick, onListClick, onListDoubleClick, onListMenu, onListPress });
})();
