// Dragging tabs and groups in the tab list: moved, grouped, taken into a
// split view or pulled out of the window.
(function () {
  'use strict';

  const { $, LIST_ITEM, body, el, endPreview, groupById, itemOf, items, openGroupEditor, profileKey, send, tabById,
    tabElement, tabIcon, tabTitle } = shell;

  const DRAG_START = 6; // px a press moves before it becomes a drag
  const PULL_OUT = 40; // px beyond the tab list that take a tab out of the window

  const CLICK_AFTER_DRAG = 300;

  let splitZone = null; // "left", "right" or null: the half of the page a dragged tab would take
  let dragEndedAt = 0;
  let dropMark = null; // the marked item and where the drop goes: "before", "after" or "merge"

  let pendingGroup = null; // two tabs a drop asked to group, whose editor opens once the group shows

  const firstTabOf = (group) => ((shell.st.tabs || []).find((t) => t.group === group) || {}).id;

  function sameKeyPartner(tab) {
    return (shell.st.tabs || []).some((t) => t.id !== tab.id && profileKey(t) === profileKey(tab));
  }

  function canSplitDrag(tab) {
    const split = shell.st.split || {};
    return !!tab && split.enabled !== false && !!split.drop && sameKeyPartner(tab);
  }

  const canGroup = (tab, g) => !tab.incognito && tab.profile === g.profile && tab.group !== g.id;

  const canMerge = (tab, target) => !tab.incognito && !target.incognito && !target.pinned && tab.profile === target.profile &&
    (target.group == null || tab.group !== target.group);

  function startDrag() {
    const p = shell.press;
    p.started = true;
    endPreview();
    if (p.item.kind === 'group') {
      shell.dragGroup = p.item.id;
      for (const t of shell.st.tabs || []) {
        const member = t.group === shell.dragGroup && tabElement(t.id);
        if (member) member.classList.add('dragged');
      }
    } else shell.drag = p.item.id;
    shell.suppressHover = p.item.el;
    p.item.el.classList.add('dragged');
    body.classList.add('dragging');
    try {
      p.list.setPointerCapture(p.pointer);
    } catch (e) {
      // The pointer is already gone: its release or cancel ends the drag.
    }
    const r = p.item.el.getBoundingClientRect();
    let ghost;
    if (p.item.el.contains($('omni'))) {
      const tab = tabById(shell.drag);
      ghost = el('div', 'tab drag-ghost');
      if (tab) ghost.append(tabIcon(tab), el('span', 't-title', tabTitle(tab)));
      ghost.style.width = '200px';
      ghost.style.height = r.height + 'px';
      p.offset = { x: 24, y: r.height / 2 };
    } else {
      ghost = p.item.el.cloneNode(true);
      ghost.classList.remove('dragged');
      ghost.classList.add('drag-ghost');
      ghost.style.width = r.width + 'px';
      ghost.style.height = r.height + 'px';
      p.offset = { x: p.x - r.left, y: p.y - r.top };
    }
    body.appendChild(ghost);
    p.ghost = ghost;
  }

  function clearDropMark() {
    if (dropMark) dropMark.el.classList.remove('drop-' + dropMark.where);
    dropMark = null;
  }

  // Where a drop on this item would go, or null when it may not take one.
  function dropWhere(it, x, y) {
    const r = it.el.getBoundingClientRect();
    const target = it.kind === 'tab' ? tabById(it.id) : null;
    const alongY = shell.press.vertical && !(target && target.pinned);
    const f = alongY ? (y - r.top) / r.height : (x - r.left) / r.width;
    const half = f < 0.5 ? 'before' : 'after';
    if (shell.dragGroup != null) {
      const g = groupById(shell.dragGroup);
      if (!g) return null;
      if (target) return !target.incognito && target.profile === g.profile && target.group !== g.id ? half : null;
      const other = it.kind === 'group' ? groupById(it.id) : null;
      return other && other.id !== g.id && other.profile === g.profile && firstTabOf(other.id) != null ? half : null;
    }
    const tab = tabById(shell.drag);
    if (!tab) return null;
    if (it.kind === 'group') {
      const g = groupById(it.id);
      return g && canGroup(tab, g) ? 'merge' : null;
    }
    if (!target || target.id === tab.id) return null;
    if (f < 0.3) return 'before';
    if (f > 0.7) return 'after';
    return canMerge(tab, target) ? 'merge' : half;
  }

  function beyondList(x, y) {
    const r = shell.press.list.getBoundingClientRect();
    if (shell.press.vertical) return x < r.left - PULL_OUT || x > r.right + PULL_OUT;
    return y < r.top - PULL_OUT || y > r.bottom + PULL_OUT;
  }

  function pullOut() {
    const id = shell.drag;
    endDrag();
    send({ cmd: 'detachTab', id });
  }

  function dragTo(x, y) {
    const p = shell.press;
    p.ghost.style.left = x - p.offset.x + 'px';
    p.ghost.style.top = y - p.offset.y + 'px';
    clearDropMark();
    const tab = shell.drag != null ? tabById(shell.drag) : null;
    if (tab && canSplitDrag(tab)) {
      const d = shell.st.split.drop;
      const inside = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
      const zone = inside ? (x < d.x + d.w / 2 ? 'left' : 'right') : null;
      if (zone !== splitZone) {
        splitZone = zone;
        send(zone ? { cmd: 'split', action: 'drag', id: shell.drag, side: zone } : { cmd: 'split', action: 'drag', id: shell.drag });
      }
      if (inside) return;
      const win = shell.st.split.win || { w: innerWidth, h: innerHeight };
      if (x < 0 || y < 0 || x > win.w || y > win.h) return pullOut();
    } else if (tab && (beyondList(x, y) || x < 0 || y < 0 || x > innerWidth || y > innerHeight)) return pullOut();
    const hit = document.elementFromPoint(x, y);
    const e = hit && hit.closest(LIST_ITEM);
    const it = e && p.list.contains(e) ? itemOf(e) : null;
    const where = it && dropWhere(it, x, y);
    if (!where) return;
    dropMark = { el: e, kind: it.kind, id: it.id, where };
    e.classList.add('drop-' + where);
  }

  function dropOn(m) {
    const after = m.where === 'after';
    if (shell.dragGroup != null) {
      const target = m.kind === 'group' ? firstTabOf(m.id) : m.id;
      send({ cmd: 'moveGroup', id: shell.dragGroup, target, after });
    } else if (m.where !== 'merge') send({ cmd: 'moveTab', id: shell.drag, target: m.id, after });
    else if (m.kind === 'group') send({ cmd: 'setTabGroup', id: shell.drag, group: m.id });
    else {
      const target = tabById(m.id);
      if (target.group != null) send({ cmd: 'setTabGroup', id: shell.drag, group: target.group });
      else {
        pendingGroup = { a: target.id, b: shell.drag, list: shell.press.list };
        send({ cmd: 'createGroup', tabIds: [target.id, shell.drag], name: '' });
      }
    }
  }

  // Ends a press or drag (release, Escape, pointer cancel, window blur);
  // true when there was one.
  function endDrag() {
    const p = shell.press;
    if (!p) return false;
    shell.press = null;
    if (splitZone) send({ cmd: 'split', action: 'cancel' });
    splitZone = null;
    if (p.started) {
      try {
        if (p.list.hasPointerCapture(p.pointer)) p.list.releasePointerCapture(p.pointer);
      } catch (e) {
        // Nothing captured any more.
      }
      if (p.ghost) p.ghost.remove();
      clearDropMark();
      for (const e of document.querySelectorAll('.dragged')) e.classList.remove('dragged');
      body.classList.remove('dragging');
      dragEndedAt = Date.now();
    }
    shell.drag = null;
    shell.dragGroup = null;
    return true;
  }

  function onPointerMove(ev) {
    if (!shell.press || ev.pointerId !== shell.press.pointer) return;
    if (!(ev.buttons & 1)) {
      endDrag();
      return;
    }
    if (!shell.press.started) {
      if (Math.hypot(ev.clientX - shell.press.x, ev.clientY - shell.press.y) < DRAG_START) return;
      startDrag();
    }
    dragTo(ev.clientX, ev.clientY);
  }

  function onPointerUp(ev) {
    if (!shell.press || ev.pointerId !== shell.press.pointer) return;
    if (shell.press.started) {
      if (shell.drag != null && splitZone) {
        splitZone = null;
        send({ cmd: 'split', action: 'drop', id: shell.drag });
      } else if (dropMark) dropOn(dropMark);
    }
    endDrag();
  }

  // After every state: forget a drag whose tab is gone, and open the editor
  // of the group a drop just made once both tabs show in it.
  function pointerAfterState() {
    if (shell.drag != null && !tabById(shell.drag)) endDrag();
    if (!pendingGroup) return;
    const a = tabById(pendingGroup.a);
    const b = tabById(pendingGroup.b);
    if (!a || !b) pendingGroup = null;
    else if (a.group != null && a.group === b.group) {
      const list = pendingGroup.list;
      pendingGroup = null;
      setTimeout(() => {
        const chip = items.get('g:' + a.group);
        if (chip && chip.isConnected) openGroupEditor(chip, a.group, list);
      }, 60);
    }
  }

  // The document follows a press on the tab list wherever the pointer goes.
  function bindDrag() {
    document.addEventListener('pointermove', onPointerMove);
    document.addEventListener('pointerup', onPointerUp);
    document.addEventListener('pointercancel', (ev) => {
      if (shell.press && ev.pointerId === shell.press.pointer) endDrag();
    });
    window.addEventListener('blur', () => endDrag());
    // The click that ends a drag is no click.
    document.addEventListener('click', (ev) => {
      if (Date.now() - dragEndedAt >= CLICK_AFTER_DRAG) return;
      ev.stopPropagation();
      ev.preventDefault();
    }, true);
  }

  Object.assign(shell, { bindDrag, endDrag, pointerAfterState });
})();
