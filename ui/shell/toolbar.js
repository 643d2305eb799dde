// The toolbar's buttons and chips as the state draws them: blocking counts,
// downloads in flight, extensions, time limit, update, now playing, side
// panel, profile avatar and the window buttons.
(function () {
  'use strict';

  const { $, activeTab, badge99, body, bounce, icon, isHex, isWebPage, refreshShieldTip, setIcon, setText, setTitle,
    settings, show } = shell;

  function fmtLeft(sec) {
    const m = Math.ceil(sec / 60);
    if (m < 60) return m + ' phút';
    const h = Math.floor(m / 60);
    return h + ' giờ' + (m % 60 ? ' ' + (m % 60) + ' phút' : '');
  }

  let updateKey = '';
  let updateUntil = 0;
  let updateTimer = 0;
  let shieldLast = { tab: null, n: 0 };

  function renderShield() {
    const page = shell.st.page;
    const tab = activeTab();
    const s = settings();
    const web = isWebPage(page);
    const global = s.adblock !== false;
    const site = web ? page.shieldsUp !== false : true;
    const on = global && site;
    const btn = $('shieldBtn');
    setIcon(btn, on ? 'shieldCheck' : 'shieldOff');
    btn.classList.toggle('on', on);
    const n = web && on && tab ? (tab.blocked || 0) + (tab.cookiesBlocked || 0) : 0;
    setText(btn.querySelector('.count'), n > 0 ? (n > 999 ? '999+' : String(n)) : '');
    if (tab && shieldLast.tab === tab.id && n > shieldLast.n) bounce(btn);
    shieldLast = { tab: tab ? tab.id : null, n };
    setTitle(btn, !global ? 'Chặn quảng cáo đang tắt — bấm để bật'
      : !site ? 'Chặn quảng cáo đang tắt cho trang này — bấm để bật lại' : 'Bấm để tắt chặn quảng cáo');
    refreshShieldTip();
  }

  function renderDownloads() {
    const list = (shell.st.downloads || []).filter((d) => d.state === 'progress');
    const btn = $('dlBtn');
    btn.classList.toggle('busy', list.length > 0);
    setText(btn.querySelector('.count'), list.length > 1 ? String(list.length) : '');
    setTitle(btn, list.length ? 'Đang tải ' + list.length + ' tệp (Ctrl+J)' : 'Tải xuống (Ctrl+J)');
    const known = list.length && list.every((d) => d.total > 0);
    const frac = known ? list.reduce((a, d) => a + d.received, 0) / list.reduce((a, d) => a + d.total, 0) : null;
    btn.style.setProperty('--progress', frac == null ? '' : String(Math.max(0, Math.min(1, frac))));
    btn.classList.toggle('indeterminate', list.length > 0 && frac == null);
  }

  function renderChips() {
    const s = settings();
    // Extensions
    show($('extBtn'), Array.isArray(shell.st.extensions) && shell.st.extensions.length > 0);
    // Time limit
    const lim = shell.st.limit;
    const limitShown = !!lim && lim.state !== 'skipped';
    show($('limitChip'), limitShown);
    if (limitShown) {
      const txt = lim.state === 'over' ? 'Hết giờ' : lim.state === 'warning' ? 'còn ' + fmtLeft(lim.left || 0) : '';
      setText($('limitChip').querySelector('.txt'), txt);
      setTitle($('limitChip'), lim.state === 'over' ? 'Hết thời gian hôm nay cho ' + (lim.host || '')
        : 'Còn ' + fmtLeft(lim.left || 0) + ' hôm nay cho ' + (lim.host || ''));
    }
    // Data the browser could not save
    const unsaved = Array.isArray(shell.st.unsaved) ? shell.st.unsaved : [];
    show($('unsavedChip'), unsaved.length > 0);
    if (unsaved.length) setTitle($('unsavedChip'), 'Orvel chưa lưu được ' + unsaved.map((u) => u.data + ' (' + u.cause + ')').join(', '));
    // Update
    const up = shell.st.update || {};
    const upShown = ['ready', 'available', 'downloading'].includes(up.phase) && !!up.version;
    const chip = $('updateChip');
    show(chip, upShown);
    if (upShown) {
      const key = up.phase + '|' + up.version;
      if (key !== updateKey) {
        updateKey = key;
        updateUntil = shell.st.updateSnoozed ? 0 : Date.now() + 12000;
        clearTimeout(updateTimer);
        if (updateUntil) updateTimer = setTimeout(() => shell.st && renderChips(), 12000);
      }
      const pct = up.total > 0 ? Math.round((up.received / up.total) * 100) : 0;
      const compact = up.phase === 'downloading' || Date.now() >= updateUntil;
      chip.classList.toggle('compact', compact);
      setText(chip.querySelector('.txt'), compact ? '' : up.phase === 'ready' ? 'Bản mới ' + up.version : 'Có bản ' + up.version);
      setTitle(chip, up.phase === 'ready' ? 'Orvel ' + up.version + ' đã cài xong — khởi động lại để dùng'
        : up.phase === 'available' ? 'Đã có Orvel ' + up.version : 'Đang tải Orvel ' + up.version + '… ' + pct + '%');
    } else updateKey = '';
    // Now playing
    const media = shell.st.media || {};
    const sources = Array.isArray(media.sources) ? media.sources : [];
    const tabs = shell.st.tabs || [];
    const active = shell.st.active;
    const elsewhere = sources.some((m) => m.id !== active) || tabs.some((t) => t.audible && t.id !== active);
    show($('nowBtn'), elsewhere);
    $('nowBtn').classList.toggle('playing', sources.some((m) => m.playing) || tabs.some((t) => t.audible));
    if (sources.length) setTitle($('nowBtn'), 'Đang phát: ' + (sources[0].title || sources[0].name || ''));
    // Side panel
    const side = shell.st.side || {};
    const sideBtn = $('sideBtn');
    show(sideBtn, side.button !== false && !shell.st.safeMode);
    sideBtn.classList.toggle('on', !!side.here);
    const unread = Number(side.unread) || 0;
    setText(sideBtn.querySelector('.count'), unread ? badge99(unread) : side.dot ? '•' : '');
    setTitle(sideBtn, 'Thanh bên ứng dụng' + (unread ? ' — ' + unread + ' chưa đọc' : '') + ' (Ctrl+Shift+E)');
    const floating = !!(shell.st.window && shell.st.window.float);
    shell.sideReserve = side.here && !floating ? Math.round(Number(side.reserve) || 0) : 0;
    body.style.setProperty('--reserve', shell.sideReserve + 'px');
    // Profile avatar
    const avatar = $('avatarBtn');
    const avatarShown = s.profileSpaces === false && s.groupByProfile === false;
    show(avatar, avatarShown);
    if (avatarShown) {
      const tab = activeTab();
      const profiles = shell.st.profiles || [];
      const prof = (tab && profiles.find((p) => p.id === tab.profile)) || profiles[0] || {};
      avatar.replaceChildren();
      if (tab && tab.incognito) avatar.appendChild(icon('incognito'));
      else avatar.textContent = prof.name ? Array.from(prof.name)[0].toUpperCase() : 'F';
      avatar.style.background = isHex(prof.color) ? prof.color : s.accent || '#3A7BD5';
      setTitle(avatar, 'Hồ sơ: ' + (prof.name || ''));
    }
    // Maximise buttons
    const max = !!(shell.st.window && shell.st.window.maximized);
    for (const b of document.querySelectorAll('.maxbtn')) {
      setIcon(b, max ? 'restore' : 'maximize');
      setTitle(b, max ? 'Khôi phục' : 'Phóng to');
    }
  }

  Object.assign(shell, { renderChips, renderDownloads, renderShield });
})();
