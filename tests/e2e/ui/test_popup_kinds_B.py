"""The popup page's panels: page media, crash restore, updates, extension
install and list, the shield card, now playing, profiles, spaces and groups.

Each panel is drawn from fixture payloads in a bare view of the popup page
whose message channel is a stub: the texts it shows, in order, the actions
its elements carry, what a real click on each of them sends, its name
fields, and that outside texts show literally and change no action."""

import json
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, BareViewCase, wait_until

POPUP_URL = "orvel://localhost/popup"

STUB = """
window.__sent = [];
window.ipc = {postMessage: (m) => window.__sent.push(JSON.parse(m))};
"""

# A player card double: a focus button with the title, a play button and a
# progress bar; it records what the page asks of it.
CARD_DOUBLE = """
window.__np = {guarded: 0, ticks: 0, seekArgs: []};
window.OrvelNP = {
  card: (m, attr) => '<div class="np-card"><button class="np-focus" ' +
      attr({cmd: 'media', action: 'focus', id: m.id}) + '>' + String(m.title) + '</button>' +
      '<div class="np-bar" style="height:8px"></div>' +
      '<button class="np-toggle" ' + attr({cmd: 'media', action: 'toggle', id: m.id}) + '>Phát</button></div>',
  guardImages: (root) => { if (root === document.getElementById('root')) window.__np.guarded++; },
  seekAt: (bar, e) => { window.__np.seekArgs.push([bar.className, e.type]); return 42.5; },
  tick: () => { window.__np.ticks++; },
};
"""

# The visible texts of #root, one per text node, in document order.
TEXTS = """
const out = [];
const walk = document.createTreeWalker(document.getElementById('root'), NodeFilter.SHOW_TEXT);
while (walk.nextNode()) { const t = walk.currentNode.nodeValue.trim(); if (t) out.push(t); }
return out;
"""

# Every element of #root: its tag and its attributes, sorted by name.
ELEMENTS = """
return Array.from(document.querySelectorAll('#root *')).map(e =>
  [e.tagName, Array.from(e.attributes).map(a => [a.name, a.value]).sort()]);
"""

FALLBACK = "#5B6675"
# A picture that loads, whatever follows its "#".
GIF = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7#"
MARK = "MARKTEXT"

MEDIADL_NOTE = ("Chỉ tải được tệp trang phát trực tiếp; các dịch vụ phát trực tuyến như YouTube, Netflix, Spotify "
                "không có ở đây. Hãy chỉ lưu nội dung bạn được phép.")
RESTORE_NOTE = "{} tab của lần trước chưa được mở lại. Khôi phục để mở lại chúng (trang chỉ tải khi bạn bấm vào tab)."
UPDATE_DOWNLOADING = "Orvel chỉ báo khi có bản mới, không tự cài bản nào — bạn cứ duyệt web bình thường."
UPDATE_MANUAL = "Orvel không tự tải hay cài bản mới. Bạn có thể tải bản mới từ trang phát hành."
UPDATE_AUTO_OFF = ("Tự động cập nhật đang tắt nên Orvel chưa tải gì. Tải về mất chừng một phút và không làm gián "
                   "đoạn việc duyệt web.")
UPDATE_READY = ("Bản mới đã được cài trong nền. Khởi động lại là dùng được ngay, các thẻ đang mở sẽ được mở lại. "
                "Chưa tiện thì cứ dùng tiếp — lần mở Orvel tới sẽ là bản mới.")
EXT_RELOAD = ("WebKitGTK không chạy được tiện ích: tiện ích này được lưu và liệt kê, nhưng không hoạt động "
              "trên trang.")
EXT_TRUST = "Tiện ích có thể đọc và thay đổi nội dung các trang bạn mở. Chỉ cài tiện ích bạn tin tưởng."
MEDIA_EMPTY = "Mở nhạc hoặc video ở một thẻ — nút điều khiển sẽ hiện ở đây, dù bạn đang xem thẻ nào."
YT_ON = "YouTube vẫn phát khi bạn chuyển tab hoặc thu nhỏ cửa sổ"
YT_OFF = "Phát YouTube trong nền đang tắt (Cài đặt › Đa phương tiện)"

NOTES8 = "- Một\n• Hai\n* Ba\n\n   - Bốn\nNăm\n\nSáu\n- Bảy\n*Tám\n"
FIVE = ["Một", "Hai", "Ba", "Bốn", "Năm"]

MANAGE_EXT = ({"cmd": "openUrl", "url": "orvel://settings#extensions", "newTab": True}, False)
STORE = ({"cmd": "openUrl", "url": "https://chromewebstore.google.com/category/extensions", "newTab": True}, False)
MINI = ({"cmd": "miniPlayer", "action": "toggle"}, False)


def dl(url):
    return ({"cmd": "downloadMedia", "tab": 7, "url": url}, False)


def update(phase, **more):
    return {"update": {"phase": phase, "version": "2.1", "current": "2.0", **more}}


def shield(**more):
    return {"global": True, "site": True, "web": True, "host": "a.test", "ads": 1234, "cookies": 5,
            "totalAds": 98765, "totalCookies": 7, **more}


PROFILES = [
    {"id": "default", "name": "cá nhân", "color": "#3A7BD5", "current": True, "unread": 120, "sound": True, "count": 3},
    {"id": "p2", "name": "", "color": "#5BAA6F", "unread": 4, "count": 0},
]

SPACE = {"profile": "default", "id": 2, "name": "Làm việc", "color": "#E3A008"}
SPACE_COLORS = ["#5291DE", "#e3a008", "#5BAA6F"]
GROUP = {"id": 5, "name": "Mua sắm", "color": "#E8668F", "collapsed": False}
GROUP_COLORS = ["#E8668F", "#e8668f", "#5B6675"]


def space_color(c):
    return ({"cmd": "spaceUpdate", "profile": "default", "id": 2, "color": c}, True)


def group_color(c):
    return ({"cmd": "updateGroup", "id": 5, "color": c}, True)


# (kind, payload) → the texts shown and the actions of its elements in
# order, each (command, keepOpen).
CASES = [
    ("mediadl", {"tab": 7, "files": [
        {"kind": "audio", "name": "Bài hát.mp3", "duration": 185, "url": "https://a.test/s.mp3"},
        {"kind": "video", "name": "Phim", "duration": 3725, "url": "https://a.test/v", "variants": [
            {"url": "https://a.test/v720", "label": "720p", "height": 720},
            {"url": "https://a.test/v480", "label": "", "height": 480}]},
        {"kind": "video", "name": "Clip", "url": "https://a.test/c", "variants": [
            {"url": "https://a.test/c", "label": "1080p", "height": 1080}]},
        {"kind": "video", "name": "Luồng", "duration": 0, "url": "https://a.test/l"},
    ]}, ["Tệp trang đang phát",
         "Bài hát.mp3", "Âm thanh · 3:05", "Tải về",
         "Phim", "Video · 1:02:05 · 2 chất lượng", "720p", "Bản 2",
         "Clip", "Video · 1080p", "Tải về",
         "Luồng", "Video", "Tải về",
         MEDIADL_NOTE],
     [dl("https://a.test/s.mp3"), dl("https://a.test/v720"), dl("https://a.test/v480"), dl("https://a.test/c"),
      dl("https://a.test/l")]),
    ("mediadl", {"tab": 7, "files": []}, ["Tệp trang đang phát", MEDIADL_NOTE], []),

    ("restore", {"tabs": 2}, ["Orvel đã bị đóng đột ngột", "Có thể do lỗi, mất điện hoặc tắt máy ngang.",
                              RESTORE_NOTE.format(2), "Để sau", "Khôi phục 2 tab"],
     [({"cmd": "popupClose"}, False), ({"cmd": "restoreCrashedSession"}, False)]),

    ("update", update("downloading", received=1572864, total=10485760),
     ["Đang tải Orvel 2.1", "1,5 / 10 MB · 15%", UPDATE_DOWNLOADING, "Bạn đang dùng 2.0", "Để sau"],
     [({"cmd": "updateSnooze"}, False)]),
    ("update", {**update("downloading", received=0, total=0), "snoozed": True},
     ["Đang tải Orvel 2.1", "Đang bắt đầu…", UPDATE_DOWNLOADING, "Bạn đang dùng 2.0", "Đóng"],
     [({"cmd": "updateSnooze"}, False)]),
    ("update", update("available", notes=NOTES8, manual=False),
     ["Đã có Orvel 2.1", *FIVE, "và 3 thay đổi khác", UPDATE_AUTO_OFF, "Bạn đang dùng 2.0", "Để sau", "Tải và cài đặt"],
     [({"cmd": "updateSnooze"}, False), ({"cmd": "checkUpdate"}, True)]),
    ("update", {**update("available", notes="Sửa lỗi", manual=True), "snoozed": True},
     ["Đã có Orvel 2.1", "Sửa lỗi", UPDATE_MANUAL, "Bạn đang dùng 2.0", "Đóng", "Mở trang tải về"],
     [({"cmd": "updateSnooze"}, False), ({"cmd": "updateDownloadPage"}, False)]),
    ("update", update("ready", notes="\n".join(FIVE)),
     ["Orvel 2.1 đã sẵn sàng", *FIVE, UPDATE_READY, "Bạn đang dùng 2.0", "Để sau", "Khởi động lại"],
     [({"cmd": "updateSnooze"}, False), ({"cmd": "restart"}, False)]),

    ("extInstall", {"ext": {"name": "Bộ chặn"}, "result": {"ok": True, "text": "Đã cài Bộ chặn"}, "url": "u"},
     ["Đã thêm vào Orvel", "Đã cài Bộ chặn", EXT_RELOAD, "Quản lý tiện ích"], [MANAGE_EXT]),
    ("extInstall", {"ext": {"name": "Bộ chặn"}, "result": {"ok": False, "text": "Lỗi mạng"}, "url": "u"},
     ["Chưa cài được tiện ích", "Lỗi mạng"], []),
    ("extInstall", {"ext": {"installed": True}, "url": "u"},
     ["Đã có trong Orvel", "Tiện ích này", "Quản lý tiện ích"], [MANAGE_EXT]),
    ("extInstall", {"ext": {"busy": True, "name": "Bộ chặn"}, "url": "u"}, ["Đang tải và cài…", "Bộ chặn"], []),
    ("extInstall", {"ext": {}, "url": "https://store.test/detail/abc"},
     ["Thêm tiện ích vào Orvel?", "Tiện ích từ Chrome Web Store", EXT_TRUST, "Huỷ", "Thêm vào Orvel"],
     [({"cmd": "popupClose"}, False), ({"cmd": "extInstallStore", "input": "https://store.test/detail/abc"}, False)]),

    ("extensions", {"items": [
        {"name": "Cả hai", "icon": "/no-such-icon.png", "hasPopup": True, "hasOptions": True, "dir": "a"},
        {"name": "Chỉ tuỳ chọn", "hasOptions": True, "dir": "b"},
        {"name": "Không gì", "dir": "c"},
    ]}, ["Tiện ích", "Cả hai", "Chỉ tuỳ chọn", "Không gì", "Quản lý tiện ích", "Thêm từ Chrome Web Store"],
     [({"cmd": "extOpen", "dir": "a", "page": "popup"}, False), ({"cmd": "extOpen", "dir": "a", "page": "options"}, False),
      ({"cmd": "extOpen", "dir": "b", "page": "options"}, False), MANAGE_EXT, STORE]),
    ("extensions", {"items": []},
     ["Tiện ích", "Chưa có tiện ích nào đang bật.", "Quản lý tiện ích", "Thêm từ Chrome Web Store"],
     [MANAGE_EXT, STORE]),

    ("shield", shield(**{"global": False}),
     ["Chặn quảng cáo đang tắt", "Quảng cáo và trình theo dõi được hiển thị trên mọi trang.",
      "Tổng đã chặn", "98.765 quảng cáo", "7 cookie", "Bấm để bật lại", "Chuột phải: tuỳ chọn trang"], []),
    ("shield", shield(site=False),
     ["Đã tắt cho trang này", "a.test được hiển thị quảng cáo.",
      "Tổng đã chặn", "98.765 quảng cáo", "7 cookie", "Bấm để bật lại cho trang này", "Chuột phải: tuỳ chọn trang"], []),
    ("shield", shield(),
     ["Chặn quảng cáo đang bật", "a.test", "1.234", "Quảng cáo & theo dõi", "5", "Cookie bên thứ ba",
      "Tổng đã chặn", "98.765 quảng cáo", "7 cookie", "Bấm để tắt", "Chuột phải: tuỳ chọn trang"], []),
    ("shield", shield(web=False, host=""),
     ["Chặn quảng cáo đang bật", "Quảng cáo, trình theo dõi và cookie bên thứ ba bị chặn.",
      "Tổng đã chặn", "98.765 quảng cáo", "7 cookie", "Bấm để tắt"], []),

    ("media", {"sources": [{"id": 1, "title": "Bài một"}, {"id": 2, "title": "Bài hai"}], "mini": False,
               "youtubeBackground": True},
     ["Bài một", "Phát", "Bài hai", "Phát", "Mở trình phát nổi", "luôn ở trên", YT_ON],
     [({"cmd": "media", "action": "focus", "id": 1}, False), ({"cmd": "media", "action": "toggle", "id": 1}, True),
      ({"cmd": "media", "action": "focus", "id": 2}, False), ({"cmd": "media", "action": "toggle", "id": 2}, True),
      MINI]),
    ("media", {"sources": [], "mini": True, "youtubeBackground": False},
     ["Chưa có gì đang phát", MEDIA_EMPTY, "Đóng trình phát nổi", "luôn ở trên", YT_OFF], [MINI]),

    ("profiles", {"mode": "switch", "profiles": PROFILES, "incognito": False, "incognitoCount": 2},
     ["Chuyển hồ sơ", "C", "cá nhân", "99+", "3 tab", "?", "4", "chưa mở tab", "Ẩn danh", "2 tab", "Tạo",
      "Quản lý hồ sơ"],
     [({"cmd": "switchSpace", "profile": "default"}, False), ({"cmd": "switchSpace", "profile": "p2"}, False),
      ({"cmd": "switchSpace", "incognito": True}, False),
      ({"cmd": "openUrl", "url": "orvel://settings#profiles", "newTab": True}, False)]),
    ("profiles", {"mode": "new", "profiles": PROFILES, "incognito": True, "incognitoCount": 0},
     ["Mở tab mới trong", "C", "cá nhân", "3 tab", "?", "0 tab", "Ẩn danh", "0 tab", "Tạo", "Quản lý hồ sơ"],
     [({"cmd": "newTab", "profile": "default"}, False), ({"cmd": "newTab", "profile": "p2"}, False),
      ({"cmd": "newTab", "incognito": True}, False),
      ({"cmd": "openUrl", "url": "orvel://settings#profiles", "newTab": True}, False)]),

    ("space", {"space": SPACE, "colors": SPACE_COLORS, "count": 4, "own": False, "ownName": "Chính"},
     ["Mở space này", "4 tab", "Xoá space", "tab về “Chính”"],
     [*map(space_color, SPACE_COLORS), ({"cmd": "spaceGo", "profile": "default", "id": 2}, False),
      ({"cmd": "spaceDelete", "profile": "default", "id": 2}, False)]),
    ("space", {"space": SPACE, "colors": SPACE_COLORS[:1], "count": 0, "own": True, "ownName": "Chính"},
     ["Mở space này", "0 tab", "Space chính của hồ sơ — đổi tên được, không xoá được."],
     [space_color(SPACE_COLORS[0]), ({"cmd": "spaceGo", "profile": "default", "id": 2}, False)]),
    ("space", {"space": None, "colors": SPACE_COLORS}, ["Space không còn tồn tại"], []),

    ("group", {"group": GROUP, "colors": GROUP_COLORS, "count": 3},
     ["Tab mới", "Thu gọn nhóm", "3 tab", "Bỏ nhóm", "Đóng nhóm"],
     [*map(group_color, GROUP_COLORS), ({"cmd": "newTab"}, False),
      ({"cmd": "updateGroup", "id": 5, "collapsed": True}, False), ({"cmd": "ungroup", "id": 5}, False),
      ({"cmd": "closeGroup", "id": 5}, False)]),
    ("group", {"group": {**GROUP, "collapsed": True}, "colors": [], "count": 1},
     ["Tab mới", "Mở rộng nhóm", "1 tab", "Bỏ nhóm", "Đóng nhóm"],
     [({"cmd": "newTab"}, False), ({"cmd": "updateGroup", "id": 5, "collapsed": False}, False),
      ({"cmd": "ungroup", "id": 5}, False), ({"cmd": "closeGroup", "id": 5}, False)]),
    ("group", {"colors": GROUP_COLORS}, ["Nhóm không còn tồn tại"], []),
]


# A payload of `kind` whose outside texts come from `t` (field → text).
def hostile_payload(kind, t):
    if kind == "mediadl":
        return {"tab": 7, "files": [
            {"kind": "video", "name": t["name"], "url": t["url"], "variants": [{"url": "v", "label": t["label"]}]},
            {"kind": "video", "name": "Phim", "url": "u", "variants": [
                {"url": t["url"], "label": t["label"]}, {"url": "w", "label": "480p"}]},
        ]}
    if kind == "update":
        return update("available", version=t["version"], current=t["current"], notes="- " + t["notes"])
    if kind == "extInstall":
        return {"ext": {"name": t["name"]}, "url": t["url"]}
    if kind == "extInstall result":
        return {"ext": {}, "result": {"ok": True, "text": t["text"]}}
    if kind == "extensions":
        return {"items": [{"name": t["name"], "icon": GIF + t["icon"], "hasPopup": True, "hasOptions": True,
                           "dir": t["dir"]}]}
    if kind == "shield":
        return shield(host=t["host"])
    if kind == "shield off":
        return shield(site=False, host=t["host"])
    if kind == "profiles":
        return {"mode": "switch", "profiles": [{"id": t["id"], "name": "P" + t["name"], "count": 1}]}
    if kind == "space":
        return {"space": {"profile": t["profile"], "id": 2, "name": t["name"], "color": "#abc"},
                "colors": ["#abc"], "count": 1, "own": False, "ownName": t["ownName"]}
    if kind == "group":
        return {"group": {"id": 5, "name": t["name"], "color": "#abc"}, "colors": ["#abc"], "count": 1}
    raise KeyError(kind)


HOSTILE_FIELDS = [
    ("mediadl", ["name", "url", "label"]),
    ("update", ["version", "current", "notes"]),
    ("extInstall", ["name", "url"]),
    ("extInstall result", ["text"]),
    ("extensions", ["name", "icon", "dir"]),
    ("shield", ["host"]),
    ("shield off", ["host"]),
    ("profiles", ["id", "name"]),
    ("space", ["profile", "name", "ownName"]),
    ("group", ["name"]),
]


def replaced(value, old, new):
    """`value` with `old` replaced by `new` in every text inside it."""
    if isinstance(value, str):
        return value.replace(old, new)
    if isinstance(value, list):
        return [replaced(v, old, new) for v in value]
    if isinstance(value, dict):
        return {k: replaced(v, old, new) for k, v in value.items()}
    return value


class PopupPanels(BareViewCase):
    seq = 0

    def setUp(self):
        self.driver.get(POPUP_URL)
        wait_until(lambda: self.js("return typeof window.__popupRender === 'function'"), what="the popup page")
        self.js(STUB)
        self.js(CARD_DOUBLE)

    def show(self, kind, data):
        """Draws a popup, placed and in, with nothing sent yet."""
        PopupPanels.seq += 1
        seq = PopupPanels.seq
        self.js("document.documentElement.dataset.motion = 'off';"
                "window.__popupRender(arguments[0], arguments[1], arguments[2]);"
                "window.__popupPlaced(arguments[0]);", seq, kind.split(" ")[0], data)
        self.sent()
        return seq

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def texts(self):
        return self.js(TEXTS)

    def act_elements(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#root [data-act]")

    def acts(self):
        return [(a["a"], a["k"]) for a in map(json.loads, self.js(
            "return Array.from(document.querySelectorAll('#root [data-act]')).map(e => e.getAttribute('data-act'))"))]

    def elements(self):
        """The elements of #root with their attributes; action texts decoded."""
        return [[tag, [[n, json.loads(v) if n == "data-act" else v] for n, v in attrs]]
                for tag, attrs in self.js(ELEMENTS)]

    def field(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    # --- what each panel shows and sends

    def test_texts_and_actions(self):
        for kind, data, texts, acts in CASES:
            with self.subTest(kind=kind, data=data):
                self.show(kind, data)
                self.assertEqual(self.texts(), texts)
                self.assertEqual([(a, k) for a, k in self.acts()], [(a, k) for a, k in acts])
                for element, (action, keep) in zip(self.act_elements(), acts):
                    element.click()
                    self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": action, "keepOpen": keep}])

    def test_update_bar_and_download_percentages(self):
        # (received, total) → the progress line and the bar's width
        cases = [
            (1572864, 10485760, "1,5 / 10 MB · 15%", "15%"),
            (10485760, 10485760, "10 / 10 MB · 100%", "100%"),
            (52428, 104857600, "0 / 100 MB · 0%", "0%"),
            (5, 0, "Đang bắt đầu…", "0%"),
        ]
        for received, total, line, width in cases:
            with self.subTest(received=received, total=total):
                self.show("update", update("downloading", received=received, total=total))
                self.assertEqual(self.texts()[1], line)
                self.assertEqual(self.js("return document.querySelector('#root .pn-bar > span').style.width"), width)

    def test_inert_rows_and_titles(self):
        self.show("extensions", CASES[[c[0] for c in CASES].index("extensions")][1])
        titles = self.js("return Array.from(document.querySelectorAll('#root .mi.ex'))"
                         ".map(e => [e.title, e.classList.contains('disabled')])")
        self.assertEqual(titles, [["Mở bảng điều khiển của tiện ích", False], ["Mở bảng điều khiển của tiện ích", False],
                                  ["Tiện ích này không có bảng điều khiển", True]])
        self.driver.find_elements(By.CSS_SELECTOR, "#root .mi.ex")[2].click()
        self.assertEqual(self.sent(), [])
        # The picture that does not load becomes the puzzle icon.
        wait_until(lambda: self.js("return document.querySelectorAll('#root img').length") == 0,
                   what="the broken picture replaced")
        self.assertEqual(self.js("return document.querySelectorAll('#root .mi.ex')[0].querySelectorAll('svg').length"), 2)

        self.show("profiles", CASES[[c[0] for c in CASES].index("profiles")][1])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#root .pf-badge, #root .pf-sound'))"
                                 ".map(e => e.title)"),
                         ["120 thông báo chưa đọc", "Đang phát âm thanh", "4 thông báo chưa đọc"])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#root .mi'))"
                                 ".map(e => e.classList.contains('checked'))"), [True, False, False, False])

    # --- colours

    def test_colours(self):
        # (kind, payload with the colour c, selector) → each drawn colour
        cases = [
            ("profiles", lambda c: {"mode": "switch", "profiles": [{"id": "a", "name": "A", "color": c}]},
             "#root .pf-dot"),
            ("space", lambda c: {"space": {**SPACE, "color": c}, "colors": [c], "count": 1}, "#root .sw"),
            ("group", lambda c: {"group": {**GROUP, "color": c}, "colors": [c], "count": 1}, "#root .sw"),
        ]
        values = [("#abc", "#abc"), ("#A1B2C3", "#A1B2C3"), ("red", FALLBACK), ("#abcd", FALLBACK),
                  ("#abc;background:url(x)", FALLBACK), ("#abc\"><b>", FALLBACK), (12, FALLBACK)]
        for kind, payload, selector in cases:
            self.show(kind, payload("#abc"))
            plain = self.js("return Array.from(document.querySelectorAll('#root *')).map(e => e.tagName)")
            for c, drawn in values:
                with self.subTest(kind=kind, colour=c):
                    self.show(kind, payload(c))
                    style = self.js("return document.querySelectorAll(arguments[0])[0].getAttribute('style')", selector)
                    self.assertEqual(style, "background:" + drawn)
                    self.assertEqual(self.js("return Array.from(document.querySelectorAll('#root *'))"
                                             ".map(e => e.tagName)"), plain)
        # The private row's dot, and which swatch is marked: a space's
        # ignoring case, a group's only when equal.
        self.show("profiles", {"mode": "new", "profiles": []})
        self.assertEqual(self.js("return document.querySelector('#root .pf-dot').getAttribute('style')"),
                         "background:#1B2129")
        marked = "return Array.from(document.querySelectorAll('#root .sw')).map(e => e.classList.contains('on'))"
        self.show("space", {"space": SPACE, "colors": SPACE_COLORS, "count": 1})
        self.assertEqual(self.js(marked), [False, True, False])
        self.show("group", {"group": GROUP, "colors": GROUP_COLORS, "count": 1})
        self.assertEqual(self.js(marked), [True, False, False])

    # --- outside texts

    def test_hostile_texts_show_literally(self):
        for kind, fields in HOSTILE_FIELDS:
            base = {f: "n" + str(i) for i, f in enumerate(fields)}
            for field in fields:
                self.show(kind, hostile_payload(kind, {**base, field: MARK}))
                plain_texts = self.texts()
                plain_elements = self.elements()
                self.assertTrue(any(MARK in t for t in plain_texts) or MARK in json.dumps(plain_elements),
                                f"{kind}.{field} is not drawn")
                for text in HOSTILE:
                    with self.subTest(kind=kind, field=field, text=text):
                        self.show(kind, hostile_payload(kind, {**base, field: text}))
                        self.assertEqual(self.texts(), replaced(plain_texts, MARK, text))
                        self.assertEqual(self.elements(), replaced(plain_elements, MARK, text))
                        self.assertIsNone(self.js("return window.__pwned || null"))
        # A name field holds the text itself.
        for kind, selector in [("space", "#sp-name"), ("group", "#g-name")]:
            for text in HOSTILE:
                with self.subTest(kind=kind, value=text):
                    self.show(kind, hostile_payload(kind, {"profile": "d", "name": text, "ownName": "o"}))
                    self.assertEqual(self.field(selector).get_property("value"), text)

    # --- now playing around the player cards

    def test_player_cards_seek_tick_and_guard(self):
        self.show("media", {"sources": [{"id": 1, "title": "Một"}, {"id": 9, "title": "Chín"}]})
        self.assertGreaterEqual(self.js("return window.__np.guarded"), 1)
        bars = self.driver.find_elements(By.CSS_SELECTOR, "#root .np-bar")
        bars[1].click()
        self.assertEqual(self.sent(), [{"cmd": "popupAction",
                                        "action": {"cmd": "media", "action": "seek", "id": 9, "value": 42.5},
                                        "keepOpen": True}])
        self.assertEqual(self.js("return window.__np.seekArgs"), [["np-bar", "click"]])
        # A script's click, or a bar that another script put in, seeks nothing.
        self.js("document.querySelector('#root .np-bar').click();"
                "const s = document.createElement('div'); s.className = 'np-slot';"
                "s.innerHTML = '<div class=\"np-bar\" style=\"height:8px\"></div>';"
                "document.getElementById('root').prepend(s);")
        self.driver.find_elements(By.CSS_SELECTOR, "#root .np-bar")[0].click()
        self.assertEqual(self.sent(), [])

        # The bars move on every 500 ms while the popup is the player list.
        start = self.js("return window.__np.ticks")
        wait_until(lambda: self.js("return window.__np.ticks") - start >= 2, timeout=5, what="two moves of the bars")
        self.show("restore", {"tabs": 1})
        time.sleep(0.6)
        stopped = self.js("return window.__np.ticks")
        time.sleep(1.1)
        self.assertEqual(self.js("return window.__np.ticks"), stopped)

    # --- name fields

    def type_into(self, selector, keys, clear=True):
        field = self.field(selector)
        field.click()
        if clear:
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.DELETE)
        if keys:
            field.send_keys(keys)
        return field

    def test_new_profile_field(self):
        long_name = "Hồ sơ " + "x" * 50
        # (typed, how it is sent) → the commands sent
        cases = [
            ("   ", "enter", []),
            ("   ", "button", []),
            ("Công việc", "enter", [{"cmd": "createProfile", "name": "Công việc"}]),
            ("  Nhà  ", "button", [{"cmd": "createProfile", "name": "Nhà"}]),
            (long_name, "enter", [{"cmd": "createProfile", "name": long_name[:40]}]),
        ]
        for typed, how, commands in cases:
            with self.subTest(typed=typed, how=how):
                self.show("profiles", {"mode": "new", "profiles": PROFILES})
                field = self.type_into("#pf-name", typed, clear=False)
                if how == "enter":
                    field.send_keys(Keys.ENTER)
                else:
                    self.field("#pf-add").click()
                self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": c, "keepOpen": False}
                                               for c in commands])
        self.assertEqual(len(self.field("#pf-name").get_property("value")), 40)
        # A script's Enter or click sends nothing.
        self.js("const f = document.getElementById('pf-name'); f.value = 'Giả';"
                "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));"
                "document.getElementById('pf-add').click();")
        self.assertEqual(self.sent(), [])

    def test_space_and_group_name_fields(self):
        space = {"space": SPACE, "colors": [], "count": 1, "own": True}
        group = {"group": GROUP, "colors": [], "count": 1}

        def rename_space(name):
            return {"cmd": "popupAction", "keepOpen": True,
                    "action": {"cmd": "spaceUpdate", "profile": "default", "id": 2, "name": name}}

        def rename_group(name):
            return {"cmd": "popupAction", "keepOpen": True, "action": {"cmd": "updateGroup", "id": 5, "name": name}}

        close = {"cmd": "popupClose"}
        # (kind, payload, field, typed, ending) → what is sent
        cases = [
            ("space", space, "#sp-name", "Nhà", Keys.ENTER, [rename_space("Nhà"), close]),
            ("space", space, "#sp-name", "  Nhà ", Keys.TAB, [rename_space("Nhà")]),
            ("space", space, "#sp-name", "   ", Keys.ENTER, [close]),
            ("space", space, "#sp-name", " Làm việc ", Keys.ENTER, [close]),
            ("space", space, "#sp-name", "y" * 40, Keys.TAB, [rename_space("y" * 32)]),
            ("group", group, "#g-name", "Đọc sau", Keys.TAB, [rename_group("Đọc sau")]),
            ("group", group, "#g-name", "Đọc sau", Keys.ENTER, [rename_group("Đọc sau"), close]),
            ("group", group, "#g-name", "", Keys.TAB, [rename_group("")]),
            ("group", group, "#g-name", "  a  ", Keys.ENTER, [rename_group("  a  "), close]),
            ("group", group, "#g-name", "Mua sắm", Keys.ENTER, [close]),
        ]
        for kind, payload, selector, typed, ending, expected in cases:
            with self.subTest(kind=kind, typed=typed, ending=ending):
                self.show(kind, payload)
                field = self.type_into(selector, typed)
                field.send_keys(ending)
                # Focus leaving after an Enter sends the name no second time.
                self.js("arguments[0].blur()", field)
                self.assertEqual(self.sent(), expected)
                # Typing moves no menu selection.
                self.assertEqual(self.js("return document.querySelectorAll('#root .mi.sel').length"), 0)

    def test_name_field_focus(self):
        # (kind, payload, field) → focused 30 ms after drawing?, all selected?
        cases = [
            ("space", {"space": SPACE, "fresh": True}, "sp-name", True, True),
            ("space", {"space": SPACE}, "sp-name", False, False),
            ("group", {"group": {**GROUP, "name": ""}}, "g-name", True, False),
            ("group", {"group": GROUP}, "g-name", False, False),
        ]
        for kind, payload, field_id, focused, selected in cases:
            with self.subTest(kind=kind, payload=payload):
                self.js("document.activeElement && document.activeElement.blur()")
                self.show(kind, payload)
                time.sleep(0.15)
                state = self.js("const f = document.getElementById(arguments[0]);"
                                "return [document.activeElement === f, f.selectionStart, f.selectionEnd, f.value.length]",
                                field_id)
                self.assertEqual(state[0], focused)
                if selected:
                    self.assertEqual(state[1:3], [0, state[3]])
                # An update of the same popup does not take the focus again.
                if focused:
                    self.js("document.activeElement.blur();"
                            "window.__popupUpdate(arguments[0], arguments[1])", PopupPanels.seq,
                            {**payload, "count": 9})
                    time.sleep(0.15)
                    self.assertFalse(self.js("return document.activeElement === document.getElementById(arguments[0])",
                                             field_id))


if __name__ == "__main__":
    unittest.main()
