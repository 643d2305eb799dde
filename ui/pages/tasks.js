// The task manager page. It shows the last tasks message the browser sent
// (tiles, a card per hung tab, the rows of tabs and processes), asks for a
// fresh one while it is in sight, and sends the commands of its buttons.
// Titles, hosts and names come from pages and apps: they are only ever set
// as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);
  const root = document.documentElement;

  const REFRESH_MS = 2000;
  const FIRST_FOLLOW_UP_MS = 1000;
  const AFTER_ACTION_MS = 350;
  // A second press of the same button within this time is a double click:
  // it must not end a second process.
  const REPEAT_GUARD_MS = 1200;
  const MB = 1048576;
  // Where a figure cannot be had.
  const NONE = 'không có';

  const SHARED_STOP = 'Dừng trang — các thẻ dùng chung tiến trình này cũng dừng theo';
  const OWN_STOP = 'Dừng trang (kết thúc tiến trình của trang)';
  const KIND_ICONS = {
    orvel: 'layers', ui: 'sidebar', browser: 'globe', gpu: 'monitor', utility: 'gear', aux: 'puzzle',
    spare: 'bolt', embed: 'duplicate',
  };
  const TOASTS = {
    taskEndProcess: () => 'Đã dừng tiến trình',
    stopTab: (c) => (c.reload ? 'Đang dừng và tải lại trang…' : 'Đang dừng trang…'),
    closeTab: () => 'Đã đóng thẻ',
  };

  const str = (v) => (v === null || v === undefined ? '' : String(v));
  const num = (v) => {
    const n = Number(v);
    return Number.isFinite(n) ? n : 0;
  };
  // A CPU figure, or null where the browser has none.
  const cpuOf = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : null);
  const blank = (text) => !str(text).trim();

  let data = null;
  let sortBy = '';
  // The rows on screen by key: their element, what their markup was drawn
  // from and the parts that change with every measurement.
  const entries = new Map();
  let drawnOnce = false;
  let alertsShape = '';

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = str(text);
    return e;
  }

  function setText(node, text) {
    if (node.textContent !== text) node.textContent = text;
  }

  function motionOn() {
    if (root.classList.contains('no-motion')) return false;
    return !(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  }

  // --- figures

  function fixed(value, digits) {
    return value.toLocaleString('vi-VN', { minimumFractionDigits: digits, maximumFractionDigits: digits });
  }

  function memoryText(bytes) {
    const b = num(bytes);
    if (!(b > 0)) return '—';
    const mb = b / MB;
    if (mb < 1024) return O.num(Math.max(1, Math.floor(mb))) + ' MB';
    return fixed(mb / 1024, 2) + ' GB';
  }

  function rowCpuText(cpu) {
    if (cpu === null) return '—';
    if (cpu < 0.05) return '0%';
    return fixed(cpu, 1) + '%';
  }

  function totalCpuText(cpu) {
    if (cpu === null) return '—';
    return fixed(cpu, cpu < 10 ? 1 : 0) + '%';
  }

  // --- what the page sends

  function ask() {
    if (document.visibilityState === 'visible') O.send({ cmd: 'tasksRequest' });
  }

  const lastSent = new Map();
  function act(command) {
    const key = JSON.stringify(command);
    const now = performance.now();
    for (const [k, at] of lastSent) if (now - at >= REPEAT_GUARD_MS) lastSent.delete(k);
    if (lastSent.has(key)) return;
    lastSent.set(key, now);
    O.send(command);
    const toast = TOASTS[command.cmd];
    if (toast) O.toast(toast(command));
    setTimeout(ask, AFTER_ACTION_MS);
  }

  function iconButton(cls, iconName, title, command) {
    return O.iconButton(cls, iconName, title, () => act(command));
  }

  function textButton(label, command, cls) {
    const b = el('button', 'btn' + (cls ? ' ' + cls : ''), label);
    b.type = 'button';
    b.addEventListener('click', () => act(command));
    return b;
  }

  // --- the message

  function normalise(msg) {
    const tabs = (Array.isArray(msg.tabs) ? msg.tabs : []).filter((t) => t && typeof t === 'object');
    const keys = new Set();
    const rows = [];
    for (const r of Array.isArray(msg.rows) ? msg.rows : []) {
      if (!r || typeof r !== 'object') continue;
      const key = str(r.key);
      // Rows are kept by key: a second row with the same key would take
      // the first one's element.
      if (!key || keys.has(key)) continue;
      keys.add(key);
      rows.push(r);
    }
    const totals = msg.totals && typeof msg.totals === 'object' ? msg.totals : {};
    return {
      available: !!msg.available, measured: !!msg.measured, answered: !!msg.answered, reason: str(msg.reason),
      rows: rows, tabs: tabs,
      totals: totals, byId: new Map(tabs.map((t) => [str(t.id), t])),
    };
  }

  // One tab as a line of the table shows it. The status of a row that
  // stands for this tab alone counts as the tab's own.
  function tabLine(tab, status) {
    return {
      id: tab.id,
      title: str(tab.title),
      host: str(tab.host),
      favicon: typeof tab.favicon === 'string' && tab.favicon.startsWith('/favicon/') ? tab.favicon : '',
      sleeping: !!tab.sleeping || status === 'sleeping',
      unresponsive: !!tab.unresponsive || status === 'unresponsive',
      crashed: !!tab.crashed || status === 'crashed',
      active: !!tab.active,
      audible: !!tab.audible,
      incognito: !!tab.incognito,
      internal: !!tab.internal,
    };
  }

  function linesOf(row) {
    if (row.kind !== 'tab' && row.kind !== 'sleeping') return [];
    const ids = Array.isArray(row.tabs) ? row.tabs : [];
    const status = ids.length === 1 ? str(row.status) : '';
    return ids.map((id) => tabLine(data.byId.get(str(id)) || { id: id }, status));
  }

  function tabName(line, fallback) {
    if (!blank(line.title)) return line.title;
    return line.host || fallback;
  }

  // --- rows

  // A sleeping tab's moon, else its favicon, else the icon of its kind of
  // page, which also stands in for a favicon that does not load.
  function tabIcon(line) {
    if (line.sleeping) return O.iconEl('moon');
    const plain = () => O.iconEl(line.incognito ? 'incognito' : line.internal ? 'layers' : 'globe');
    if (!line.favicon) return plain();
    const img = el('img', 'favicon');
    img.alt = '';
    img.addEventListener('error', () => img.replaceWith(plain()), { once: true });
    img.src = line.favicon;
    return img;
  }

  function chipsOf(line) {
    const box = el('span', 'chips');
    const chip = (cls, text) => box.appendChild(el('span', 'chip ' + cls, text));
    if (line.unresponsive) chip('hung', 'Không phản hồi');
    else if (line.crashed) chip('crashed', 'Đã dừng');
    else if (line.sleeping) chip('sleeping', 'Đang ngủ');
    if (line.active) chip('active', 'Đang xem');
    if (line.audible) chip('audible', 'Đang phát');
    if (line.incognito) chip('incognito', 'Ẩn danh');
    return box;
  }

  function tabActions(row, line, ownLine) {
    const id = line.id;
    const out = [];
    if (!line.active) {
      out.push(iconButton('activate', 'external',
        line.sleeping ? 'Đánh thức và chuyển tới thẻ này' : 'Chuyển tới thẻ này', { cmd: 'activateTab', id: id }));
    }
    if (!line.sleeping) {
      out.push(line.unresponsive
        ? iconButton('reload', 'reload', 'Dừng trang rồi tải lại', { cmd: 'stopTab', id: id, reload: true })
        : iconButton('reload', 'reload', 'Tải lại', { cmd: 'reloadTab', id: id }));
    }
    const pid = num(row.pid);
    const endsProcess = ownLine && !!row.canEnd && pid > 0;
    if (!line.crashed && (endsProcess || line.unresponsive)) {
      const title = Array.isArray(row.tabs) && row.tabs.length > 1 ? SHARED_STOP : OWN_STOP;
      out.push(iconButton('stop', 'stopCircle', title,
        endsProcess ? { cmd: 'taskEndProcess', pid: pid } : { cmd: 'stopTab', id: id }));
    }
    out.push(iconButton('close', 'close', 'Đóng thẻ', { cmd: 'closeTab', id: id }));
    return out;
  }

  function endAction(row) {
    const pid = num(row.pid);
    if (!row.canEnd || !(pid > 0)) return [];
    return [iconButton('end', 'stopCircle', 'Kết thúc tiến trình này', { cmd: 'taskEndProcess', pid: pid })];
  }

  function cell(cls) {
    const c = el('div', 'cell ' + cls);
    c.setAttribute('role', 'cell');
    return c;
  }

  function lineEl(cls, icon, title, detail, chips, actions) {
    const line = el('div', 'line ' + cls);
    line.setAttribute('role', 'row');
    const task = cell('task-cell');
    const ico = el('span', 'ico');
    ico.appendChild(icon);
    const texts = el('div', 'texts');
    const head = el('div', 'title-row');
    head.appendChild(el('span', 'title', title));
    if (chips) head.appendChild(chips);
    texts.appendChild(head);
    if (detail !== null) texts.appendChild(el('div', 'detail', detail));
    task.append(ico, texts);
    const mem = cell('mem num');
    const cpu = cell('cpu num');
    const pid = cell('pid num');
    const buttons = cell('actions');
    buttons.append(...actions);
    line.append(task, mem, cpu, pid, buttons);
    return { line: line, mem: mem, cpu: cpu, pid: pid };
  }

  function rowShape(row, lines) {
    return JSON.stringify([str(row.kind), str(row.title), str(row.detail), str(row.status), !!row.canEnd,
      num(row.pid), lines]);
  }

  // The row's markup: its own line and a sub-line for each further tab.
  function fill(entry, row, lines) {
    const first = lines[0] || null;
    const hung = row.kind === 'tab' && (row.status === 'unresponsive' || lines.some((l) => l.unresponsive));
    const classes = ['task', 'kind-' + str(row.kind).replace(/[^a-z]/g, '')];
    if (hung) classes.push('hung');
    if (first && first.sleeping) classes.push('asleep');
    if (entry.el.classList.contains('new')) classes.push('new');
    entry.el.className = classes.join(' ');

    const icon = first ? tabIcon(first) : O.iconEl(KIND_ICONS[row.kind] || 'cpu');
    const actions = first ? tabActions(row, first, true) : endAction(row);
    const main = lineEl('main', icon, row.title, str(row.detail), first ? chipsOf(first) : null, actions);
    if (first) main.line.dataset.tab = str(first.id);
    const mem = main.mem;
    const figure = el('span', 'fig');
    const bar = el('span', 'membar');
    bar.appendChild(el('span'));
    mem.append(figure, bar);
    entry.parts = { figure: figure, bar: bar, cpu: main.cpu, pid: main.pid };

    const subs = lines.slice(1).map((line) => {
      const sub = lineEl('sub', tabIcon(line), tabName(line, 'Thẻ mới'), null, chipsOf(line), tabActions(row, line, false));
      sub.line.dataset.tab = str(line.id);
      return sub.line;
    });
    entry.el.replaceChildren(main.line, ...subs);
  }

  // A row whose figures a measurement should have given and did not: its
  // process's memory could not be read, or no process is known for a
  // live tab.
  function figureMissing(row) {
    if (!data.measured || num(row.memory) > 0) return false;
    if (num(row.pid) > 0) return true;
    return row.kind === 'tab' && !str(row.status) && linesOf(row).every((l) => !l.crashed && !l.sleeping);
  }

  function figures(entry, row, largest) {
    const p = entry.parts;
    const memory = num(row.memory);
    setText(p.figure, figureMissing(row) ? NONE : memoryText(memory));
    p.bar.hidden = !(memory > 0 && largest > 0);
    // Rounded as the style reads it back, so that an unchanged bar is left alone.
    const width = p.bar.hidden ? '' : Math.round(Math.max(3, (memory / largest) * 100) * 10) / 10 + '%';
    if (p.bar.firstChild.style.width !== width) p.bar.firstChild.style.width = width;
    const cpu = cpuOf(row.cpu);
    setText(p.cpu, rowCpuText(cpu));
    p.cpu.classList.toggle('busy', cpu !== null && cpu >= 15);
    p.cpu.classList.toggle('hot', cpu !== null && cpu >= 50);
    setText(p.pid, num(row.pid) > 0 ? String(num(row.pid)) : '—');
  }

  function entryFor(row, largest) {
    const key = str(row.key);
    const lines = linesOf(row);
    const shape = rowShape(row, lines);
    let entry = entries.get(key);
    if (!entry) {
      const e = el('div', 'task');
      e.setAttribute('role', 'rowgroup');
      e.dataset.key = key;
      if (drawnOnce && motionOn()) {
        e.classList.add('new');
        // Once in, the row must not slide again when it is moved.
        const settle = (ev) => {
          if (ev.target === e) e.classList.remove('new');
        };
        e.addEventListener('animationend', settle);
        e.addEventListener('animationcancel', settle);
      }
      entry = { el: e, shape: '' };
      entries.set(key, entry);
    }
    if (entry.shape !== shape) {
      fill(entry, row, lines);
      entry.shape = shape;
    }
    figures(entry, row, largest);
    return entry.el;
  }

  function sorted(rows) {
    if (!sortBy) return rows;
    const value = sortBy === 'memory' ? (r) => num(r.memory) : (r) => {
      const cpu = cpuOf(r.cpu);
      return cpu === null ? -1 : cpu;
    };
    return rows.map((r, i) => [value(r), i, r]).sort((a, b) => b[0] - a[0] || a[1] - b[1]).map((x) => x[2]);
  }

  // Puts `elements` into `box` in this order, moving only those out of place.
  function place(box, elements) {
    elements.forEach((e, i) => {
      if (box.children[i] !== e) box.insertBefore(e, box.children[i] || null);
    });
  }

  function drawRows() {
    const rows = data.rows;
    const keys = new Set(rows.map((r) => str(r.key)));
    for (const [key, entry] of entries) {
      if (keys.has(key)) continue;
      entry.el.remove();
      entries.delete(key);
    }
    const largest = rows.reduce((most, r) => Math.max(most, num(r.memory)), 0);
    for (const section of document.querySelectorAll('.group')) {
      const group = section.dataset.group;
      const own = sorted(rows.filter((r) => (r.group === 'tabs' ? 'tabs' : 'browser') === group));
      section.hidden = !own.length;
      setText(section.querySelector('.count'), O.num(own.length));
      place(section.querySelector('.group-rows'), own.map((r) => entryFor(r, largest)));
    }
    $('none').hidden = rows.length > 0;
    drawnOnce = true;
  }

  // --- the rest of the page

  function tile(name, value, sub) {
    const t = document.querySelector('[data-tile="' + name + '"]');
    setText(t.querySelector('.tile-value'), value);
    if (sub !== undefined) setText(t.querySelector('.tile-sub'), sub);
    return t;
  }

  function drawTiles() {
    const totals = data.totals;
    // A measurement that answered without processes will not bring any.
    const unmeasured = !data.available ? 'Không đo trên máy này' : data.answered && !data.measured ? NONE : 'Đang đo…';
    const memory = data.measured && !(num(totals.memory) > 0) ? NONE : memoryText(totals.memory);
    tile('memory', memory, data.measured ? 'Orvel cùng mọi thẻ đang mở' : unmeasured);
    const cpu = cpuOf(totals.cpu);
    const cpuTile = tile('cpu', totalCpuText(cpu), cpu === null ? unmeasured : 'trên toàn bộ CPU của máy');
    const meter = cpuTile.querySelector('.meter');
    meter.firstChild.style.width = (cpu === null ? 0 : Math.min(100, Math.max(0, cpu))) + '%';
    meter.classList.toggle('hot', cpu !== null && cpu >= 60);
    const sleeping = data.tabs.filter((t) => t.sleeping).length;
    tile('tabs', O.num(data.tabs.length),
      sleeping ? O.num(sleeping) + ' thẻ đang ngủ, không tốn bộ nhớ' : 'Tất cả đang hoạt động');
    tile('processes', data.measured ? O.num(num(totals.processes)) : '—');
  }

  function drawLive() {
    const live = $('live');
    live.hidden = false;
    live.classList.toggle('off', !data.available);
    setText(live, data.available ? 'Trực tiếp' : 'Không đo');
    live.title = data.available ? 'Số liệu tự cập nhật mỗi 2 giây khi bạn đang xem trang này' : '';
  }

  function drawNote() {
    $('note').hidden = data.available;
    const safe = data.reason === 'safeMode';
    setText($('note-text'), safe
      ? 'Orvel đang ở chế độ an toàn sau sự cố nên tạm không đo bộ nhớ và CPU. ' +
        'Bạn vẫn dừng, tải lại hoặc đóng từng thẻ ở đây được.'
      : 'Việc đo bộ nhớ và CPU đang tắt trên máy này, vì lần trước Orvel đã dừng đột ngột đúng lúc đo. ' +
        'Bạn vẫn dừng, tải lại hoặc đóng từng thẻ ở đây được.');
    $('reenable').hidden = safe;
  }

  // The hung tabs, in tab order: a tab is hung by its own flag or by the
  // status of a row that stands for it alone.
  function hungTabs() {
    const hung = new Set();
    for (const row of data.rows) for (const line of linesOf(row)) if (line.unresponsive) hung.add(str(line.id));
    return data.tabs.filter((t) => t.unresponsive || hung.has(str(t.id)));
  }

  function drawAlerts() {
    const hung = hungTabs().map((t) => [t.id, tabName(tabLine(t, ''), 'Thẻ')]);
    const shape = JSON.stringify(hung);
    if (shape === alertsShape) return;
    alertsShape = shape;
    $('alerts').replaceChildren(...hung.map(([id, name]) => {
      const card = el('div', 'card alert');
      card.setAttribute('role', 'alert');
      const texts = el('div', 'alert-texts');
      texts.append(el('div', 'alert-title', '“' + name + '” không phản hồi'),
        el('div', 'alert-text',
          'Trang này đang quá bận hoặc đã treo. Các thẻ khác và Orvel vẫn hoạt động bình thường.'));
      const buttons = el('div', 'alert-actions');
      buttons.append(textButton('Dừng và tải lại', { cmd: 'stopTab', id: id, reload: true }, 'primary'),
        textButton('Dừng trang', { cmd: 'stopTab', id: id }),
        textButton('Đóng thẻ', { cmd: 'closeTab', id: id }));
      card.append(O.iconEl('warning', 'alert-icon'), texts, buttons);
      return card;
    }));
  }

  function markSort() {
    for (const h of document.querySelectorAll('.thead .sort')) {
      const on = !!sortBy && h.dataset.sort === sortBy;
      h.classList.toggle('on', on);
      if (on) h.setAttribute('aria-sort', 'descending');
      else h.removeAttribute('aria-sort');
    }
  }

  O.on('tasks', (msg) => {
    const first = data === null;
    data = normalise(msg);
    drawLive();
    drawTiles();
    drawAlerts();
    drawNote();
    drawRows();
    if (first) setTimeout(ask, FIRST_FOLLOW_UP_MS);
  });
  O.on('settings', ask);

  // --- controls

  for (const h of document.querySelectorAll('.thead .sort')) {
    const by = h.dataset.sort;
    if (by) {
      h.title = 'Xếp theo ' + h.textContent.toLowerCase() + ', nhiều nhất trước';
      h.appendChild(O.iconEl('chevronDown', 'sort-mark'));
    }
    h.addEventListener('click', () => {
      sortBy = by && sortBy !== by ? by : '';
      markSort();
      if (data) drawRows();
    });
  }
  $('note').querySelector('.note-icon').appendChild(O.iconEl('info'));
  $('reenable').addEventListener('click', () => act({ cmd: 'reenableFeature', name: 'tabMemory' }));

  document.addEventListener('visibilitychange', ask);
  setInterval(ask, REFRESH_MS);
  O.ready('tasks');
})();
