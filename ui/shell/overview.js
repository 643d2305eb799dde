// The tab overview: a card for each tab of the shown profile and space,
// searched, chosen and closed with the pointer or the keys.
(function () {
  'use strict';

  const { $, activeTab, body, el, endPreview, icon, isInternal, ov, profileKey, send, setText, settings, show,
    tabIcon } = shell;

  function overviewSections() {
    const tabs = Array.isArray(shell.st.tabs) ? shell.st.tabs : [];
    const spaceShown = shell.st.spaceShown || {};
    const keys = (shell.st.profiles || []).map((p) => ({ key: p.id, name: p.name }));
    for (const t of tabs) {
      if (!t.incognito && !keys.some((k) => k.key === t.profile)) keys.push({ key: t.profile, name: t.profile });
    }
    if (tabs.some((t) => t.incognito)) keys.push({ key: 'incognito', name: 'Ẩn danh', private: true });
    const inList = (t) => t.incognito || (t.space || 0) === (spaceShown[t.profile] || 0);
    let sections = keys.map((k) => ({ ...k, tabs: tabs.filter((t) => profileKey(t) === k.key && inList(t)) }));
    const active = activeTab();
    if (settings().profileSpaces !== false && active) sections = sections.filter((s) => s.key === profileKey(active));
    return sections.filter((s) => s.tabs.length);
  }

  function overviewCard(t) {
    const card = el('div', 'ov-card');
    card.dataset.id = String(Number(t.id));
    const shot = el('div', 'ov-shot');
    if (t.thumb && !t.sleeping) {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      img.src = '/thumb/' + Number(t.id) + '?v=' + Number(t.thumb);
      shot.appendChild(img);
    } else {
      const note = t.sleeping ? 'Đang ngủ' : isInternal(t.url) ? 'Trang Orvel' : 'Chưa có ảnh xem trước';
      shot.append(tabIcon(t), el('span', 'ov-note', note));
    }
    const line = el('div', 'ov-line');
    line.append(tabIcon(t), el('span', 'ov-name', t.title || (isInternal(t.url) ? 'Tab mới' : t.url || '')));
    if (t.pinned) line.appendChild(icon('pin'));
    if (t.audible || t.muted) line.appendChild(icon(t.muted ? 'mute' : 'volume'));
    const close = el('button', 'ov-close');
    close.setAttribute('title', 'Đóng (Ctrl+W)');
    close.appendChild(icon('close'));
    card.append(shot, line, close);
    const id = Number(t.id);
    card.addEventListener('click', (ev) => {
      if (ev.button !== 0) return;
      if (ev.target.closest('.ov-close')) send({ cmd: 'closeTab', id });
      else closeOverview(id);
    });
    card.addEventListener('auxclick', (ev) => {
      if (ev.button === 1) send({ cmd: 'closeTab', id });
    });
    return card;
  }

  function newTabCard(sec) {
    const card = el('div', 'ov-card ov-new');
    card.append(icon('plus'), el('span', 'ov-name', 'Tab mới'));
    // A private section's new tab is private too: a profile alone would
    // open an ordinary one there.
    const cmd = sec.private ? { cmd: 'newTab', incognito: true } : { cmd: 'newTab', profile: sec.key };
    card.addEventListener('click', (ev) => {
      if (ev.button === 0) send(cmd);
    });
    return card;
  }

  function overviewIds() {
    return Array.from($('ovGrid').querySelectorAll('.ov-card[data-id]'), (c) => Number(c.dataset.id));
  }

  function markOverview() {
    for (const c of $('ovGrid').querySelectorAll('.ov-card[data-id]')) {
      const id = Number(c.dataset.id);
      c.classList.toggle('selected', id === ov.sel);
      c.classList.toggle('ov-hide', ov.hideActive && id === shell.st.active);
    }
  }

  function drawOverview() {
    const grid = $('ovGrid');
    const search = $('ovSearch').value;
    const query = search.toLowerCase();
    const hit = (t) => !query || String(t.title || '').toLowerCase().includes(query) ||
      String(t.url || '').toLowerCase().includes(query);
    const sections = overviewSections();
    const heads = (shell.st.profiles || []).length > 1 || sections.some((s) => s.private);
    const active = activeTab();
    const activeKey = active ? profileKey(active) : null;
    setText($('ovCount'), '(' + (shell.st.tabs || []).length + ')');
    grid.replaceChildren();
    let matched = 0;
    for (const sec of sections) {
      const shown = sec.tabs.filter(hit);
      const withNew = !query && sec.key === activeKey;
      if (!shown.length && !withNew) continue;
      matched += shown.length;
      if (heads) grid.appendChild(el('h3', 'ov-section', sec.name || ''));
      const cards = el('div', 'ov-cards');
      for (const t of shown) cards.appendChild(overviewCard(t));
      if (withNew) cards.appendChild(newTabCard(sec));
      grid.appendChild(cards);
    }
    if (query && !matched) grid.appendChild(el('p', 'ov-empty', 'Không có tab nào khớp “' + search + '”'));
    const ids = overviewIds();
    if (!ids.includes(ov.sel)) ov.sel = ids.includes(shell.st.active) ? shell.st.active : ids.length ? ids[0] : null;
    markOverview();
  }

  function firstRowCount() {
    const cards = $('ovGrid').querySelectorAll('.ov-card[data-id]');
    let n = 0;
    for (const c of cards) {
      if (c.offsetTop !== cards[0].offsetTop || c.parentElement !== cards[0].parentElement) break;
      n++;
    }
    return Math.max(1, n);
  }

  function moveOverview(by) {
    const ids = overviewIds();
    if (!ids.length) return;
    const at = ids.indexOf(ov.sel);
    ov.sel = ids[Math.max(0, Math.min(ids.length - 1, (at < 0 ? 0 : at) + by))];
    markOverview();
    const card = $('ovGrid').querySelector('.ov-card.selected');
    if (card) card.scrollIntoView({ block: 'nearest' });
  }

  function overviewKey(ev) {
    const search = $('ovSearch');
    const typing = document.activeElement === search && search.value !== '';
    const plain = !ev.ctrlKey && !ev.altKey && !ev.metaKey;
    if (ev.ctrlKey && !ev.shiftKey && ev.code === 'KeyW') {
      if (ov.sel != null) send({ cmd: 'closeTab', id: ov.sel });
      return true;
    }
    if (!plain) return false;
    switch (ev.key) {
      case 'Escape':
        if (typing) {
          search.value = '';
          drawOverview();
        } else closeOverview();
        return true;
      case 'Enter':
        closeOverview(ov.sel);
        return true;
      case 'ArrowLeft':
      case 'ArrowRight':
        if (typing) return false;
        moveOverview(ev.key === 'ArrowLeft' ? -1 : 1);
        return true;
      case 'ArrowUp':
      case 'ArrowDown':
        moveOverview((ev.key === 'ArrowUp' ? -1 : 1) * firstRowCount());
        return true;
      case 'Delete':
        if (typing) return false;
        if (ov.sel != null) send({ cmd: 'closeTab', id: ov.sel });
        return true;
      default:
        return false;
    }
  }

  // Opened by the page itself unless `byBrowser`: only then is the browser
  // told, and it answers "overviewReady" once the page is captured.
  function openOverview(byBrowser) {
    if (ov.open || !shell.st) return;
    endPreview();
    Object.assign(ov, { open: true, closing: false, hideActive: true, sel: shell.st.active });
    $('ovSearch').value = '';
    $('overview').classList.remove('ready');
    show($('overview'), true);
    body.classList.add('overview-open');
    drawOverview();
    if (!byBrowser) send({ cmd: 'overview', open: true });
  }

  function overviewReady() {
    if (!ov.open) return;
    ov.hideActive = false;
    $('overview').classList.add('ready');
    markOverview();
    $('ovSearch').focus();
  }

  function hideOverview() {
    ov.open = false;
    show($('overview'), false);
    body.classList.remove('overview-open');
    $('ovGrid').replaceChildren();
    if (document.activeElement === $('ovSearch')) $('ovSearch').blur();
  }

  // Leaves the overview showing `id` (the active tab when not given).
  function closeOverview(id) {
    if (!ov.open || ov.closing) return;
    ov.closing = true;
    const chosen = id != null ? id : shell.st.active;
    hideOverview();
    send(chosen != null ? { cmd: 'overview', open: false, activate: chosen } : { cmd: 'overview', open: false });
  }

  function toggleOverview() {
    if (ov.open) closeOverview();
    else openOverview(false);
  }

  Object.assign(shell, { drawOverview, hideOverview, openOverview, overviewKey, overviewReady, toggleOverview });
})();
