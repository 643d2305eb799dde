// The tab list, in the strip or the sidebar: the items the state makes of
// its tabs (profile and space chips, pinned tabs, groups) and their elements,
// kept by key and moved as little as possible.
(function () {
  'use strict';

  const { $, DEFAULT_SPACE, GROUP_COLORS, badge99, brandLogo, el, hostOf, icon, isHex, isInternal, items, letterTile,
    notifOf, profileKey, setIcon, setText, setTitle, settings, show, tintOf } = shell;

  // The tab of the unified row that carries the address field in place of
  // the active tab's own element.
  const uniTab = el('div', 'tab holds-omni active');
  uniTab.setAttribute('role', 'tab');
  uniTab.setAttribute('aria-selected', 'true');

  const PRIVATE_COLOR = '#1B2129';

  function buildItems(vertical) {
    const s = settings();
    const tabs = Array.isArray(shell.st.tabs) ? shell.st.tabs : [];
    const profiles = Array.isArray(shell.st.profiles) ? shell.st.profiles : [];
    const groups = new Map((shell.st.groups || []).map((g) => [g.id, g]));
    const oneAtATime = s.profileSpaces !== false;
    const sectionsShown = oneAtATime || s.groupByProfile === true;
    const collapsed = new Set(shell.st.collapsedProfiles || []);
    const spaceShown = shell.st.spaceShown || {};
    const active = tabs.find((t) => t.id === shell.st.active) || null;

    let sections = profiles.map((p) => ({
      key: p.id, name: p.name, color: p.color, profile: p,
      tabs: tabs.filter((t) => !t.incognito && t.profile === p.id && (t.space || 0) === (spaceShown[p.id] || 0)),
    }));
    const known = new Set(profiles.map((p) => p.id));
    const stray = tabs.filter((t) => !t.incognito && !known.has(t.profile));
    if (stray.length) sections.push({ key: stray[0].profile, name: stray[0].profile, color: null, tabs: stray });
    const priv = tabs.filter((t) => t.incognito);
    if (priv.length) sections.push({ key: 'incognito', name: 'Ẩn danh', color: PRIVATE_COLOR, tabs: priv, private: true });

    if (oneAtATime && active) {
      const key = profileKey(active);
      const others = tabs.filter((t) => profileKey(t) !== key);
      sections = sections.filter((sec) => sec.key === key);
      for (const sec of sections) {
        sec.elsewhere = {
          n: others.length,
          sound: others.some((t) => t.audible && !t.muted),
          unread: others.reduce((sum, t) => sum + ((notifOf(t) || {}).n || 0), 0),
        };
      }
    }

    const out = [];
    for (const sec of sections) {
      if (!sec.tabs.length) continue;
      const folded = sectionsShown && !oneAtATime && collapsed.has(sec.key);
      if (sectionsShown) out.push({ kind: 'section', key: 's:' + sec.key, sec, folded });
      // The profile's own space has no entry of its own in the settings:
      // one entry already makes two spaces.
      const spaces = sec.private ? [] : spacesOf(sec.key);
      if (!folded && spaces.length > 1) {
        const shownId = spaceShown[sec.key] || 0;
        const sp = spaces.find((x) => x.id === shownId) || spaces[0];
        const rest = tabs.filter((t) => !t.incognito && t.profile === sec.key && (t.space || 0) !== shownId);
        out.push({ kind: 'space', key: 'p:' + sec.key, space: sp, elsewhere: {
          n: rest.length, sound: rest.some((t) => t.audible && !t.muted),
          unread: rest.reduce((sum, t) => sum + ((notifOf(t) || {}).n || 0), 0) } });
      }
      const visible = folded ? sec.tabs.filter((t) => t.id === shell.st.active) : sec.tabs;
      const pinned = visible.filter((t) => t.pinned);
      if (pinned.length) {
        if (vertical) out.push({ kind: 'pins', key: 'pins:' + sec.key, tabs: pinned });
        else for (const t of pinned) out.push({ kind: 'tab', key: 't:' + t.id, tab: t });
      }
      const unpinned = visible.filter((t) => !t.pinned);
      const seen = new Set();
      for (const t of unpinned) {
        const g = t.group != null ? groups.get(t.group) : null;
        if (!g) {
          out.push({ kind: 'tab', key: 't:' + t.id, tab: t });
          continue;
        }
        if (seen.has(g.id)) continue;
        seen.add(g.id);
        const members = unpinned.filter((x) => x.group === g.id);
        out.push({ kind: 'group', key: 'g:' + g.id, group: g, count: members.length });
        for (const m of members) if (!g.collapsed || m.id === shell.st.active) out.push({ kind: 'tab', key: 't:' + m.id, tab: m, group: g });
      }
      if (!vertical && sectionsShown && !oneAtATime) out.push({ kind: 'divider', key: 'd:' + sec.key });
    }
    if (out.length && out[out.length - 1].kind === 'divider') out.pop();
    return out;
  }

  // The spaces of a profile: its own space (id 0) first, then the others in
  // the order of the settings.
  function spacesOf(profile) {
    const list = (settings().spaces || []).filter((sp) => sp.profile === profile);
    const own = list.find((sp) => sp.id === 0) || DEFAULT_SPACE;
    return [own, ...list.filter((sp) => sp.id !== 0)];
  }

  function groupColour(g) {
    return isHex(g.color) ? g.color : GROUP_COLORS[Number(g.id) % 8];
  }

  function tabIcon(t) {
    const box = el('span', 't-icon');
    if (t.loading && !t.sleeping) box.appendChild(el('span', 'spinner'));
    else if (t.crashed || t.unresponsive) box.appendChild(icon('warning'));
    else if (t.favicon) {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      img.addEventListener('error', () => img.replaceWith(letterTile(hostOf(t.url), t.title)), { once: true });
      img.src = '/favicon/' + Number(t.id) + '?v=' + Number(t.favicon);
      box.appendChild(img);
    } else if (isInternal(t.url)) box.appendChild(brandLogo());
    else box.appendChild(letterTile(hostOf(t.url), t.title));
    return box;
  }

  function iconKey(t) {
    if (t.loading && !t.sleeping) return 'spin';
    if (t.crashed || t.unresponsive) return 'warn';
    if (t.favicon) return 'fav:' + t.favicon;
    if (isInternal(t.url)) return 'brand';
    return 'tile:' + hostOf(t.url) + '|' + (hostOf(t.url) ? '' : t.title);
  }

  function tabTitle(t) {
    const notif = notifOf(t);
    if (notif) return notif.rest;
    if (t.title) return t.title;
    if (isInternal(t.url)) return 'Tab mới';
    return t.url || 'Tab mới';
  }

  function makeTab() {
    const e = el('div', 'tab');
    e.setAttribute('role', 'tab');
    e.append(el('span', 't-icon'), el('span', 't-badge'), el('span', 't-title'));
    const sound = el('button', 't-sound');
    const close = el('button', 't-close');
    close.setAttribute('title', 'Đóng (Ctrl+W)');
    close.appendChild(icon('close'));
    e.append(sound, close);
    return e;
  }

  // What each tab element was last drawn from: a tab whose object and
  // surroundings are the same is not drawn again, so that a state that
  // changes one tab of hundreds costs one tab's drawing.
  const drawnFrom = new WeakMap();

  function sameDrawing(e, inputs) {
    const last = drawnFrom.get(e);
    drawnFrom.set(e, inputs);
    return !!last && last.length === inputs.length && last.every((v, i) => v === inputs[i]);
  }

  function updateTab(e, t, group) {
    const holds = e.contains($('omni'));
    if (sameDrawing(e, [t, group, shell.st.settings, shell.st.split, shell.st.active, holds])) return;
    e.dataset.id = String(Number(t.id));
    const s = settings();
    const ik = iconKey(t);
    if (e.dataset.iconKey !== ik) {
      e.dataset.iconKey = ik;
      e.querySelector('.t-icon').replaceWith(tabIcon(t));
    }
    const notif = notifOf(t);
    const badge = e.querySelector('.t-badge');
    setText(badge, notif ? badge99(notif.n) : '');
    show(badge, !!notif);
    const title = tabTitle(t);
    setText(e.querySelector('.t-title'), title);
    setTitle(e, s.tabPreviews === true || holds ? '' : title);
    const sound = e.querySelector('.t-sound');
    show(sound, !!(t.audible || t.muted));
    if (t.audible || t.muted) {
      setIcon(sound, t.muted ? 'mute' : 'volume');
      setTitle(sound, t.muted ? 'Bật tiếng' : 'Tắt tiếng');
    }
    show(e.querySelector('.t-close'), !t.pinned);
    const split = shell.st.split || {};
    const pair = split.enabled !== false && Array.isArray(split.pair) ? split.pair : [];
    const inPair = pair.includes(t.id);
    const marks = {
      active: t.id === shell.st.active, pinned: !!t.pinned, sleeping: !!t.sleeping, crashed: !!t.crashed,
      unresponsive: !!t.unresponsive, private: !!t.incognito, grouped: !!group, split: inPair,
      'split-active': inPair && pair.includes(shell.st.active),
    };
    for (const [k, v] of Object.entries(marks)) e.classList.toggle(k, v);
    e.setAttribute('aria-selected', marks.active ? 'true' : 'false');
    if (group) e.style.setProperty('--group', groupColour(group));
    else e.style.removeProperty('--group');
    const tint = tintOf(t);
    e.classList.toggle('tinted', !!tint && !marks.active);
    if (tint) {
      e.style.setProperty('--tint', tint.color);
      e.style.setProperty('--tint-text', tint.text);
    }
  }

  function elsewhereLine(info, what) {
    if (!info || !info.n) return '';
    let line = '\n' + info.n + what;
    if (info.unread) line += ', ' + info.unread + ' thông báo chưa đọc';
    if (info.sound) line += ', đang phát âm thanh';
    return line;
  }

  function drawSection(e, it) {
    e.replaceChildren();
    const sec = it.sec;
    if (sec.private) e.appendChild(icon('incognito'));
    else {
      const dot = el('span', 'dot');
      dot.style.setProperty('--dot', isHex(sec.color) ? sec.color : settings().accent || '#3A7BD5');
      e.appendChild(dot);
    }
    e.appendChild(el('span', 'name', sec.name || ''));
    if (it.folded) e.appendChild(el('span', 'count', String(sec.tabs.length)));
    if (sec.elsewhere) {
      if (sec.elsewhere.unread) e.appendChild(el('span', 't-badge', badge99(sec.elsewhere.unread)));
      else if (sec.elsewhere.sound) e.appendChild(icon('volume'));
      const head = sec.private ? 'Tab ẩn danh — bấm để chuyển hồ sơ' : 'Hồ sơ “' + (sec.name || '') + '” — bấm để chuyển hồ sơ';
      setTitle(e, head + elsewhereLine(sec.elsewhere, ' tab đang mở ở hồ sơ khác'));
    }
    e.appendChild(icon('chevronDown'));
  }

  function drawSpace(e, it) {
    e.replaceChildren();
    const dot = el('span', 'dot');
    dot.style.setProperty('--dot', isHex(it.space.color) ? it.space.color : DEFAULT_SPACE.color);
    e.append(dot, el('span', 'name', it.space.name || ''));
    setTitle(e, 'Space “' + (it.space.name || '') + '” — bấm để chuyển space (Alt+1…9), chuột phải để đổi tên, màu' +
      elsewhereLine(it.elsewhere, ' tab ở space khác'));
  }

  function drawGroup(e, it, vertical) {
    e.replaceChildren();
    const g = it.group;
    e.style.setProperty('--group', groupColour(g));
    e.classList.toggle('dot-only', !vertical && !g.name);
    if (vertical) {
      const dot = el('span', 'dot');
      dot.style.setProperty('--dot', groupColour(g));
      e.append(dot, el('span', 'name', g.name || 'Nhóm'), el('span', 'count', String(it.count)), icon('chevronDown'));
    } else if (g.name) {
      e.appendChild(el('span', 'name', g.name));
      if (g.collapsed) e.appendChild(el('span', 'count', String(it.count)));
    }
  }

  function drawItem(it, vertical) {
    let e = items.get(it.key);
    const cls = { tab: 'tab', section: 'chip-sec', space: 'chip-space', group: 'chip-group', divider: 'divider', pins: 'pins' }[it.kind];
    if (!e || !e.classList.contains(cls)) {
      e = it.kind === 'tab' ? makeTab() : el('div', cls);
      items.set(it.key, e);
    }
    if (it.kind === 'tab') updateTab(e, it.tab, it.group);
    else if (it.kind === 'section') drawSection(e, it);
    else if (it.kind === 'space') drawSpace(e, it);
    else if (it.kind === 'group') drawGroup(e, it, vertical);
    else if (it.kind === 'pins') {
      const kids = it.tabs.map((t) => drawItem({ kind: 'tab', key: 't:' + t.id, tab: t }, vertical));
      if (kids.some((k, i) => e.children[i] !== k) || e.children.length !== kids.length) e.replaceChildren(...kids);
    }
    return e;
  }

  // In the unified row the active tab's place in the list is taken by the
  // address tab, the one element that carries the address field there;
  // when the active tab is not in the list it goes last, so that the field
  // is always on the page.
  function renderTabs(vertical, unified) {
    const list = vertical ? $('tabsV') : $('tabsH');
    const other = vertical ? $('tabsH') : $('tabsV');
    if (other.children.length) other.replaceChildren();
    const wanted = buildItems(vertical);
    const keep = new Set();
    const activeKey = 't:' + (shell.st && shell.st.active);
    const els = wanted.map((it) => {
      keep.add(it.key);
      if (it.kind === 'pins') for (const t of it.tabs) keep.add('t:' + t.id);
      const e = drawItem(it, vertical);
      return unified && it.key === activeKey ? uniTab : e;
    });
    if (unified && !els.includes(uniTab)) els.push(uniTab);
    arrange(list, els, unified ? uniTab : null);
    for (const k of Array.from(items.keys())) if (!keep.has(k)) items.delete(k);
    pinLeadingChips(list, vertical);
  }

  // The profile and space chips at the head of the list stay in view while
  // the tabs scroll under them, so that a long strip scrolled to its active
  // tab still says which space is on screen; a tab scrolled into view stops
  // beside them.
  function pinLeadingChips(list, vertical) {
    let lead = 0;
    let leading = true;
    for (const e of list.children) {
      leading = leading && e.matches('.chip-sec, .chip-space');
      e.classList.toggle('lead', leading);
      e.style.removeProperty('left');
      e.style.removeProperty('top');
      if (!leading) continue;
      e.style.setProperty(vertical ? 'top' : 'left', lead + 'px');
      const r = e.getBoundingClientRect();
      lead += (vertical ? r.height : r.width) + 2;
    }
    list.style.setProperty(vertical ? 'scroll-padding-top' : 'scroll-padding-left', lead + 'px');
  }

  // Puts `els` into `list` in order. `still` is never taken out of the
  // page while it stays in the list: moving an element blurs the field
  // inside it, so the others are moved around it.
  function arrange(list, els, still) {
    const wanted = new Set(els);
    for (const c of Array.from(list.children)) if (!wanted.has(c)) c.remove();
    const k = still && still.parentElement === list ? els.indexOf(still) : -1;
    if (k < 0) {
      els.forEach((e, i) => {
        if (list.children[i] !== e) list.insertBefore(e, list.children[i] || null);
      });
      return;
    }
    for (let i = k - 1; i >= 0; i--) if (els[i].nextElementSibling !== els[i + 1]) els[i + 1].before(els[i]);
    for (let i = k + 1; i < els.length; i++) if (els[i].previousElementSibling !== els[i - 1]) els[i - 1].after(els[i]);
  }

  // The element that stands for a tab in the list: the address tab for the
  // active one in the unified row.
  function tabElement(id) {
    if (id === (shell.st && shell.st.active) && uniTab.isConnected) return uniTab;
    return items.get('t:' + id);
  }

  // Unpinned background tabs too narrow for a title show only their icon.
  // The strip is as wide as its tabs' content asks, up to its room, so a
  // tab is measured with its title: one that lost it in a narrow window
  // would otherwise keep the strip narrow, and itself without a title, in
  // a wide one. The marks come off together and every width is read before
  // any mark is set again: a change between two reads would make the
  // engine lay out the whole strip again for the next one, once per tab of
  // a long strip.
  function markNarrow() {
    const tabs = Array.from($('tabsH').querySelectorAll('.tab'));
    for (const e of tabs) e.classList.remove('icon-only');
    const narrow = tabs.map((e) => !e.matches('.active, .pinned') && e.getBoundingClientRect().width < 78);
    tabs.forEach((e, i) => e.classList.toggle('icon-only', narrow[i]));
  }

  // The elements of the list that presses, clicks and drops are on.
  const LIST_ITEM = '.tab, .chip-group, .chip-sec, .chip-space';

  // What an element of the tab list stands for, read back from its key.
  function itemOf(e) {
    if (!e) return null;
    if (e === uniTab) {
      const st = shell.st;
      return st && st.active != null ? { kind: 'tab', key: 't:' + st.active, el: e, id: Number(st.active) } : null;
    }
    for (const [key, value] of items) {
      if (value !== e) continue;
      const cut = key.indexOf(':');
      const kind = { t: 'tab', g: 'group', s: 'section', p: 'space' }[key.slice(0, cut)];
      if (!kind) return null;
      const id = key.slice(cut + 1);
      return { kind, key, el: e, id: kind === 'tab' || kind === 'group' ? Number(id) : id };
    }
    return null;
  }

  // A popup opened from the sidebar opens beside it, from the strip below.
  const placementIn = (list) => (list && list.id === 'tabsV' ? 'right' : 'below');

  Object.assign(shell, { LIST_ITEM, groupColour, itemOf, markNarrow, placementIn, renderTabs, spacesOf, tabElement,
    tabIcon, tabTitle, uniTab });
})();
