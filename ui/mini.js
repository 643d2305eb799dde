// The floating mini player: one player card (OrvelNP) for the player picked
// with the dots, else the first one the browser lists. It takes only the
// browser's `media` messages; what the user does goes back as `media` and
// `miniPlayer` commands. A press outside the controls moves the window.
(function () {
  'use strict';

  const html = document.documentElement;
  const stage = document.getElementById('stage');
  const dots = document.getElementById('dots');
  const closeButton = document.getElementById('close');

  let sources = [];
  let clockMs = null;
  // The id of the player picked with the dots, kept while it is listed.
  let picked = null;
  // The player the card shows, and what marks a change of player or track.
  let shown = null;
  let shownKey = null;
  // The commands of the card on screen; an element names its command by
  // its index, so no command text ever passes through the markup.
  let commands = [];

  function send(command) {
    try {
      window.ipc.postMessage(JSON.stringify(command));
    } catch (e) {
      console.error('mini: cannot post', e);
    }
  }

  const icon = (name) => (window.OrvelIcons ? window.OrvelIcons.icon(name) : '');
  const isRow = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
  const text = (value) => (typeof value === 'string' ? value : '');

  function attr(command) {
    commands.push(command);
    return 'data-cmd="' + (commands.length - 1) + '"';
  }

  function motionAllowed() {
    return !html.classList.contains('no-motion');
  }

  function slideIn() {
    stage.classList.remove('slide');
    if (!motionAllowed()) return;
    void stage.offsetWidth;
    stage.classList.add('slide');
  }
  stage.addEventListener('animationend', (e) => {
    if (e.target === stage) stage.classList.remove('slide');
  });

  function renderEmpty() {
    commands = [];
    const box = document.createElement('div');
    box.className = 'mini-empty';
    const title = document.createElement('div');
    title.className = 'mini-empty-title';
    title.textContent = 'Chưa có gì đang phát';
    const hint = document.createElement('div');
    hint.className = 'mini-empty-hint';
    hint.textContent = 'Mở nhạc hoặc video trong Orvel, nút điều khiển sẽ hiện ở đây.';
    box.append(title, hint);
    stage.replaceChildren(box);
  }

  function renderDots() {
    dots.replaceChildren();
    dots.hidden = sources.length < 2;
    if (dots.hidden) return;
    for (const m of sources) {
      const dot = document.createElement('button');
      dot.className = 'mini-dot' + (m === shown ? ' on' : '');
      const label = text(m.title) || text(m.name);
      dot.setAttribute('title', label);
      dot.setAttribute('aria-label', label);
      dot.addEventListener('click', (e) => {
        if (!e.isTrusted || !sources.includes(m)) return;
        picked = m.id;
        render();
      });
      dots.appendChild(dot);
    }
  }

  function render() {
    const np = window.OrvelNP;
    const still = picked === null ? undefined : sources.find((m) => m.id === picked);
    if (still === undefined) picked = null;
    shown = still || sources[0] || null;
    if (!shown || !np) {
      shown = null;
      shownKey = null;
      stage.classList.remove('slide');
      renderEmpty();
    } else {
      const key = JSON.stringify([shown.id, text(shown.title), text(shown.artist)]);
      const changed = shownKey !== null && key !== shownKey;
      shownKey = key;
      commands = [];
      stage.innerHTML = np.card(shown, attr, clockMs === null ? {} : { now: clockMs });
      np.guardImages(stage);
      if (changed) slideIn();
    }
    renderDots();
  }

  window.__orvelReceive = function (msg) {
    if (!isRow(msg) || msg.type !== 'media') return;
    window.OrvelAccent(msg.accent);
    if (typeof msg.motion === 'boolean') html.classList.toggle('no-motion', !msg.motion);
    sources = Array.isArray(msg.sources) ? msg.sources.filter(isRow) : [];
    clockMs = typeof msg.now === 'number' && Number.isFinite(msg.now) && msg.now > 0 ? msg.now : null;
    render();
  };

  stage.addEventListener('click', (e) => {
    if (!e.isTrusted || !shown || !e.target.closest) return;
    const bar = e.target.closest('.np-bar');
    if (bar && stage.contains(bar)) {
      const value = window.OrvelNP ? window.OrvelNP.seekAt(bar, e) : null;
      if (typeof value === 'number' && Number.isFinite(value)) send({ cmd: 'media', action: 'seek', id: shown.id, value });
      return;
    }
    const el = e.target.closest('[data-cmd]');
    if (!el || !stage.contains(el)) return;
    const command = commands[Number(el.getAttribute('data-cmd'))];
    if (command) send(command);
  });

  closeButton.innerHTML = icon('close');
  closeButton.addEventListener('click', (e) => {
    if (e.isTrusted) send({ cmd: 'miniPlayer', action: 'close' });
  });

  // The window has no frame: a left press on the card itself moves it.
  document.addEventListener('mousedown', (e) => {
    if (!e.isTrusted || e.button !== 0) return;
    if (e.target.closest && e.target.closest('button, .np-bar, .np-pic')) return;
    e.preventDefault();
    send({ cmd: 'miniPlayer', action: 'drag' });
  });

  document.addEventListener('contextmenu', (e) => e.preventDefault());

  setInterval(() => {
    if (shown && window.OrvelNP) window.OrvelNP.tick(stage);
  }, 500);

  renderEmpty();
  send({ cmd: 'miniPlayer', action: 'ready' });
})();
