// The history page. It holds the rows the browser sent for the current
// search and changes history only by sending commands. Titles and
// addresses come from the pages visited: they are only ever set as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);
  const box = $('q');
  const list = $('list');
  const more = $('more');
  const clear = $('clear');
  const clearMenu = $('clear-menu');

  let rows = [];
  let query = '';
  let typingTimer = 0;
  // Clears sent and not yet answered: each answer is the next first page of
  // the empty search, and only it tells whether the clear happened.
  let clearsPending = 0;

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // The icon set's own markup, never text from outside.
  function iconEl(name, cls) {
    const t = document.createElement('template');
    t.innerHTML = O.icon(name, cls);
    return t.content.firstChild;
  }

  function emptyState(text) {
    const wrap = el('div', 'card empty');
    wrap.append(iconEl('history'), el('div', '', text));
    return wrap;
  }

  function rowEl(item) {
    const url = String(item.url || '');
    const row = el('div', 'row');
    row.append(el('span', 'time', O.fmtTime(item.lastVisit)), O.tile(url, item.title, 28));
    const texts = el('div', 'texts');
    const count = Number(item.visitCount || 0);
    const sub = O.hostOf(url) + (count > 1 ? ' · ' + count + ' lần' : '');
    texts.append(el('div', 'title', String(item.title || '') || url), el('div', 'sub', sub));
    const del = el('button', 'del');
    del.type = 'button';
    del.title = 'Xoá khỏi lịch sử';
    del.appendChild(iconEl('close'));
    row.append(texts, del);
    row.addEventListener('click', (e) => O.send({ cmd: 'openUrl', url: url, newTab: e.ctrlKey }));
    del.addEventListener('click', (e) => {
      e.stopPropagation();
      O.send({ cmd: 'historyDelete', url: url });
      rows = rows.filter((r) => String(r.url || '') !== url);
      draw();
    });
    return row;
  }

  // The day card the last row drawn went into, which the next rows join
  // while they are of the same day.
  let card = null;
  let day = '';

  function drawRows(items) {
    const added = document.createDocumentFragment();
    for (const item of items) {
      const d = O.fmtDay(item.lastVisit);
      if (!card || d !== day) {
        day = d;
        card = el('div', 'card day');
        card.appendChild(el('div', 'day-title', d.toLocaleUpperCase('vi-VN')));
        added.appendChild(card);
      }
      card.appendChild(rowEl(item));
    }
    list.appendChild(added);
  }

  function draw() {
    list.replaceChildren();
    card = null;
    day = '';
    if (!rows.length) {
      list.appendChild(emptyState(query ? 'Không tìm thấy kết quả' : 'Lịch sử trống'));
      return;
    }
    drawRows(rows);
  }

  O.on('history', (msg) => {
    const offset = Number(msg.offset || 0);
    if (clearsPending > 0 && msg.query === '' && offset === 0) {
      clearsPending--;
      if (msg.error) {
        O.toast('Không xoá được lịch sử');
        return;
      }
      O.toast('Đã xoá lịch sử');
    }
    // An answer to an older search: the rows shown belong to the box's text.
    if (msg.query !== query) return;
    const items = Array.isArray(msg.items) ? msg.items : [];
    more.hidden = msg.done === true;
    // More rows of the list on screen are drawn below it, not with it anew.
    if (offset !== 0 && rows.length) {
      rows = rows.concat(items);
      drawRows(items);
      return;
    }
    rows = offset !== 0 ? rows.concat(items) : items.slice();
    draw();
  });

  box.addEventListener('input', () => {
    clearTimeout(typingTimer);
    typingTimer = setTimeout(() => {
      query = box.value;
      O.send({ cmd: 'historyQuery', query: query, offset: 0 });
    }, 150);
  });

  more.addEventListener('click', () => O.send({ cmd: 'historyQuery', query: query, offset: rows.length }));

  function showMenu(open) {
    clearMenu.hidden = !open;
    clear.setAttribute('aria-expanded', String(open));
  }

  clear.append(iconEl('trash'), document.createTextNode('Xoá lịch sử'));
  clear.addEventListener('click', () => showMenu(clearMenu.hidden));
  document.addEventListener('click', (e) => {
    if (!clear.contains(e.target) && !clearMenu.contains(e.target)) showMenu(false);
  });
  clearMenu.querySelectorAll('button').forEach((choice) => {
    choice.addEventListener('click', () => {
      const span = Number(choice.dataset.span);
      showMenu(false);
      clearsPending++;
      O.send({ cmd: 'historyClear', since: span ? Date.now() - span : 0 });
    });
  });

  draw();
  O.ready('history');
})();
