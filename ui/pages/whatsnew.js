// The what's-new page: every release of Orvel with its highlights, the ones
// the user has not seen yet shown large and the rest folded away. The
// running version and the version it was updated from come from outside:
// they are only ever set as text. The drawings are the page's own.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);

  // --- the releases, oldest first

  const hl = (art, title, text, how) => ({ art, title, text, how });

  const RELEASES = [
    { version: '0.1.1', date: '2026-11-22', title: 'Cửa sổ đầu tiên', highlights: [
      hl('address', 'Thanh tab và thanh địa chỉ',
        'Gõ một địa chỉ hoặc từ khoá rồi nhấn Enter. Nút dấu cộng hoặc Ctrl+T mở tab mới, Ctrl+W đóng tab.'),
    ], improved: [], fixed: [] },
    { version: '0.1.2', date: '2026-11-22', title: 'Mở lại là còn nguyên', highlights: [
      hl('recover', 'Phiên làm việc được giữ lại',
        'Đóng cửa sổ rồi mở lại, các tab trở về: tab đang xem tải ngay, các tab khác ngủ tới khi bạn chọn.'),
    ], improved: ['Phiên được lưu khoảng mười giây một lần khi có thay đổi.'], fixed: [] },
    { version: '0.1.3', date: '2026-11-23', title: 'Phím tắt ở mọi nơi', highlights: [
      hl('menu', 'Phím tắt luôn hoạt động',
        'Ctrl+L, Ctrl+Tab, Ctrl+1…9, F11 và nhiều phím khác dùng được dù trang web hay thanh công cụ đang nhận bàn phím.',
        'Trang web không chiếm được các phím của trình duyệt.'),
    ], improved: [], fixed: [] },
    { version: '0.1.4', date: '2026-11-23', title: 'Menu của riêng Orvel', highlights: [
      hl('menu', 'Menu và bảng nổi',
        'Nút menu, chuột phải lên tab, nút tải xuống hay tấm khiên mở bảng ngay bên cạnh; dùng được phím mũi tên, Enter và Esc.'),
      hl('menu', 'Menu chuột phải trong trang',
        'Mở, chép hay tìm liên kết, ảnh và đoạn chữ đang chọn; ô nhập chữ có lệnh sửa và gợi ý chính tả.'),
    ], improved: [], fixed: [] },
    { version: '0.1.5', date: '2026-11-24', title: 'Tab theo cách của bạn', highlights: [
      hl('unified', 'Tab ngang, dọc hoặc một hàng',
        'Chọn thanh tab phía trên, thanh tab dọc bên trái, hoặc gộp tab với thanh địa chỉ thành một hàng.',
        'Ctrl+Shift+, để đổi bố cục.'),
    ], improved: ['Kéo tab để đổi chỗ, thả tab lên tab khác để gộp thành nhóm.'], fixed: [] },
    { version: '0.1.6', date: '2026-11-24', title: 'Chặn quảng cáo', highlights: [
      hl('badge', 'Tấm khiên trên thanh công cụ',
        'Tám danh sách lọc, có cả danh sách tiếng Việt, chặn quảng cáo, trình theo dõi và banner cookie ngay trong trình duyệt.',
        'Bấm tấm khiên để tắt hoặc bật chặn cho từng trang.'),
    ], improved: ['Cửa sổ quảng cáo tự bật lên bị từ chối và được đếm lại.'], fixed: [] },
    { version: '0.1.7', date: '2026-11-25', title: 'Dữ liệu được khoá', highlights: [
      hl('signin', 'Mã hoá khi lưu',
        'Lịch sử, phiên và các tệp Orvel lưu được mã hoá bằng khoá giữ trong kho khoá của máy tính.'),
    ], improved: ['Thư mục dữ liệu chỉ tài khoản của bạn đọc được.'], fixed: [] },
    { version: '0.1.8', date: '2026-11-25', title: 'Đọc cho dễ chịu', highlights: [
      hl('glass', 'Chế độ đọc',
        'Bài viết hiện trong một lớp yên tĩnh với tiêu đề, tác giả và thời gian đọc; ba nền, hai kiểu chữ.',
        'Nhấn F9 hoặc nút đọc trên thanh địa chỉ.'),
    ], improved: [], fixed: [] },
    { version: '0.1.9', date: '2026-11-26', title: 'Dọn trang web', highlights: [
      hl('picture', 'Ẩn phần tử gây phiền',
        'Bấm để gỡ banner và hộp thông báo khỏi trang; Orvel nhớ chúng cho lần sau.',
        'Chuột phải trong trang › Ẩn phần tử gây phiền…'),
    ], improved: ['Mũi tên lên chọn khối lớn hơn, Ctrl+Z hoàn tác.'], fixed: [] },
    { version: '0.1.10', date: '2026-11-26', title: 'Lịch sử duyệt web', highlights: [
      hl('address', 'Gợi ý khi gõ địa chỉ',
        'Thanh địa chỉ điền sẵn trang bạn hay vào và gợi ý tab đang mở, dấu trang, trang đã xem.'),
    ], improved: ['Trang lịch sử tìm và xoá được lượt xem theo từng ngày.'], fixed: [] },
    { version: '0.1.11', date: '2026-11-27', title: 'Dấu trang', highlights: [
      hl('badge', 'Đánh dấu bằng một cú bấm',
        'Ngôi sao hoặc Ctrl+D lưu trang; thanh dấu trang hiện cả cây thư mục.', 'Ctrl+Shift+B để hiện thanh dấu trang.'),
    ], improved: [], fixed: [] },
    { version: '0.1.12', date: '2026-11-27', title: 'Trang thẻ mới', highlights: [
      hl('news', 'Tin tức trên trang thẻ mới', 'Tin mới từ các trang báo Việt Nam bạn chọn, cạnh đồng hồ và các trang hay vào.'),
      hl('picture', 'Ảnh nền của riêng bạn', 'Chọn một ảnh PNG, JPEG, GIF hoặc WebP làm nền trang thẻ mới.'),
    ], improved: [], fixed: [] },
    { version: '0.1.13', date: '2026-11-28', title: 'Giao diện và màu sắc', highlights: [
      hl('tint', 'Màu nhấn', 'Chọn màu nhấn cho nút, liên kết và công tắc của Orvel.', 'Cài đặt › Chung'),
      hl('glass', 'Sáng, tối hoặc theo hệ thống', 'Giao diện đổi theo máy tính của bạn, hoặc giữ cố định sáng hay tối.'),
    ], improved: [], fixed: [] },
    { version: '0.1.14', date: '2026-11-28', title: 'Nhiều hồ sơ', highlights: [
      hl('signin', 'Mỗi người một hồ sơ',
        'Mỗi hồ sơ có tab, cookie, lịch sử và dấu trang riêng; tab được gộp theo hồ sơ.', 'Cài đặt › Hồ sơ'),
    ], improved: [], fixed: [] },
    { version: '0.1.15', date: '2026-11-29', title: 'Chuyển nhà dễ dàng', highlights: [
      hl('sync', 'Nhập từ trình duyệt khác',
        'Orvel tìm các trình duyệt đã cài cùng hồ sơ của chúng và mang dấu trang, lịch sử sang.',
        'Cài đặt › Nhập dữ liệu'),
    ], improved: ['Có thể nhập lại mỗi lần mở Orvel.'], fixed: [] },
    { version: '0.1.16', date: '2026-11-29', title: 'Tải xuống', highlights: [
      hl('preload', 'Theo dõi tệp đang tải',
        'Bảng tải xuống tự mở và hiện tiến độ; trang tải xuống liệt kê mọi tệp theo ngày.', 'Ctrl+J'),
    ], improved: ['Tên tệp an toàn, không bao giờ ghi đè tệp đã có.'], fixed: [] },
    { version: '0.1.17', date: '2026-11-30', title: 'Nhạc và video', highlights: [
      hl('player', 'Điều khiển từ thanh công cụ',
        'Khi một tab phát nhạc hay video, nút đang phát cho bạn dừng, tua mười giây và chuyển bài từ bất kỳ tab nào.'),
    ], improved: ['Lưu được tệp nhạc hay video của chính trang đang phát.'], fixed: [] },
    { version: '0.1.18', date: '2026-11-30', title: 'Trình phát nhỏ', highlights: [
      hl('player', 'Cửa sổ phát nhỏ luôn nổi',
        'Một cửa sổ nhỏ nằm trên các cửa sổ khác mà không giành bàn phím, ở góc màn hình hay nơi bạn đặt lần trước.'),
    ], improved: [], fixed: [] },
    { version: '0.1.19', date: '2026-12-01', title: 'Nhiều cửa sổ', highlights: [
      hl('tearoff', 'Kéo tab ra thành cửa sổ',
        'Kéo một tab khỏi thanh tab để nó có cửa sổ riêng, trang vẫn chạy tiếp; Ctrl+N mở cửa sổ mới.'),
    ], improved: ['Cửa sổ đã đóng mở lại được bằng Ctrl+Shift+T.'], fixed: [] },
    { version: '0.1.20', date: '2026-12-01', title: 'Không gian', highlights: [
      hl('spaces', 'Chia tab thành không gian',
        'Mỗi hồ sơ có đến chín không gian có tên và màu riêng cho công việc, học tập hay giải trí.',
        'Alt+1…9 để chuyển không gian.'),
    ], improved: [], fixed: [] },
    { version: '0.1.21', date: '2026-12-02', title: 'Xem song song', highlights: [
      hl('split', 'Hai tab cạnh nhau',
        'Đặt hai tab cạnh nhau trong một cửa sổ; kéo vạch chia để đổi độ rộng, bấm đúp để chia đều.', 'Ctrl+Shift+S'),
    ], improved: [], fixed: [] },
    { version: '0.1.22', date: '2026-12-02', title: 'Duyệt web nhanh hơn', highlights: [
      hl('preload', 'Thẻ xem trước liên kết', 'Rê chuột lên một liên kết để xem trước trang đích trong một thẻ nhỏ.'),
      hl('scroll', 'Cuộn mượt', 'Cuộn bằng con lăn chuột trượt êm trên mọi trang.'),
    ], improved: ['Liên kết cùng trang được tải trước khi bạn sắp bấm.'], fixed: [] },
    { version: '0.1.23', date: '2026-12-03', title: 'Sau sự cố', highlights: [
      hl('recover', 'Trang khôi phục',
        'Sau khi Orvel bị đóng đột ngột, trang khôi phục cho xem báo cáo sự cố và mở lại các tab của lần trước.',
        'Giới thiệu Orvel › Sự cố & khôi phục'),
    ], improved: ['Tính năng đang chạy lúc gặp sự cố được tạm tắt và bật lại được từng cái.'], fixed: [] },
    { version: '0.1.24', date: '2026-12-03', title: 'Thanh bên', highlights: [
      hl('side', 'Ứng dụng web ở thanh bên',
        'Ghim ứng dụng nhắn tin, nghe nhạc hay thư điện tử ở bên phải cửa sổ; số tin chưa đọc hiện trên nút.',
        'Ctrl+Shift+E'),
    ], improved: ['Kéo mép thanh bên để đổi độ rộng.'], fixed: [] },
    { version: '0.1.25', date: '2026-12-04', title: 'Giới hạn thời gian', highlights: [
      hl('limit', 'Mỗi ngày bao nhiêu phút',
        'Đặt số phút mỗi ngày cho một trang; hết giờ thì trang bị che và tắt tiếng, muốn thêm thì xin thêm 5 hay 15 phút.',
        'Cài đặt › Giới hạn thời gian'),
    ], improved: [], fixed: [] },
    { version: '0.1.26', date: '2026-12-04', title: 'Trình quản lý tác vụ', highlights: [
      hl('tasks', 'Mọi tab ở một nơi',
        'Xem mọi tab của mọi cửa sổ để chuyển tới, tải lại hay đóng.', 'Shift+Esc'),
    ], improved: [], fixed: [] },
    { version: '0.1.27', date: '2026-12-05', title: 'Tab tự đứng dậy', highlights: [
      hl('reload', 'Tab bị dừng tự tải lại',
        'Khi tiến trình của một trang chết, tab được đánh dấu là đã dừng rồi tự tải lại, tối đa hai lần mỗi phút.'),
    ], improved: [], fixed: [] },
    { version: '0.1.28', date: '2026-12-06', title: 'Nhẹ nhàng hơn', highlights: [
      hl('motion', 'Tắt hiệu ứng chuyển động',
        'Thích giao diện đứng yên? Tắt hoạt ảnh của tab, menu và bảng điều khiển.', 'Cài đặt › Chung'),
      hl('picture', 'Lưu hình ảnh', 'Chuột phải lên một ảnh để lưu nó vào thư mục tải xuống.'),
    ], improved: [], fixed: [] },
    { version: '0.1.29', date: '2026-12-07', title: 'Biết ngay khi có bản mới', highlights: [
      hl('update', 'Báo bản mới',
        'Orvel hỏi máy chủ phát hành 10 giây sau khi mở rồi mỗi 6 giờ, kiểm tra chữ ký số và báo trên thanh công cụ khi có bản mới. Orvel không tự tải hay cài gì.',
        'Bấm nút “Có bản …” trên thanh công cụ để xem ghi chú và mở trang tải về.'),
      hl('badge', 'Trang Giới thiệu và Có gì mới',
        'Xem phiên bản đang dùng, trạng thái cập nhật và những gì mỗi bản mang lại.', 'Menu ⋯ › Giới thiệu Orvel'),
    ], improved: ['Thẻ cập nhật có trong Cài đặt › Chung.'], fixed: [] },
  ];

  // --- the drawings: a small window with what the release is about

  const FRAME = '<rect class="a-frame" x="4" y="6" width="152" height="84" rx="9"/>' +
    '<rect class="a-bar" x="4" y="6" width="152" height="16" rx="9"/>' +
    '<circle class="a-dot" cx="14" cy="14" r="2.5"/><circle class="a-dot" cx="22" cy="14" r="2.5"/>';
  const lines = (x, y, w, n) => Array.from({ length: n }, (_, i) =>
    '<rect class="a-line" x="' + x + '" y="' + (y + i * 9) + '" width="' + (w - (i % 2) * 14) + '" height="4" rx="2"/>').join('');
  const ART = {
    badge: lines(16, 34, 70, 4) + '<circle class="a-accent" cx="124" cy="52" r="20"/>' +
      '<path class="a-mark" d="M114 52l7 7 13-14"/>',
    glass: '<rect class="a-soft" x="20" y="30" width="120" height="52" rx="8"/>' + lines(34, 40, 90, 4),
    menu: lines(14, 34, 56, 3) + '<rect class="a-card" x="86" y="28" width="60" height="56" rx="6"/>' +
      lines(94, 36, 42, 5).replace(/a-line/g, 'a-line a-on'),
    unified: '<rect class="a-accent" x="40" y="10" width="40" height="8" rx="4"/>' +
      '<rect class="a-soft" x="86" y="10" width="60" height="8" rx="4"/>' + lines(16, 34, 120, 5),
    address: '<rect class="a-card" x="16" y="30" width="128" height="14" rx="7"/>' +
      '<rect class="a-accent" x="22" y="35" width="50" height="4" rx="2"/>' + lines(16, 54, 100, 3),
    tint: ['#3A7BD5', '#2C8F8A', '#3B9154', '#C8673A', '#C95F59'].map((c, i) =>
      '<circle cx="' + (32 + i * 24) + '" cy="54" r="9" fill="' + c + '"/>').join(''),
    signin: '<circle class="a-accent" cx="56" cy="48" r="11"/><path class="a-soft" d="M36 80a20 16 0 0 1 40 0z"/>' +
      '<circle class="a-soft" cx="104" cy="48" r="11"/><path class="a-line" d="M84 80a20 16 0 0 1 40 0z"/>',
    reload: '<path class="a-stroke" d="M100 54a20 20 0 1 1-6-14"/><path class="a-stroke" d="M96 30v11h-11"/>',
    update: lines(16, 34, 70, 4) + '<rect class="a-accent" x="96" y="30" width="50" height="14" rx="7"/>' +
      '<path class="a-mark" d="M110 62v18M102 72l8 8 8-8"/>',
    motion: '<circle class="a-soft" cx="40" cy="54" r="8"/><circle class="a-soft" cx="66" cy="54" r="10"/>' +
      '<circle class="a-accent" cx="100" cy="54" r="14"/>',
    sync: '<rect class="a-card" x="16" y="32" width="46" height="46" rx="6"/>' +
      '<rect class="a-soft" x="98" y="32" width="46" height="46" rx="6"/><path class="a-stroke" d="M68 55h24M84 47l8 8-8 8"/>',
    news: '<rect class="a-soft" x="16" y="30" width="60" height="52" rx="6"/>' + lines(84, 32, 60, 6),
    ext: '<path class="a-accent" d="M62 36h14a6 6 0 0 1 12 0h14v14a6 6 0 0 1 0 12v14H62z"/>',
    side: lines(16, 34, 90, 5) + '<rect class="a-soft" x="118" y="22" width="38" height="68"/>' +
      '<circle class="a-accent" cx="137" cy="36" r="6"/><circle class="a-line" cx="137" cy="54" r="6"/>',
    player: '<rect class="a-soft" x="30" y="30" width="100" height="50" rx="8"/>' +
      '<path class="a-accent" d="M72 42v26l22-13z"/><rect class="a-line" x="40" y="72" width="80" height="3" rx="1.5"/>',
    mac: lines(16, 34, 120, 5),
    tearoff: lines(14, 34, 50, 4) + '<rect class="a-card a-lift" x="78" y="34" width="70" height="48" rx="6"/>' +
      '<rect class="a-accent" x="84" y="40" width="30" height="6" rx="3"/>',
    tasks: [0, 1, 2, 3].map((i) => '<rect class="a-line" x="16" y="' + (32 + i * 13) + '" width="70" height="5" rx="2.5"/>' +
      '<rect class="a-accent" x="96" y="' + (32 + i * 13) + '" width="' + (48 - i * 10) + '" height="5" rx="2.5"/>').join(''),
    hung: lines(16, 34, 120, 5) + '<circle class="a-accent" cx="80" cy="54" r="16"/>',
    scroll: lines(16, 30, 110, 6) + '<rect class="a-soft" x="140" y="28" width="6" height="56" rx="3"/>' +
      '<rect class="a-accent" x="140" y="44" width="6" height="18" rx="3"/>',
    recover: '<rect class="a-card" x="24" y="30" width="52" height="40" rx="5"/>' +
      '<rect class="a-card" x="84" y="30" width="52" height="40" rx="5"/><path class="a-stroke" d="M40 80h80"/>' +
      '<path class="a-mark" d="M104 76l8 4-8 4"/>',
    spaces: ['a-accent', 'a-soft', 'a-line'].map((c, i) =>
      '<rect class="' + c + '" x="' + (18 + i * 44) + '" y="32" width="36" height="48" rx="6"/>').join(''),
    limit: '<circle class="a-soft" cx="80" cy="54" r="24"/><path class="a-stroke" d="M80 40v14l10 7"/>',
    preload: lines(16, 34, 60, 4) + '<path class="a-accent" d="M112 28l-14 28h12l-6 26 20-34h-12l8-20z"/>',
    split: '<rect class="a-card" x="12" y="28" width="66" height="56" rx="5"/>' +
      '<rect class="a-card" x="82" y="28" width="66" height="56" rx="5"/>' +
      '<rect class="a-accent" x="78.5" y="44" width="3" height="24" rx="1.5"/>' + lines(18, 36, 50, 3) + lines(88, 36, 50, 3),
    picture: '<rect class="a-soft" x="26" y="30" width="108" height="52" rx="6"/>' +
      '<circle class="a-accent" cx="52" cy="46" r="7"/><path class="a-accent" d="M34 78l28-22 18 14 16-10 30 18z"/>',
  };

  const SVG_NS = 'http://www.w3.org/2000/svg';
  function drawing(art) {
    const svg = document.createElementNS(SVG_NS, 'svg');
    svg.setAttribute('viewBox', '0 0 160 96');
    svg.setAttribute('class', 'art');
    svg.setAttribute('aria-hidden', 'true');
    svg.dataset.art = art;
    // The page's own markup, never outside text.
    svg.innerHTML = FRAME + (ART[art] || '');
    return svg;
  }

  // --- versions and dates

  function parts(version) {
    return String(version).split('.').slice(0, 3).concat(['0', '0', '0']).slice(0, 3)
      .map((p) => (/^\d+$/.test(p) ? Number(p) : 0));
  }
  function compare(a, b) {
    const x = parts(a);
    const y = parts(b);
    for (let i = 0; i < 3; i++) if (x[i] !== y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
  }
  const dayText = (date) => date.split('-').reverse().join('/');

  // --- drawing

  const str = (v) => (v === null || v === undefined ? '' : String(v));
  const el = O.el;

  function releaseEl(r, large) {
    const box = el('section', 'release' + (large ? ' large' : ''));
    box.dataset.version = r.version;
    const head = el('div', 'r-head');
    head.append(el('span', 'pill', r.version), el('h2', 'r-title', r.title), el('span', 'r-date faint', dayText(r.date)));
    const grid = el('div', 'highlights');
    grid.style.setProperty('--cols', String(Math.min(3, r.highlights.length)));
    for (const h of r.highlights) {
      const card = el('div', 'card highlight');
      card.append(drawing(h.art), el('h3', 'h-title', h.title), el('p', 'h-text', h.text));
      if (h.how) card.appendChild(el('p', 'h-how faint', h.how));
      grid.appendChild(card);
    }
    box.append(head, grid);
    if (r.improved.length) {
      const more = el('div', 'card improved');
      more.appendChild(el('h3', '', 'Cải thiện & sửa lỗi'));
      const list = el('ul');
      for (const line of r.improved) {
        const item = el('li');
        item.append(O.iconEl('check'), document.createTextNode(line));
        list.appendChild(item);
      }
      more.appendChild(list);
      box.appendChild(more);
    }
    return box;
  }

  function draw(version, from, justUpdated) {
    const sorted = RELEASES.slice().sort((a, b) => compare(b.version, a.version))
      .filter((r) => !version || compare(r.version, version) <= 0);
    let fresh;
    if (from) fresh = sorted.filter((r) => compare(r.version, from) > 0);
    else if (justUpdated) fresh = sorted.slice(0, 3);
    else fresh = sorted.slice(0, 1);
    if (!fresh.length) fresh = sorted.slice(0, 1);
    const rest = sorted.slice(fresh.length);

    $('eyebrow').textContent = justUpdated ? 'Orvel vừa được cập nhật' : 'Nhật ký thay đổi';
    $('lead').textContent = justUpdated && from
      ? 'Bạn đã lên phiên bản ' + version + ' (từ ' + from + '). Đây là những thay đổi bạn sẽ thấy khi duyệt web.'
      : justUpdated
        ? 'Bạn đang dùng phiên bản ' + version + '. Đây là những thay đổi gần đây bạn sẽ thấy khi duyệt web.'
        : 'Bạn đang dùng phiên bản ' + version + '.';
    $('fresh').replaceChildren(...fresh.map((r) => releaseEl(r, true)));
    $('older-list').replaceChildren(...rest.map((r) => releaseEl(r, false)));
    $('older').hidden = rest.length === 0;
    $('older').open = false;
  }

  O.on('whatsnew', (msg) => draw(str(msg.version), str(msg.from), msg.justUpdated === true));

  $('start').addEventListener('click', () => O.send({ cmd: 'openUrl', url: 'orvel://newtab' }));
  $('about').addEventListener('click', () => O.send({ cmd: 'openUrl', url: 'orvel://about' }));

  O.ready('whatsnew');
})();
