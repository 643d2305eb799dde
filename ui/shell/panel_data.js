// What the panels opened from the toolbar and the address bar show, built
// from the last state.
(function () {
  'use strict';

  const { $, activeTab, hostOf, isWebPage, pageOf, settings, webAddress } = shell;

  // The host whose page style is kept: lower case, without a leading "www.".
  function boostKey(u) {
    if (!webAddress(u)) return '';
    return hostOf(u).toLowerCase().replace(/^www\./, '');
  }

  function siteData() {
    const page = pageOf();
    const tab = activeTab() || {};
    const s = settings();
    const key = boostKey(page.raw);
    return { tabId: shell.st.active, host: page.host || '', url: page.raw || '', internal: !!page.internal, incognito: !!page.incognito,
      security: page.security || { level: 'unknown' }, shieldsUp: page.shieldsUp !== false, blocked: tab.blocked || 0,
      cookies: tab.cookiesBlocked || 0, hidden: page.hidden || 0, adblock: s.adblock !== false,
      thirdParty: s.blockThirdPartyCookies === true, httpsOnly: s.httpsOnly === true, cookieBanners: s.blockCookieBanners === true,
      boosted: !!key && !!(s.boosts || {})[key] };
  }

  function shieldState() {
    const page = pageOf();
    const tab = activeTab() || {};
    const web = isWebPage(shell.st.page);
    const global = settings().adblock !== false;
    const site = web ? page.shieldsUp !== false : true;
    return { web, global, site, on: global && site, host: page.host || '', ads: tab.blocked || 0, cookies: tab.cookiesBlocked || 0 };
  }

  function shieldTipData() {
    const stats = shell.st.stats || {};
    return { ...shieldState(), totalAds: stats.totalBlocked || 0, totalCookies: stats.totalCookiesBlocked || 0,
      todayAds: stats.todayBlocked || 0 };
  }

  function boostData() {
    const host = boostKey(pageOf().raw);
    const boost = (host && (settings().boosts || {})[host]) || null;
    return { host, boost, saved: !!boost };
  }

  function popupsData() {
    const tab = activeTab() || {};
    return { host: pageOf().host || '', urls: Array.isArray(tab.popups) ? tab.popups : [], allowed: !!pageOf().popupsAllowed };
  }

  function heldDownloadsData() {
    const tab = activeTab() || {};
    return { id: tab.id, site: typeof tab.downloadsHeld === 'string' ? tab.downloadsHeld : '' };
  }

  function hungData() {
    const tab = activeTab() || {};
    return { id: tab.id, title: tab.title || hostOf(tab.url || ''), state: tab.unresponsive ? 'hung' : 'stopped', byOrvel: shell.hungByOrvel };
  }

  const extInstallData = () => ({ ext: pageOf().storeExt || null, url: pageOf().raw || '',
    result: shell.installResult });

  function limitData() {
    const live = shell.st.limit || null;
    if (shell.heldLimit && (!live || live.host !== shell.heldLimit.host)) return { limit: shell.heldLimit };
    return { limit: live || shell.heldLimit };
  }

  const updateData = () => ({ update: shell.st.update || {}, snoozed: !!shell.st.updateSnoozed });
  const downloadsData = () => ({ items: shell.st.downloads || [] });
  const extensionsData = () => ({ items: shell.st.extensions || [] });
  const restoreData = () => ({ tabs: Number(shell.st.crashRestore) || 0 });
  const unsavedData = () => ({ items: Array.isArray(shell.st.unsaved) ? shell.st.unsaved : [] });

  function nowPlayingData() {
    const media = shell.st.media || {};
    return { sources: media.sources || [], current: media.current, mini: media.mini,
      youtubeBackground: settings().youtubeBackground };
  }

  function mediaFilesData() {
    const tab = activeTab();
    return { tab: tab ? tab.id : 0, files: (tab && tab.mediaFiles) || [] };
  }

  // The bookmarks of a folder on the bar, or those the bar has no room for.
  function bookmarksPopupData(folderId) {
    const list = (shell.st && shell.st.bookmarksBar) || [];
    if (folderId != null) {
      const f = list.find((b) => b.id === folderId);
      return { title: f ? f.title : '', items: f ? f.children || [] : [] };
    }
    const over = Array.from($('bmList').querySelectorAll('.bm')).map((b, i) => (b.classList.contains('over') ? list[i] : null));
    return { title: 'Dấu trang khác', items: over.filter(Boolean) };
  }

  Object.assign(shell, { bookmarksPopupData, boostData, downloadsData, extInstallData, extensionsData,
    heldDownloadsData, hungData, limitData, mediaFilesData, nowPlayingData, popupsData, restoreData, shieldState,
    shieldTipData, siteData, unsavedData, updateData });
})();
