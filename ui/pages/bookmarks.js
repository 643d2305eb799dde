// The bookmarks page. The browser sends it what it shows: the top level a
// window of rows at a time, with each folder as a stub that carries its
// count; a folder's contents when it is opened; the matches of a search.
// So a profile of a hundred thousand bookmarks costs the page the rows on
// screen. It changes bookmarks only by sending commands. Names and
// addresses come from outside: they are only ever set as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);
  const box = $('q');
  const tree = $('tree');
  const addForm = $('add');
  const addTitle = $('add-title');
  const addUrl = $('add-url');

  // A list of rows as the browser sent it so far: `items` in order, `total`
  // in all; `el` holds the rows and, while more follow, the button for them.
  // `request(offset, limit)` asks the browser for the next rows.
  function newList(el, request) {
    return { el: el, items: [], total: 0, more: null, request: request };
  }

  let top = newList(null, (offset, limit) => O.send(folderQuery(null, offset, limit)));
  let topEl = null; // the drawn top level, kept while a search is shown
  let received = false; // a first answer came
  // Folders the user opened, by id; their lists while drawn; and, after the
  // tree changed, how many rows each open folder showed before.
  const opened = new Set();
  let folders = new Map();
  let wanted = new Map();
  // The search on screen: the box's text it answers, and its rows.
  let search = null;

  function folderQuery(id, offset, limit) {
    const cmd = { cmd: 'bookmarkFolder', offset: offset };
    if (id !== null) cmd.id = id;
    if (limit !== undefined) cmd.limit = limit;
    return cmd;
  }

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // The icon set's own markup, never text from outside; read once per icon
  // and copied for every row.
  const icons = new Map();
  function iconEl(name, cls) {
    const key = name + ' ' + (cls || '');
    if (!icons.has(key)) {
      const t = document.createElement('template');
      t.innerHTML = O.icon(name, cls);
      icons.set(key, t.content.firstChild);
    }
    return icons.get(key).cloneNode(true);
  }

  // A node with an address is a bookmark; any other is a folder.
  const isBookmark = (node) => typeof node.url === 'string';
  const shownTitle = (node) => String(node.title || '') || node.url;

  function emptyState(iconName, text) {
    const wrap = el('div', 'card empty');
    wrap.append(iconEl(iconName), el('div', '', text));
    return wrap;
  }

  function actButton(cls, iconName, title, action) {
    const b = el('button', 'act ' + cls);
    b.type = 'button';
    b.title = title;
    b.appendChild(iconEl(iconName));
    b.addEventListener('click', (e) => {
      e.stopPropagation();
      action();
    });
    return b;
  }

  // Every held copy of a bookmark takes the new name: the tree's and the
  // search's rows are copies of their own.
  function renamed(id, name) {
    const lists = [top, ...folders.values()];
    if (search) lists.push(search.list);
    for (const list of lists) {
      for (const node of list.items) if (node.id === id) node.title = name;
    }
    for (const root of [tree, topEl]) {
      if (!root) continue;
      root.querySelectorAll('.bm').forEach((row) => {
        if (row.bookmarkId === id) row.querySelector('.title').textContent = name;
      });
    }
  }

  function bookmarkEl(node) {
    const row = el('div', 'bm');
    row.bookmarkId = node.id;
    const texts = el('div', 'texts');
    const title = el('div', 'title', shownTitle(node));
    texts.append(title, el('div', 'sub', O.hostOf(node.url) || node.url));
    const rename = actButton('rename', 'tag', 'Đổi tên', () => {
      if (row.classList.contains('editing')) return;
      row.classList.add('editing');
      row.appendChild(renameForm(node, (name) => {
        row.classList.remove('editing');
        if (name !== null) renamed(node.id, name);
      }));
    });
    const remove = actButton('remove', 'trash', 'Xoá', () => {
      O.send({ cmd: 'bookmarkRemove', id: node.id });
      // The browser answers with the tree; a search shown meanwhile loses
      // the row at once.
      if (search && search.list.items.includes(node)) {
        search.list.items = search.list.items.filter((b) => b !== node);
        search.list.total--;
        row.remove();
      }
    });
    row.append(O.tile(node.url, node.title, 28), texts, rename, remove);
    row.addEventListener('click', (e) => {
      if (!row.classList.contains('editing')) O.send({ cmd: 'openUrl', url: node.url, newTab: e.ctrlKey });
    });
    return row;
  }

  // The new name is typed in the row itself; `done` gets the name sent, or
  // null when nothing changed.
  function renameForm(node, done) {
    const shown = shownTitle(node);
    const form = el('form', 'rename-form');
    form.autocomplete = 'off';
    const input = el('input', 'input');
    input.type = 'text';
    input.value = shown;
    input.setAttribute('aria-label', 'Tên mới cho dấu trang');
    const save = el('button', 'btn primary', 'Lưu');
    save.type = 'submit';
    const cancel = el('button', 'btn', 'Huỷ');
    cancel.type = 'button';
    form.append(input, save, cancel);
    const finish = (name) => {
      form.remove();
      done(name);
    };
    form.addEventListener('click', (e) => e.stopPropagation());
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      const name = input.value.trim();
      if (!name || name === shown) {
        finish(null);
        return;
      }
      O.send({ cmd: 'bookmarkRename', id: node.id, title: name });
      finish(name);
    });
    cancel.addEventListener('click', () => finish(null));
    input.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      finish(null);
    });
    setTimeout(() => {
      input.focus();
      input.select();
    }, 0);
    return form;
  }

  // A folder's contents are asked for the first time it opens (and again
  // when the tree changed while it was open); `want` rows at least.
  function loadFolder(id, body, want) {
    const list = newList(body, (offset, limit) => O.send(folderQuery(id, offset, limit)));
    folders.set(id, list);
    list.request(0, want);
  }

  function folderEl(node) {
    const id = node.id;
    const isOpen = opened.has(id);
    const folder = el('div', isOpen ? 'folder' : 'folder closed');
    const head = el('div', 'folder-head');
    head.append(iconEl('chevronDown', 'chev'), iconEl('bookmark', 'folder-icon'),
      el('span', 'name', String(node.title || '') || 'Thư mục'),
      el('span', 'count', String(Number(node.count || 0))));
    const body = el('div', 'folder-body');
    head.addEventListener('click', () => {
      const open = folder.classList.toggle('closed') === false;
      if (!open) {
        opened.delete(id);
        return;
      }
      opened.add(id);
      if (folders.get(id) === undefined || folders.get(id).el !== body) loadFolder(id, body);
    });
    folder.append(head, body);
    if (isOpen) {
      loadFolder(id, body, wanted.get(id));
      wanted.delete(id);
    }
    return folder;
  }

  const nodeEl = (node) => (isBookmark(node) ? bookmarkEl(node) : folderEl(node));

  const EMPTY = 'Chưa có dấu trang. Bấm ☆ trên thanh địa chỉ (Ctrl+D) hoặc nhập từ trình duyệt khác trong Cài đặt.';

  // Rows from `offset` on into the list: the first rows replace what it
  // held, later ones are appended when they follow on from it.
  function fill(list, msg, makeRow) {
    const offset = Number(msg.offset || 0);
    const items = Array.isArray(msg.items) ? msg.items : [];
    if (offset !== 0 && offset !== list.items.length) return;
    if (offset === 0) {
      list.items = [];
      list.el.replaceChildren();
      list.more = null;
    }
    list.total = msg.total === undefined ? offset + items.length : Number(msg.total) || 0;
    const rows = document.createDocumentFragment();
    for (const node of items) rows.appendChild(makeRow(node));
    if (list.more) list.more.before(rows);
    else list.el.appendChild(rows);
    list.items = list.items.concat(items);
    showMore(list);
  }

  function showMore(list) {
    const left = list.items.length < list.total;
    if (left && !list.more) {
      list.more = el('button', 'btn more-rows', 'Xem thêm');
      list.more.type = 'button';
      list.more.addEventListener('click', (e) => {
        e.stopPropagation();
        list.request(list.items.length);
      });
      list.el.appendChild(list.more);
    } else if (!left && list.more) {
      list.more.remove();
      list.more = null;
    }
  }

  // The top level anew: the folders open before stay open, each showing as
  // many rows as before; a list shown to its end shows a row added to it.
  function showTop(msg) {
    wanted = new Map();
    for (const [id, list] of folders) {
      if (opened.has(id) && list.items.length) wanted.set(id, list.items.length);
    }
    const before = received ? top : null;
    received = true;
    folders = new Map();
    top = newList(el('div', 'card tree'), top.request);
    fill(top, msg, nodeEl);
    topEl = top.total ? top.el : emptyState('bookmark', EMPTY);
    if (before) {
      const want = before.items.length < before.total ? Math.min(before.items.length, top.total) : top.total;
      const shown = top.items.length;
      if (want > shown) top.request(shown, want - shown);
    }
    if (!search) tree.replaceChildren(topEl);
  }

  function showSearch(msg) {
    if (msg.query !== box.value || !box.value.trim()) return;
    const offset = Number(msg.offset || 0);
    if (offset === 0 || !search || search.query !== msg.query) {
      if (offset !== 0) return;
      const card = el('div', 'card tree');
      search = { query: msg.query, list: newList(card, (at) => O.send({ cmd: 'bookmarkSearch', query: msg.query, offset: at })) };
    }
    fill(search.list, msg, bookmarkEl);
    tree.replaceChildren(search.list.total ? search.list.el : emptyState('search', 'Không tìm thấy'));
  }

  O.on('bookmarks', (msg) => {
    showTop(msg);
    // The matches may have changed with the tree.
    if (search) O.send({ cmd: 'bookmarkSearch', query: box.value, offset: 0 });
  });
  O.on('bookmarkFolder', (msg) => {
    const list = msg.id === null || msg.id === undefined ? top : folders.get(msg.id);
    if (list && list.el) fill(list, msg, nodeEl);
  });
  O.on('bookmarkSearch', showSearch);
  O.on('bookmarksChanged', () => O.ready('bookmarks'));

  // Each input asks the browser at once; an answer that comes after the
  // text changed again is left alone, so the rows shown are always those of
  // the box's text.
  box.addEventListener('input', () => {
    if (!box.value.trim()) {
      search = null;
      tree.replaceChildren(topEl);
      return;
    }
    O.send({ cmd: 'bookmarkSearch', query: box.value, offset: 0 });
  });

  $('add-btn').append(iconEl('plus'), document.createTextNode('Thêm'));
  addForm.addEventListener('submit', (e) => {
    e.preventDefault();
    const url = addUrl.value.trim();
    if (!url) return;
    O.send({ cmd: 'bookmarkAdd', title: addTitle.value.trim(), url: url });
    addTitle.value = '';
    addUrl.value = '';
  });

  topEl = emptyState('bookmark', EMPTY);
  tree.replaceChildren(topEl);
  O.ready('bookmarks');
})();
