// The bookmarks bar: a button for each bookmark or folder on it, those with
// no room behind the "»" button.
(function () {
  'use strict';

  const { $, bookmarksPopupData, el, hostOf, icon, letterTile, send, show, togglePopup } = shell;

  let lastBookmarks = null;

  function bookmarkButton(b) {
    const btn = el('button', 'bm');
    const folder = Array.isArray(b.children) && !b.url;
    const host = b.url ? hostOf(b.url) : '';
    if (folder) btn.appendChild(icon('folder'));
    else {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      img.addEventListener('error', () => img.replaceWith(letterTile(b.title || host, '')), { once: true });
      img.src = '/site-icon/' + encodeURIComponent(host);
      btn.appendChild(img);
    }
    btn.appendChild(el('span', 't', b.title || host || 'Không tên'));
    btn.setAttribute('title', (b.title || '') + (b.url ? '\n' + b.url : ''));
    if (folder) btn.id = 'bmFolder' + b.id;
    btn.addEventListener('click', (ev) => {
      if (folder) togglePopup('bookmarks', btn, () => bookmarksPopupData(b.id), { placement: 'below' });
      else if (ev.ctrlKey) send({ cmd: 'newTab', url: b.url, background: true });
      else send({ cmd: 'openUrl', url: b.url });
    });
    btn.addEventListener('auxclick', (ev) => {
      if (ev.button === 1 && !folder) send({ cmd: 'newTab', url: b.url, background: true });
    });
    return btn;
  }

  function renderBookmarks(shown) {
    const bar = $('bookmarks');
    show(bar, shown);
    if (!shown) return;
    const list = Array.isArray(shell.st.bookmarksBar) ? shell.st.bookmarksBar : [];
    const key = JSON.stringify(list);
    if (key === lastBookmarks) return;
    lastBookmarks = key;
    const box = $('bmList');
    box.replaceChildren();
    if (!list.length) {
      const empty = el('span', 'bm-empty', 'Bấm ☆ trên thanh địa chỉ để thêm trang vào đây · ');
      const link = el('a', null, 'nhập dấu trang từ trình duyệt khác');
      link.addEventListener('click', () => send({ cmd: 'openUrl', url: 'orvel://settings#import', newTab: true }));
      empty.appendChild(link);
      box.appendChild(empty);
    } else for (const b of list) box.appendChild(bookmarkButton(b));
    requestAnimationFrame(fitBookmarks);
  }

  function fitBookmarks() {
    const box = $('bmList');
    const edge = $('bookmarks').getBoundingClientRect().right - 2;
    let over = 0;
    for (const b of box.querySelectorAll('.bm')) {
      b.classList.remove('over');
      const out = b.getBoundingClientRect().right > edge;
      b.classList.toggle('over', out);
      if (out) over++;
    }
    show($('bmMore'), over > 0);
  }

  Object.assign(shell, { fitBookmarks, renderBookmarks });
})();
