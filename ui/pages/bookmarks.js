// The bookmarks page. It draws the tree the browser sends, searches it in
// the page and changes bookmarks only by sending commands. Names and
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

  let nodes = [];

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

  // A node with an address is a bookmark; any other is a folder.
  const isBookmark = (node) => typeof node.url === 'string';
  const childrenOf = (node) => (Array.isArray(node.children) ? node.children : []);
  const shownTitle = (node) => String(node.title || '') || node.url;

  // Every bookmark under `list`, depth first; folders are walked, their
  // own titles are never a match.
  function bookmarksIn(list, out) {
    for (const node of list) {
      if (isBookmark(node)) out.push(node);
      else bookmarksIn(childrenOf(node), out);
    }
    return out;
  }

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

  function bookmarkEl(node) {
    const row = el('div', 'bm');
    const texts = el('div', 'texts');
    const title = el('div', 'title', shownTitle(node));
    texts.append(title, el('div', 'sub', O.hostOf(node.url) || node.url));
    const rename = actButton('rename', 'tag', 'Đổi tên', () => {
      if (row.classList.contains('editing')) return;
      row.classList.add('editing');
      row.appendChild(renameForm(node, (name) => {
        row.classList.remove('editing');
        if (name === null) return;
        node.title = name;
        title.textContent = name;
      }));
    });
    const remove = actButton('remove', 'trash', 'Xoá', () => O.send({ cmd: 'bookmarkRemove', id: node.id }));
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

  function folderEl(node) {
    const folder = el('div', 'folder closed');
    const head = el('div', 'folder-head');
    head.append(iconEl('chevronDown', 'chev'), iconEl('bookmark', 'folder-icon'),
      el('span', 'name', String(node.title || '') || 'Thư mục'),
      el('span', 'count', String(bookmarksIn(childrenOf(node), []).length)));
    head.addEventListener('click', () => folder.classList.toggle('closed'));
    const body = el('div', 'folder-body');
    childrenOf(node).forEach((child) => body.appendChild(nodeEl(child)));
    folder.append(head, body);
    return folder;
  }

  const nodeEl = (node) => (isBookmark(node) ? bookmarkEl(node) : folderEl(node));

  function draw() {
    tree.replaceChildren();
    const q = box.value.trim().toLowerCase();
    if (q) {
      const found = bookmarksIn(nodes, []).filter((b) =>
        String(b.title || '').toLowerCase().includes(q) || b.url.toLowerCase().includes(q));
      if (!found.length) {
        tree.appendChild(emptyState('search', 'Không tìm thấy'));
        return;
      }
      const card = el('div', 'card tree');
      found.forEach((b) => card.appendChild(bookmarkEl(b)));
      tree.appendChild(card);
      return;
    }
    if (!nodes.length) {
      tree.appendChild(emptyState('bookmark',
        'Chưa có dấu trang. Bấm ☆ trên thanh địa chỉ (Ctrl+D) hoặc nhập từ trình duyệt khác trong Cài đặt.'));
      return;
    }
    const card = el('div', 'card tree');
    nodes.forEach((node) => card.appendChild(nodeEl(node)));
    tree.appendChild(card);
  }

  O.on('bookmarks', (msg) => {
    nodes = Array.isArray(msg.items) ? msg.items : [];
    draw();
  });
  O.on('bookmarksChanged', () => O.ready('bookmarks'));

  box.addEventListener('input', draw);

  $('add-btn').append(iconEl('plus'), document.createTextNode('Thêm'));
  addForm.addEventListener('submit', (e) => {
    e.preventDefault();
    const url = addUrl.value.trim();
    if (!url) return;
    O.send({ cmd: 'bookmarkAdd', title: addTitle.value.trim(), url: url });
    addTitle.value = '';
    addUrl.value = '';
  });

  draw();
  O.ready('bookmarks');
})();
