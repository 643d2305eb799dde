// The about page: the browser's name and version, the web engine's version,
// what it has blocked, the update card and what the browser does. The
// version texts, the engine's version and everything in the update status
// come from outside: they are only ever set as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);

  const FEATURES = [
    ['shield', 'Chặn quảng cáo & trình theo dõi', 'Bộ lọc chạy ngay trong trình duyệt, không cần cài thêm tiện ích.'],
    ['cookie', 'Chặn cookie & banner cookie', 'Cookie bên thứ ba bị chặn, hộp thoại cookie bị ẩn.'],
    ['lock', 'Kiểm tra bảo mật HTTPS', 'Biểu tượng khoá, chi tiết chứng chỉ, chế độ chỉ HTTPS.'],
    ['layoutV', 'Tab ngang hoặc dọc', 'Đổi bố cục bất cứ lúc nào: Ctrl+Shift+,'],
    ['sync', 'Đồng bộ từ trình duyệt khác', 'Chrome, Edge, Cốc Cốc, Brave, Opera, Vivaldi, Firefox.'],
    ['layers', 'Xem trước tab', 'Rê chuột lên tab để xem ảnh thu nhỏ.'],
    ['play', 'YouTube chạy nền', 'Nghe tiếp khi chuyển tab hay thu nhỏ cửa sổ.'],
    ['incognito', 'Tab ẩn danh', 'Không lưu lịch sử, cookie bị xoá khi đóng.'],
    ['users', 'Nhiều hồ sơ', 'Tách biệt đăng nhập, cookie, lịch sử — tab gộp theo hồ sơ.'],
    ['pin', 'Ghim & nhóm tab', 'Ghim tab hay dùng, gộp tab thành nhóm có màu.'],
  ];

  const str = (v) => (v === null || v === undefined ? '' : String(v));

  const el = O.el;

  // A logo that does not load leaves no broken picture behind.
  const logo = document.querySelector('.logo');
  const noLogo = () => { logo.hidden = true; };
  if (logo.complete && !logo.naturalWidth) noLogo();
  else logo.addEventListener('error', noLogo);

  $('features').replaceChildren(...FEATURES.map(([icon, title, line]) => {
    const tile = el('div', 'feature');
    const texts = el('div');
    texts.append(el('div', 'f-title', title), el('div', 'f-line', line));
    tile.append(O.iconEl(icon), texts);
    return tile;
  }));

  const link = (id, url) => $(id).addEventListener('click', (e) => {
    e.preventDefault();
    O.send({ cmd: 'openUrl', url: url });
  });
  link('whatsnew', 'orvel://whatsnew');
  link('recovery', 'orvel://recovery');

  const drawCard = O.mountUpdate($('update'));
  const state = { update: null, autoUpdate: true };
  const drawUpdate = () => drawCard(state.update, state.autoUpdate);

  function takeUpdate(msg) {
    if (msg.update && typeof msg.update === 'object') state.update = msg.update;
    if (typeof msg.autoUpdate === 'boolean') state.autoUpdate = msg.autoUpdate;
    drawUpdate();
  }

  O.on('about', (msg) => {
    const stats = msg.stats && typeof msg.stats === 'object' ? msg.stats : {};
    $('version').textContent = 'Phiên bản ' + str(msg.version) + ' · WebKitGTK ' + (str(msg.webview2) || '—') +
      ' · đã chặn ' + O.num(stats.totalBlocked) + ' quảng cáo & trình theo dõi';
    takeUpdate(msg);
  });
  O.on('update', takeUpdate);
  O.on('settings', (msg) => {
    if (msg.settings && typeof msg.settings.autoUpdate === 'boolean') state.autoUpdate = msg.settings.autoUpdate;
    drawUpdate();
  });

  drawUpdate();
  O.ready('about');
})();
