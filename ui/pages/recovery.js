// The recovery page, opened after a run that ended badly: how it ended,
// the tabs that can come back, the features switched off because of it,
// the crash report and the way to the logs. It draws the data the browser
// sends and acts only through commands; the report and the paths come
// from outside and are only ever set as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);

  // The features the browser may switch off after a crash, by their names.
  const FEATURES = {
    tabPreviews: ['Xem trước tab', 'Ảnh của trang khi trỏ chuột vào tab'],
    thumbnails: ['Ảnh thu nhỏ của trang', 'Chụp ảnh trang để xem tổng quan các tab'],
    tabMemory: ['Đo bộ nhớ của tab', 'Số liệu bộ nhớ trong trình quản lý tác vụ'],
    pageFrames: ['Khung trang', 'Hiển thị khung trang của phiên bản WebKit này'],
  };

  const str = (v) => (v === null || v === undefined ? '' : String(v));

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = str(text);
    return e;
  }

  const iconEl = (name) => O.iconEl(name);

  function featureRow(name) {
    const known = Object.prototype.hasOwnProperty.call(FEATURES, name) ? FEATURES[name] : [name, ''];
    const row = el('div', 'row');
    const texts = el('div');
    texts.append(el('div', 'label', known[0]));
    if (known[1]) texts.appendChild(el('div', 'hint', known[1]));
    const on = el('button', 'btn', 'Bật lại');
    on.type = 'button';
    on.dataset.name = name;
    on.addEventListener('click', () => {
      on.disabled = true;
      O.send({ cmd: 'reenableFeature', name: name });
    });
    row.append(texts, on);
    return row;
  }

  function draw(msg) {
    const ended = { true: 'Lần chạy trước của Orvel đã kết thúc bất thường.',
      false: 'Lần chạy trước của Orvel đã kết thúc bình thường.' };
    $('summary').textContent = typeof msg.crashed === 'boolean' ? ended[msg.crashed] : '';
    $('safe').hidden = msg.safeMode !== true;

    const count = Math.max(0, Math.floor(Number(msg.restorable) || 0));
    const restore = $('restore');
    $('restorable').textContent = count > 0
      ? 'Có ' + O.num(count) + ' tab có thể khôi phục.'
      : 'Không còn tab nào để khôi phục.';
    restore.textContent = 'Khôi phục ' + O.num(count) + ' tab';
    restore.hidden = count === 0;
    restore.disabled = false;

    const names = (Array.isArray(msg.disabled) ? msg.disabled : []).map(str);
    $('disabled').replaceChildren(...names.map(featureRow));
    $('disabled-card').hidden = names.length === 0;

    const report = typeof msg.report === 'string' && msg.report.trim() ? msg.report : '';
    $('report').textContent = report;
    $('report').hidden = !report;
    $('no-report').hidden = !!report;

    $('log-dir').textContent = str(msg.logDir);
    $('version').textContent = 'Orvel ' + str(msg.version) + (msg.safeMode === true ? ' · chế độ an toàn' : '');
  }

  $('head-icon').replaceWith(iconEl('warning'));
  $('restore').addEventListener('click', () => {
    // The browser answers with the page's data anew, without these tabs.
    $('restore').disabled = true;
    O.send({ cmd: 'restoreCrashedSession' });
  });
  $('open-logs').addEventListener('click', () => O.send({ cmd: 'openLogs' }));

  O.on('recovery', draw);
  draw({ restorable: 0, disabled: [], report: null });
  O.ready('recovery');
})();
