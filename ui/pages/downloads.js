// The downloads page. It shows the browser's whole download list, grouped
// by day, and asks for every change by a command; the list it shows is
// always the last one the browser sent. Names, addresses, paths, errors and
// the folder come from outside: they are only ever set as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);
  const box = $('q');
  const list = $('list');
  const summary = $('summary');
  const activeCount = $('active-count');
  const folder = $('folder');
  const clear = $('clear');
  const footer = $('footer');
  const filterButtons = Array.from($('filters').querySelectorAll('button'));

  const MISSING = 'Tệp đã bị xoá hoặc chuyển đi nơi khác';

  const str = (v) => (v === null || v === undefined ? '' : String(v));
  const num = (v) => {
    const n = Number(v);
    return Number.isFinite(n) ? n : 0;
  };
  const inFlight = (it) => it.state === 'progress';

  let items = [];
  let filter = 'all';
  // The rows on screen, in order: what their shape was and the parts that
  // change while a download runs.
  let shown = [];
  // Ids of every row drawn so far; null until the first list is drawn, so
  // that only rows that arrive later are animated in.
  let seen = null;

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = str(text);
    return e;
  }

  // --- texts

  const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'];
  function sizeText(bytes) {
    let value = num(bytes);
    if (!(value > 0)) return '0 B';
    let unit = 0;
    while (value >= 1024 && unit < UNITS.length - 1) {
      value /= 1024;
      unit++;
    }
    const digits = unit >= 2 ? 1 : 0;
    const text = value.toLocaleString('vi-VN', { minimumFractionDigits: digits, maximumFractionDigits: digits });
    return text + ' ' + UNITS[unit];
  }

  function timeLeft(seconds) {
    const s = Math.max(1, Math.round(seconds));
    if (s < 60) return 'còn ' + s + ' giây';
    if (s < 3600) {
      const rest = s % 60;
      return 'còn ' + Math.floor(s / 60) + ' phút' + (s < 600 && rest ? ' ' + rest + ' giây' : '');
    }
    return 'còn ' + Math.floor(s / 3600) + ' giờ ' + Math.floor((s % 3600) / 60) + ' phút';
  }

  function percent(received, total) {
    return Math.min(100, Math.floor((received / total) * 100));
  }

  function statusText(it) {
    const received = num(it.received);
    const total = num(it.total);
    const speed = num(it.speed);
    switch (it.state) {
      case 'progress': {
        if (total > 0 && received >= total) return sizeText(total) + ' · đang hoàn tất…';
        if (total <= 0 && received <= 0) return 'đang bắt đầu…';
        const parts = [total > 0 ? sizeText(received) + ' / ' + sizeText(total) : sizeText(received)];
        if (total > 0) parts.push(percent(received, total) + '%');
        if (speed > 0) {
          parts.push(sizeText(speed) + '/giây');
          if (total > 0) parts.push(timeLeft((total - received) / speed));
        } else {
          parts.push(received > 0 ? 'đang tải…' : 'đang bắt đầu…');
        }
        return parts.join(' · ');
      }
      case 'done':
        if (it.missing) return MISSING;
        return sizeText(total > 0 ? total : received) + ' · ' + O.fmtTime(num(it.ended) || num(it.started));
      case 'cancelled':
        return 'Đã huỷ';
      default:
        return str(it.error) || 'Không tải được';
    }
  }

  function summaryText() {
    const running = items.filter(inFlight);
    if (running.length) {
      const speed = running.reduce((sum, it) => sum + num(it.speed), 0);
      return 'Đang tải ' + O.num(running.length) + ' tệp' + (speed > 0 ? ' · ' + sizeText(speed) + '/giây' : '');
    }
    if (!items.length) return '';
    const done = items.filter((it) => it.state === 'done');
    const bytes = done.reduce((sum, it) => sum + (num(it.total) > 0 ? num(it.total) : num(it.received)), 0);
    return O.num(items.length) + ' lượt tải' + (done.length ? ' · ' + sizeText(bytes) : '');
  }

  function extensionOf(file) {
    const found = /\.([A-Za-z0-9]{1,5})$/.exec(file);
    return found ? found[1].toUpperCase() : 'TỆP';
  }

  // --- rows

  function act(id, action) {
    O.send({ cmd: 'downloadAction', id: id, action: action });
  }

  function copyLink(url) {
    const copied = () => O.toast('Đã sao chép liên kết tải');
    const failed = () => O.toast('Không sao chép được');
    try {
      navigator.clipboard.writeText(url).then(copied, failed);
    } catch (e) {
      failed();
    }
  }

  // Nothing on this platform can be paused, so a running download offers
  // only cancelling.
  function actionsOf(it, present) {
    const id = it.id;
    const url = str(it.url);
    const copy = O.iconButton('copy', 'copy', 'Sao chép liên kết tải', () => copyLink(url));
    if (inFlight(it)) return [O.iconButton('cancel', 'close', 'Huỷ tải', () => act(id, 'cancel'))];
    if (present) {
      return [
        O.iconButton('show', 'folder', 'Hiện trong thư mục', () => act(id, 'show')),
        copy,
        O.iconButton('remove', 'trash', 'Xoá khỏi danh sách (tệp vẫn còn)', () => act(id, 'remove')),
      ];
    }
    const retry = el('button', 'btn retry', 'Tải lại');
    retry.type = 'button';
    retry.addEventListener('click', () => act(id, 'retry'));
    return [retry, copy, O.iconButton('remove', 'trash', 'Xoá khỏi danh sách', () => act(id, 'remove'))];
  }

  // What must stay the same for a row to be updated in place.
  const shapeOf = (it) => JSON.stringify([it.id, str(it.state), !!it.missing, str(it.file), num(it.total) > 0]);

  function setBar(bar, it) {
    const total = num(it.total);
    bar.classList.toggle('moving', !(total > 0));
    bar.firstChild.style.width = total > 0 ? percent(num(it.received), total) + '%' : '';
  }

  function rowEl(it) {
    const file = str(it.file);
    const url = str(it.url);
    const present = it.state === 'done' && !it.missing;
    const row = el('div', 'row state-' + (str(it.state) || 'failed'));
    if (it.state === 'done' && it.missing) row.classList.add('missing');
    row.appendChild(el('span', 'badge', extensionOf(file)));

    const texts = el('div', 'texts');
    let name;
    if (present) {
      name = el('button', 'name open', file);
      name.type = 'button';
      name.title = 'Mở ' + str(it.path);
      name.addEventListener('click', () => act(it.id, 'open'));
    } else {
      name = el('div', 'name', file);
    }
    const status = el('span', 'status', statusText(it));
    const sub = el('div', 'sub');
    sub.append(el('span', 'host', O.hostOf(url) || url), status);
    texts.append(name, sub);
    let bar = null;
    if (inFlight(it)) {
      bar = el('div', 'bar');
      bar.appendChild(el('span'));
      setBar(bar, it);
      texts.appendChild(bar);
    }
    const actions = el('div', 'actions');
    actions.append(...actionsOf(it, present));
    row.append(texts, actions);
    return { row: row, entry: { shape: shapeOf(it), name: present ? name : null, status: status, bar: bar } };
  }

  function emptyState(iconName, title, hint) {
    const wrap = el('div', 'card empty');
    wrap.append(O.iconEl(iconName), el('div', 'empty-title', title), el('div', 'faint', hint));
    return wrap;
  }

  // --- drawing

  function matches(it, query) {
    switch (filter) {
      case 'active':
        if (!inFlight(it)) return false;
        break;
      case 'done':
        if (it.state !== 'done') return false;
        break;
      case 'unfinished':
        if (inFlight(it) || it.state === 'done') return false;
        break;
    }
    return !query || str(it.file).toLowerCase().includes(query) || str(it.url).toLowerCase().includes(query);
  }

  // The same records in the same order and shapes: only the texts and bars
  // that move are touched, so that a running download does not flicker.
  function updateInPlace(rows) {
    if (rows.length !== shown.length || !rows.every((it, i) => shapeOf(it) === shown[i].shape)) return false;
    rows.forEach((it, i) => {
      const entry = shown[i];
      entry.status.textContent = statusText(it);
      if (entry.bar) setBar(entry.bar, it);
      if (entry.name) entry.name.title = 'Mở ' + str(it.path);
    });
    return true;
  }

  function drawRows() {
    const query = box.value.trim().toLowerCase();
    const rows = items.filter((it) => matches(it, query));
    if (!rows.length) {
      shown = [];
      list.replaceChildren(items.length
        ? emptyState('search', 'Không có lượt tải nào khớp', 'Thử từ khoá khác hoặc chọn “Tất cả”.')
        : emptyState('download', 'Chưa có tệp nào được tải',
          'Tệp bạn tải bằng Orvel sẽ nằm ở đây, kể cả sau khi đóng trình duyệt.'));
      return;
    }
    if (updateInPlace(rows)) return;

    const fresh = [];
    const cards = [];
    let card = null;
    let day = '';
    for (const it of rows) {
      const d = O.fmtDay(num(it.started));
      if (!card || d !== day) {
        day = d;
        card = el('div', 'card day');
        card.appendChild(el('div', 'day-title', d));
        cards.push(card);
      }
      const { row, entry } = rowEl(it);
      if (seen && !seen.has(it.id)) row.classList.add('new');
      card.appendChild(row);
      fresh.push(entry);
    }
    // Day cards rise once, with the first list; later rebuilds animate only
    // the rows that are new.
    list.classList.toggle('settled', seen !== null);
    list.replaceChildren(...cards);
    shown = fresh;
    seen = seen || new Set();
    for (const it of rows) seen.add(it.id);
  }

  function setControls() {
    summary.textContent = summaryText();
    const running = items.filter(inFlight).length;
    activeCount.textContent = O.num(running);
    activeCount.hidden = running === 0;
    clear.disabled = items.every(inFlight);
    for (const b of filterButtons) {
      const on = b.dataset.filter === filter;
      b.classList.toggle('on', on);
      b.setAttribute('aria-checked', String(on));
    }
  }

  function render() {
    setControls();
    drawRows();
    if (seen === null) seen = new Set();
  }

  let dir = '';
  function setFooter() {
    footer.hidden = !dir;
    footer.textContent = dir ? 'Tệp được lưu vào ' + dir + '. Đổi nơi lưu trong Cài đặt › Tải xuống.' : '';
  }

  O.on('downloads', (msg) => {
    items = (Array.isArray(msg.items) ? msg.items : []).filter((it) => it && typeof it === 'object');
    dir = str(msg.dir);
    setFooter();
    render();
  });

  // --- controls

  box.addEventListener('input', drawRows);
  for (const b of filterButtons) {
    b.addEventListener('click', () => {
      filter = b.dataset.filter;
      render();
    });
  }

  folder.append(O.iconEl('folder'), document.createTextNode('Mở thư mục'));
  folder.addEventListener('click', () => O.send({ cmd: 'downloadsMenu', action: 'folder' }));
  clear.append(O.iconEl('trash'), document.createTextNode('Xoá danh sách'));
  clear.addEventListener('click', () => {
    O.send({ cmd: 'downloadsMenu', action: 'clearAll' });
    O.toast('Đã xoá danh sách — các tệp đã tải vẫn còn trên máy');
  });

  document.addEventListener('keydown', (e) => {
    if (e.key !== '/' || e.ctrlKey || e.metaKey || e.altKey || document.activeElement === box) return;
    e.preventDefault();
    box.focus();
  });

  // Files may have been moved or deleted while the page was out of sight.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') O.send({ cmd: 'downloadsRequest' });
  });

  // Until the first list arrives the page shows its controls only.
  setControls();
  O.ready('downloads');
})();
