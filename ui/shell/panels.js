// The panels the browser's messages open or feed, those that wait for a
// state to show them, and the toolbar buttons that open menus and panels.
(function () {
  'use strict';

  const { $, bind, bindShield, bookmarksPopupData, boostData, bounce, downloadsData, extInstallData, extensionsData,
    heldDownloadsData, hungData, items, limitData, mediaFilesData, menuData, nowPlayingData, openPopup, openSoon,
    pageOf, placementIn, popupsData, profilesData, refreshPopup, render, restoreData, shown, siteData, spaceData,
    togglePopup, unsavedData, updateData, webAddress } = shell;

  const RESTORE_WAIT = 700;
  // After the 60 ms the downloads list waits when a download starts.
  const HELD_WAIT = 120;

  let restoreOffered = false;
  let editSpaceWait = null; // {profile, id, fresh, until} of an "editSpace" not yet shown

  let wantPopupsList = false;
  let wantHungPanel = false;
  let wantHeldPanel = false;
  let wantUnsavedPanel = false;

  function offerRestore() {
    if (restoreOffered || shell.winKind !== 'normal' || !(Number(shell.st.crashRestore) > 0)) return;
    restoreOffered = true;
    setTimeout(() => {
      if (!shell.popup) openPopup('restore', $('menuBtn'), restoreData, { placement: 'below-end' });
    }, RESTORE_WAIT);
  }

  function spaceChip(profile) {
    const it = items.get('p:' + profile);
    return it && it.isConnected ? it : null;
  }

  // Opens the editor of a space asked for by "editSpace" once its chip shows.
  function openSpaceEditorWhenShown() {
    const w = editSpaceWait;
    if (!w) return;
    if (Date.now() > w.until) {
      editSpaceWait = null;
      return;
    }
    const chip = spaceChip(w.profile);
    if (!chip || (w.fresh && ((shell.st.spaceShown || {})[w.profile] || 0) !== w.id)) return;
    editSpaceWait = null;
    setTimeout(() => {
      const e = spaceChip(w.profile);
      if (!e) return;
      openPopup('space', e, () => spaceData(w.profile, w.id, w.fresh), { placement: placementIn(e.closest('#tabsV')) });
    }, 60);
  }

  function openPendingPanels() {
    if (wantPopupsList && shown('popupsBtn')) {
      wantPopupsList = false;
      openSoon(30, () => shown('popupsBtn'), 'popups', 'popupsBtn', popupsData, 'below-end');
    }
    // The question goes before the downloads list that the page's first
    // file opened a moment earlier: it is what the user has to answer.
    if (wantHeldPanel && shown('heldPill')) {
      wantHeldPanel = false;
      setTimeout(() => {
        if (shown('heldPill') && shell.popup !== 'held') openPopup('held', $('heldPill'), heldDownloadsData, { placement: 'below-end' });
      }, HELD_WAIT);
    }
    if (wantHungPanel && shown('hungPill')) {
      wantHungPanel = false;
      openSoon(30, () => shown('hungPill'), 'hung', 'hungPill', hungData, 'below-end');
    }
    if (wantUnsavedPanel && shown('unsavedChip')) {
      wantUnsavedPanel = false;
      openSoon(30, () => shown('unsavedChip'), 'unsaved', 'unsavedChip', unsavedData, 'below-end');
    }
  }

  function menusAfterState() {
    refreshPopup();
    openSpaceEditorWhenShown();
    openPendingPanels();
    offerRestore();
  }

  function onLimitMenu(msg) {
    shell.heldLimit = msg.limit || null;
    if (shell.popup === 'limit') return;
    const at = msg.side && shown('sideBtn') ? 'sideBtn' : shown('limitChip') ? 'limitChip' : 'menuBtn';
    openPopup('limit', $(at), limitData, { placement: 'below-end' });
  }

  function onInstallResult(msg) {
    shell.installResult = { ok: !!msg.ok, text: String(msg.text || '') };
    setTimeout(() => {
      if (shell.popup) return;
      const at = ['extPill', 'extBtn'].find(shown) || 'menuBtn';
      openPopup('extInstall', $(at), extInstallData, { placement: 'below-end' });
    }, 80);
  }

  // Messages of the browser that open or feed a popup; false for others.
  function onMenuMessage(msg) {
    switch (msg.type) {
      case 'openDownloads':
        togglePopup('downloads', $('dlBtn'), downloadsData);
        return true;
      case 'downloadStarted':
        bounce($('dlBtn'));
        if (!shell.popup) openSoon(60, () => true, 'downloads', 'dlBtn', downloadsData);
        return true;
      case 'downloadDone':
        bounce($('dlBtn'));
        return true;
      case 'limitMenu':
        onLimitMenu(msg);
        return true;
      case 'openBoost':
        if (webAddress(pageOf().raw)) openPopup('boost', $('siteBtn'), boostData, { placement: 'below' });
        return true;
      case 'popupsBlocked':
        wantPopupsList = true;
        if (shell.st) openPendingPanels();
        return true;
      case 'downloadsHeld':
        wantHeldPanel = true;
        if (shell.st) openPendingPanels();
        return true;
      case 'tabHung':
        wantHungPanel = true;
        shell.hungByOrvel = !!msg.stoppedByOrvel;
        render();
        if (shell.st) openPendingPanels();
        return true;
      case 'saveFailed':
        // Told once per data and cause; the chip stays while anything is unsaved.
        wantUnsavedPanel = true;
        if (shell.st) openPendingPanels();
        return true;
      case 'extStorePrompt':
        if (shown('extPill') && shell.popup !== 'extInstall') openPopup('extInstall', $('extPill'), extInstallData, { placement: 'below-end' });
        return true;
      case 'extInstallResult':
        onInstallResult(msg);
        return true;
      case 'editSpace':
        editSpaceWait = { profile: msg.profile, id: Number(msg.id) || 0, fresh: !!msg.fresh, until: Date.now() + 2500 };
        if (shell.st) openSpaceEditorWhenShown();
        return true;
      default:
        return false;
    }
  }

  function bindMenus() {
    const toggleAt = (id, kind, builder, placement) => bind(id, () => shell.st && togglePopup(kind, $(id), builder, { placement }));
    toggleAt('menuBtn', 'menu', menuData, 'below-end');
    toggleAt('dlBtn', 'downloads', downloadsData, 'below');
    toggleAt('extBtn', 'extensions', extensionsData, 'below-end');
    toggleAt('nowBtn', 'media', nowPlayingData, 'below-end');
    toggleAt('mediaPill', 'mediadl', mediaFilesData, 'below-end');
    toggleAt('updateChip', 'update', updateData, 'below-end');
    toggleAt('siteBtn', 'site', siteData, 'below');
    toggleAt('popupsBtn', 'popups', popupsData, 'below-end');
    toggleAt('hungPill', 'hung', hungData, 'below-end');
    toggleAt('heldPill', 'held', heldDownloadsData, 'below-end');
    toggleAt('unsavedChip', 'unsaved', unsavedData, 'below-end');
    toggleAt('avatarBtn', 'profiles', () => profilesData('new'), 'below-end');
    toggleAt('bmMore', 'bookmarks', () => bookmarksPopupData(null), 'below-end');
    bind('limitChip', () => {
      shell.heldLimit = null;
      if (shell.st) togglePopup('limit', $('limitChip'), limitData, { placement: 'below-end' });
    });
    bind('extPill', () => {
      shell.installResult = null;
      if (shell.st) togglePopup('extInstall', $('extPill'), extInstallData, { placement: 'below-end' });
    });
    for (const id of ['newTabBtn', 'newTabRow']) {
      $(id).addEventListener('contextmenu', (ev) => {
        ev.preventDefault();
        if (shell.st) openPopup('profiles', $(id), () => profilesData('new'), { placement: 'below' });
      });
    }
    bindShield();
  }

  Object.assign(shell, { bindMenus, menusAfterState, onMenuMessage });
})();
