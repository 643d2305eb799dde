// What the menus show: the main menu, a tab's, a profile's and a space's,
// and the editors of spaces, groups and profiles.
(function () {
  'use strict';

  const { GROUP_COLORS, activeTab, groupById, groupColour, notifOf, pageOf, profileKey, settings, spacesOf, tabById,
    webAddress } = shell;

  const SPACE_LIMIT = 9; // a profile holds at most this many spaces

  const SEP = { sep: true };

  const line = (label, act, more) => ({ label, ...more, act });

  const tabsInSpace = (profile, id) => (shell.st.tabs || []).filter((t) => !t.incognito && t.profile === profile && (t.space || 0) === id);

  // The main menu. On this platform it has no task-manager and no
  // extensions line.
  function menuData() {
    const s = settings();
    const up = shell.st.update || {};
    const page = pageOf();
    const tab = activeTab();
    const web = webAddress(page.raw);
    const offWeb = web ? {} : { disabled: true };
    const out = [];
    if (up.phase === 'ready') {
      const label = ('Khởi động lại để cập nhật Orvel ' + (up.version || '')).trim();
      out.push(line(label, { cmd: 'restart' }, { icon: 'sync', accent: true }), SEP);
    } else if (up.phase === 'available' && up.version) {
      out.push(up.manual ? line('Tải Orvel ' + up.version, { cmd: 'updateDownloadPage' }, { icon: 'arrowUp', accent: true })
        : line('Cập nhật lên Orvel ' + up.version, { cmd: 'checkUpdate' }, { icon: 'arrowUp', accent: true }), SEP);
    }
    const crashed = Number(shell.st.crashRestore) || 0;
    if (crashed > 0) {
      out.push(line('Khôi phục ' + crashed + ' tab của lần trước', { cmd: 'restoreCrashedSession' }, { icon: 'history', accent: true }), SEP);
    }
    out.push(line('Tab mới', { cmd: 'newTab' }, { hint: 'Ctrl+T' }), line('Cửa sổ mới', { cmd: 'newWindow' }, { hint: 'Ctrl+N' }),
      line('Cửa sổ nhỏ mới', { cmd: 'shortcut', name: 'smallWindow' }, { hint: 'Ctrl+Alt+N' }),
      line('Tab ẩn danh mới', { cmd: 'newTab', incognito: true }, { hint: 'Ctrl+Shift+N' }));
    if (!(tab && tab.incognito)) out.push(line('Space mới', { cmd: 'spaceNew' }));
    out.push(SEP, line('Lịch sử', { cmd: 'shortcut', name: 'history' }, { hint: 'Ctrl+H' }),
      line('Dấu trang', { cmd: 'openUrl', url: 'orvel://bookmarks', newTab: true }),
      line('Tải xuống', { cmd: 'downloads' }, { hint: 'Ctrl+J' }), SEP,
      { type: 'zoom', zoom: page.zoom || 1 }, line('Tìm trên trang', { cmd: 'find' }, { hint: 'Ctrl+F' }),
      line(tab && tab.readerOpen ? 'Thoát chế độ đọc' : 'Chế độ đọc', { cmd: 'toggleReader' }, { hint: 'F9', ...offWeb }),
      line('Ẩn phần tử gây phiền', { cmd: 'zapStart' }, offWeb), line('Tuỳ chỉnh trang này…', { cmd: 'openBoost' }, offWeb),
      line('In…', { cmd: 'print' }, { hint: 'Ctrl+P' }));
    if (s.devTools === true) out.push(line('Công cụ nhà phát triển', { cmd: 'devTools' }, { hint: 'F12' }));
    const side = shell.st.side || {};
    const media = shell.st.media || {};
    const split = shell.st.split || {};
    out.push(SEP, line(side.here ? 'Đóng thanh bên ứng dụng' : 'Thanh bên ứng dụng', { cmd: 'sidePanel', action: 'toggle' },
      { hint: 'Ctrl+Shift+E' }),
    line(media.mini ? 'Đóng trình phát nổi' : 'Trình phát nổi', { cmd: 'miniPlayer', action: 'toggle' }));
    if (split.enabled !== false) {
      out.push(line(split.shown ? 'Thôi xem song song' : 'Xem song song', { cmd: 'shortcut', name: 'splitView' }, { hint: 'Ctrl+Shift+S' }));
    }
    const segment = (label, key, current, options) => ({ type: 'segment', label, options: options.map(([text, value]) =>
      ({ label: text, on: current === value, act: { cmd: 'setSetting', key, value } })) });
    out.push(SEP, segment('Thanh tab', 'tabLayout', s.tabLayout || 'horizontal', [['Ngang', 'horizontal'], ['Dọc', 'vertical'], ['Gộp', 'unified']]),
      segment('Giao diện', 'theme', s.theme || 'system', [['Sáng', 'light'], ['Tối', 'dark'], ['Hệ thống', 'system']]), SEP);
    out.push(line('Cài đặt', { cmd: 'shortcut', name: 'settings' }, { hint: 'Ctrl+,' }),
      line('Giới thiệu Orvel', { cmd: 'openUrl', url: 'orvel://about', newTab: true }), line('Thoát', { cmd: 'window', action: 'quit' }));
    return { items: out };
  }

  function tabMenu(id) {
    const t = tabById(id);
    if (!t) return { items: [] };
    const tabs = shell.st.tabs || [];
    const active = activeTab();
    const split = shell.st.split || {};
    const out = [line('Tab mới', { cmd: 'newTab', profile: t.profile, incognito: !!t.incognito }), SEP,
      line('Tải lại', { cmd: 'reloadTab', id }, { hint: 'F5' }), line('Nhân bản', { cmd: 'duplicateTab', id })];
    if (split.enabled !== false) {
      const pair = Array.isArray(split.pair) ? split.pair : [];
      if (pair.includes(id)) {
        out.push(line('Đổi chỗ hai trang', { cmd: 'split', action: 'swap' }), line('Thôi xem song song', { cmd: 'split', action: 'off' }));
      } else if (active && active.id === id) {
        out.push(line('Xem song song với tab mới', { cmd: 'split', action: 'new' }, { hint: 'Ctrl+Shift+S' }));
      } else if (active && profileKey(active) === profileKey(t)) {
        out.push(line('Xem song song với tab đang mở', { cmd: 'split', action: 'with', id }));
      }
    }
    if (!t.incognito) out.push(line(t.pinned ? 'Bỏ ghim' : 'Ghim tab', { cmd: 'pinTab', id, pinned: !t.pinned }));
    out.push(line(t.muted ? 'Bật tiếng trang' : 'Tắt tiếng trang', { cmd: 'muteTab', id, muted: !t.muted }));
    if (shell.st.active !== id && !t.sleeping) out.push(line('Cho tab ngủ', { cmd: 'sleepTab', id }));
    if (tabs.length > 1) out.push(line('Chuyển sang cửa sổ mới', { cmd: 'moveTabToNewWindow', id }));
    if (!t.incognito) {
      out.push(SEP, { header: 'Nhóm tab' }, line('Thêm vào nhóm mới', { cmd: 'createGroup', tabIds: [id], name: '' }));
      const space = t.space || 0;
      for (const g of shell.st.groups || []) {
        if (g.profile !== t.profile || g.id === t.group) continue;
        if (!tabs.filter((x) => x.group === g.id).every((x) => (x.space || 0) === space)) continue;
        out.push(line(g.name || 'Nhóm không tên', { cmd: 'setTabGroup', id, group: g.id }, { swatch: groupColour(g) }));
      }
      if (t.group != null) out.push(line('Xoá khỏi nhóm', { cmd: 'setTabGroup', id, group: null }));
      out.push(SEP, { header: 'Space' });
      const spaces = spacesOf(t.profile);
      for (const sp of spaces) {
        if (sp.id === space) continue;
        out.push(line('Chuyển sang “' + sp.name + '”', { cmd: 'tabToSpace', id, space: sp.id }, { swatch: sp.color }));
      }
      if (spaces.length < SPACE_LIMIT) out.push(line('Chuyển sang space mới', { cmd: 'spaceNew', profile: t.profile, tab: id }));
      const others = (shell.st.profiles || []).filter((p) => p.id !== t.profile);
      if (others.length) {
        out.push(SEP, { header: 'Mở trong hồ sơ khác' });
        for (const p of others) out.push(line(p.name, { cmd: 'moveTabToProfile', id, profile: p.id }, { swatch: p.color }));
      }
    }
    const vertical = settings().tabLayout === 'vertical';
    out.push(SEP, line('Đóng tab', { cmd: 'closeTab', id }, { hint: 'Ctrl+W' }), line('Đóng các tab khác', { cmd: 'closeOtherTabs', id }),
      line(vertical ? 'Đóng các tab bên dưới' : 'Đóng các tab bên phải', { cmd: 'closeTabsToRight', id }));
    return { items: out };
  }

  function sectionMenu(key) {
    const p = (shell.st.profiles || []).find((x) => x.id === key && key !== 'incognito');
    const out = [];
    if (p) out.push(line('Tab mới trong “' + p.name + '”', { cmd: 'newTab', profile: p.id }));
    if (p && spacesOf(p.id).length < SPACE_LIMIT) out.push(line('Space mới', { cmd: 'spaceNew', profile: p.id }));
    else out.push(line('Tab ẩn danh mới', { cmd: 'newTab', incognito: true }));
    if (settings().profileSpaces === false) {
      const folded = (shell.st.collapsedProfiles || []).includes(key);
      out.push(line(folded ? 'Mở rộng' : 'Thu gọn', { cmd: 'toggleProfileCollapsed', profile: key }));
    }
    if (p) out.push(SEP, line('Quản lý hồ sơ', { cmd: 'openUrl', url: 'orvel://settings#profiles', newTab: true }));
    return { items: out };
  }

  function spaceMenu(profile) {
    const spaces = spacesOf(profile);
    const shownId = (shell.st.spaceShown || {})[profile] || 0;
    const out = spaces.map((sp, i) => {
      const n = tabsInSpace(profile, sp.id).length;
      const more = { swatch: sp.color, hint: (n ? n + ' tab · ' : '') + 'Alt+' + (i + 1) };
      if (sp.id === shownId) more.checked = true;
      return line(sp.name, { cmd: 'spaceGo', profile, id: sp.id }, more);
    });
    out.push(SEP);
    if (spaces.length < SPACE_LIMIT) out.push(line('Space mới', { cmd: 'spaceNew', profile }));
    const target = spaces.find((sp) => sp.id === shownId) || spaces[0];
    out.push(line('Đổi tên, màu “' + target.name + '”…', { cmd: 'spaceEdit', profile, id: target.id }));
    return { items: out };
  }

  function spaceData(profile, id, fresh) {
    const sp = spacesOf(profile).find((x) => x.id === id);
    if (!sp) return { space: null };
    return { space: { ...sp, profile }, colors: GROUP_COLORS, own: id === 0, ownName: spacesOf(profile)[0].name,
      fresh: !!fresh, count: tabsInSpace(profile, id).length };
  }

  function groupData(id) {
    const g = groupById(id);
    if (!g) return { group: null };
    return { group: g, colors: GROUP_COLORS, count: (shell.st.tabs || []).filter((t) => t.group === id).length };
  }

  function profilesData(mode) {
    const tabs = shell.st.tabs || [];
    const active = activeTab();
    const summary = (list) => ({ count: list.length, sound: list.some((t) => t.audible && !t.muted),
      unread: list.reduce((sum, t) => sum + ((notifOf(t) || {}).n || 0), 0) });
    const profiles = (shell.st.profiles || []).map((p) => ({ ...p, ...summary(tabs.filter((t) => !t.incognito && t.profile === p.id)),
      current: !!active && !active.incognito && active.profile === p.id }));
    return { mode, profiles, incognito: !!(active && active.incognito), incognitoCount: tabs.filter((t) => t.incognito).length };
  }

  Object.assign(shell, { groupData, menuData, profilesData, sectionMenu, spaceData, spaceMenu, tabMenu });
})();
