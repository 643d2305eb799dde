// The window and its panes moved with the pointer: empty strip space moves
// or maximises the window; the edges of the sidebar, the side panel and the
// split view are dragged.
(function () {
  'use strict';

  const { $, body, send } = shell;

  const DOUBLE_PRESS = 380;
  const AREA_DRAG_START = 3; // px a press on empty strip space moves before the window moves

  const DRAG_AREA = '[data-drag], #strip, #stripHome, #toolbar, .side-head, .mac-room';

  let lastAreaPress = 0;
  let areaPress = null; // where a press on empty strip space began, until it moves or ends

  // A press on empty strip space moves the window only once the pointer
  // moves: the window manager's move takes the pointer, and a second press
  // of a double click would never arrive.
  function onAreaPress(ev) {
    if (ev.button !== 0 || !(ev.target instanceof Element) || !ev.target.matches(DRAG_AREA)) return;
    const now = Date.now();
    const second = now - lastAreaPress < DOUBLE_PRESS;
    lastAreaPress = second ? 0 : now;
    areaPress = second ? null : { x: ev.screenX, y: ev.screenY };
    if (second) send({ cmd: 'window', action: 'maximize' });
  }

  function onAreaMove(ev) {
    if (!areaPress) return;
    if (!(ev.buttons & 1)) {
      areaPress = null;
      return;
    }
    if (Math.hypot(ev.screenX - areaPress.x, ev.screenY - areaPress.y) < AREA_DRAG_START) return;
    areaPress = null;
    lastAreaPress = 0;
    send({ cmd: 'window', action: 'drag' });
  }

  // Sends the latest of many values at most once per display frame.
  function perFrame(post) {
    let latest = null;
    let queued = false;
    return {
      push(v) {
        latest = v;
        if (queued) return;
        queued = true;
        requestAnimationFrame(() => {
          queued = false;
          if (latest !== null) post(latest);
          latest = null;
        });
      },
      drop() {
        latest = null;
      },
    };
  }

  // A pointer drag on an edge of the chrome: `move` runs once the pointer
  // moved more than 1 px, `end` on release with whether it moved.
  function edgeDrag(e, start, move, end) {
    e.addEventListener('pointerdown', (ev) => {
      if (ev.button !== 0) return;
      ev.preventDefault();
      const from = { x: ev.clientX, y: ev.clientY };
      const state = start(ev);
      let moved = false;
      try {
        e.setPointerCapture(ev.pointerId);
      } catch (err) {
        // The pointer is already gone.
      }
      const onMove = (m) => {
        if (m.pointerId !== ev.pointerId) return;
        if (!moved && Math.hypot(m.clientX - from.x, m.clientY - from.y) <= 1) return;
        moved = true;
        move(m, state);
      };
      const onEnd = (u) => {
        if (u.pointerId !== ev.pointerId) return;
        e.removeEventListener('pointermove', onMove);
        e.removeEventListener('pointerup', onEnd);
        e.removeEventListener('pointercancel', onEnd);
        end(u, state, moved && u.type === 'pointerup');
      };
      e.addEventListener('pointermove', onMove);
      e.addEventListener('pointerup', onEnd);
      e.addEventListener('pointercancel', onEnd);
    });
  }

  function bindEdges() {
    edgeDrag($('sideEdge'), () => ({ w: null }), (ev, s) => {
      s.w = Math.min(420, Math.max(200, ev.clientX));
      body.style.setProperty('--sbw', s.w + 'px');
    }, (ev, s, moved) => {
      if (moved && s.w != null) send({ cmd: 'setSetting', key: 'sidebarWidth', value: Math.round(s.w) });
    });

    const panelFrames = perFrame((value) => send({ cmd: 'sidePanel', action: 'resize', value }));
    edgeDrag($('sideResizer'), (ev) => ({ w: Math.max(0, (Number(((shell.st && shell.st.side) || {}).reserve) || 0) - 6), x: ev.clientX }),
      (ev, s) => panelFrames.push(Math.round(s.w + (s.x - ev.clientX))),
      (ev, s, moved) => {
        panelFrames.drop();
        if (moved) send({ cmd: 'sidePanel', action: 'resize', value: Math.round(s.w + (s.x - ev.clientX)), app: 'done' });
      });
    $('sideResizer').addEventListener('dblclick', () => send({ cmd: 'sidePanel', action: 'resize', value: 380, app: 'done' }));

    const dividerFrames = perFrame((x) => send({ cmd: 'split', action: 'divider', x, done: false }));
    edgeDrag($('splitGap'), () => null, (ev) => dividerFrames.push(ev.clientX), (ev, s, moved) => {
      dividerFrames.drop();
      if (moved) send({ cmd: 'split', action: 'divider', x: ev.clientX, done: true });
    });
    $('splitGap').addEventListener('dblclick', () => send({ cmd: 'split', action: 'even' }));
  }

  // A press on empty strip space is followed over the whole document.
  function bindAreas() {
    document.addEventListener('pointerdown', onAreaPress);
    document.addEventListener('pointermove', onAreaMove);
    document.addEventListener('pointerup', () => (areaPress = null));
  }

  Object.assign(shell, { bindAreas, bindEdges });
})();
