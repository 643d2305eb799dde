"""The popup page's panels and cards: page customisation, link cards, tab
previews, address suggestions, site information, bookmark folders,
downloads, blocked pop-ups, pages that stopped answering and daily time
limits. Each payload draws exact texts; each control sends one command.

A bare view of the popup page whose message channel is a stub that keeps
what the page posts; the browser's side is played by calling the page's
entry points."""

import json
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, BareViewCase, wait_until

POPUP_URL = "orvel://localhost/popup"

STUB = """
window.__sent = [];
window.ipc = {postMessage: (m) => window.__sent.push(JSON.parse(m))};
"""

# Renders a popup, places it and drops the size report; returns what the
# page looks like at once (before any image could fail to load): every
# element's tag and attributes, and the text of the popup.
SHOW = """
const [seq, kind, data] = arguments;
document.documentElement.dataset.motion = 'off';
window.__popupRender(seq, kind, data);
window.__popupPlaced(seq);
window.__sent.length = 0;
const root = document.getElementById('root');
return {
  elements: Array.from(root.querySelectorAll('*')).map(e =>
    [e.tagName].concat(Array.from(e.attributes).map(a => a.name + '=' + a.value).sort())),
  text: root.textContent,
};
"""


MB = 1024 * 1024


def action(cmd, keep=False, **fields):
    return {"cmd": "popupAction", "action": {"cmd": cmd, **fields}, "keepOpen": keep}


class PopupKinds(BareViewCase):
    seq = 0

    def setUp(self):
        self.driver.get(POPUP_URL)
        wait_until(lambda: self.js("return typeof window.__popupRender === 'function'"), what="the popup page")
        self.js(STUB)

    def show(self, kind, data):
        PopupKinds.seq += 1
        return self.js(SHOW, PopupKinds.seq, kind, data)

    def update(self, data):
        self.js("window.__popupUpdate(arguments[0], arguments[1])", PopupKinds.seq, data)

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def texts(self, selector):
        return self.js("return Array.from(document.querySelectorAll('#root ' + arguments[0]))"
                       ".map(e => e.textContent)", selector)

    def text(self, selector):
        found = self.texts(selector)
        self.assertEqual(len(found), 1, selector)
        return found[0]

    @staticmethod
    def images(shot):
        """The class and address of every image drawn, before any failed."""
        return [[a for a in e if a.startswith(("class=", "src="))] for e in shot["elements"] if e[0] == "IMG"]

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, "#root " + selector)

    def by_text(self, text, tag="*"):
        """The innermost element inside #root whose own text is `text`, or
        that carries it as its title."""
        literal = json.dumps(text, ensure_ascii=False)
        return self.driver.find_element(
            By.XPATH, f"//*[@id='root']//{tag}[normalize-space(text())={literal} or @title={literal}]")

    def click(self, text=None, selector=None):
        (self.find(selector) if selector else self.by_text(text)).click()
        return self.sent()

    def commands(self):
        """Every command the popup can send: (text of the element, command,
        keep), in page order."""
        return [(t.strip(), json.loads(a)["a"], json.loads(a)["k"]) for t, a in self.js(
            "return Array.from(document.querySelectorAll('#root [data-act], #root [data-down]'))"
            ".map(e => [e.textContent || e.title, e.getAttribute('data-act') || e.getAttribute('data-down')])")]

    # --- every outside text is only text

    def test_hostile_texts_stay_text(self):
        # kind → the payload with one outside text set to `t`
        cases = [
            ("boost", "host", lambda t: {"host": t, "boost": {"font": "sans"}, "saved": True}),
            ("boost", "css", lambda t: {"host": "a.vn", "boost": {"css": t}}),
            ("link", "fields", lambda t: {"image": t, "site": t, "title": t, "description": t, "display": t}),
            ("preview", "title, host, thumb, media",
             lambda t: {"id": 3, "title": t, "host": t, "thumb": t, "security": "secure",
                        "media": {"title": t, "playing": True}}),
            ("preview", "favicon", lambda t: {"id": 3, "title": "T", "favicon": t}),
            ("suggest", "row", lambda t: {"items": [{"kind": "history", "title": t, "detail": t, "input": t},
                                                    {"kind": "tab", "title": t, "tabId": 4}], "sel": 0}),
            ("site", "host and certificate",
             lambda t: {"host": t, "url": "https://a.vn/", "hidden": 2, "tabId": 1,
                        "security": {"level": "dangerous", "certError": t, "subject": t, "issuer": t,
                                     "protocol": t, "cipher": t, "keyExchange": t, "validTo": 1700000000}}),
            ("bookmarks", "titles",
             lambda t: {"title": t, "items": [{"title": t, "url": "https://a.vn/"}, {"title": t, "children": []}]}),
            ("downloads", "file, error, id",
             lambda t: {"items": [{"id": t, "state": "failed", "file": t, "error": t},
                                  {"id": 2, "state": "done", "file": t, "total": 10}]}),
            ("popups", "host and address", lambda t: {"host": t, "urls": [t], "allowed": False}),
            ("hung", "title", lambda t: {"title": t, "state": "stopped", "id": 1}),
            ("hung", "title (busy)", lambda t: {"title": t, "state": "busy", "id": 1}),
            ("limit", "host", lambda t: {"limit": {"state": "over", "used": 600, "allowed": 600, "host": t}}),
        ]

        def normal(shot, t):
            # The hostile text, plain or as JSON inside an action, put back
            # as the plain text.
            def fix(s):
                return s.replace(json.dumps(t)[1:-1], "x").replace(t, "x")
            return {"elements": [[fix(a) for a in e] for e in shot["elements"]], "text": fix(shot["text"])}

        for kind, field, payload in cases:
            plain = self.show(kind, payload("x"))
            for t in HOSTILE:
                with self.subTest(kind=kind, field=field, text=t):
                    shot = self.show(kind, payload(t))
                    self.assertTrue(t in shot["text"] or any(t in a or json.dumps(t)[1:-1] in a
                                                             for e in shot["elements"] for a in e))
                    self.assertEqual(normal(shot, t), plain)
                    self.assertIsNone(self.js("return window.__pwned || null"))

    # --- boost

    def test_boost_draws_the_site_choices(self):
        # boost, saved → switch label, chosen buttons
        cases = [
            ({}, False, "Tạm tắt tuỳ chỉnh của trang này", ["Của trang", "Của trang"]),
            ({"on": False, "font": "serif", "look": "gray"}, True, "Bật lại tuỳ chỉnh của trang này", ["Có chân", "Xám"]),
            ({"font": "mono", "look": "warm", "css": "p{}"}, False, "Tạm tắt tuỳ chỉnh của trang này", ["Đơn cách", "Ấm"]),
        ]
        for boost, saved, switch, chosen in cases:
            with self.subTest(boost=boost, saved=saved):
                self.show("boost", {"host": "bao.vn", "boost": boost, "saved": saved})
                self.assertEqual(self.text(".pn-title"), "Tuỳ chỉnh trang")
                self.assertEqual(self.text(".pn-sub"), "bao.vn")
                self.assertEqual(self.text(".bo-switch .mi-label"), switch)
                self.assertEqual(self.texts(".bo-label"), ["Phông chữ", "Màu sắc", "CSS riêng"])
                self.assertEqual(self.texts(".sg"), ["Của trang", "Không chân", "Có chân", "Đơn cách",
                                                     "Của trang", "Tối", "Ấm", "Xám"])
                self.assertEqual(self.texts(".sg.on"), chosen)
                self.assertEqual(self.js("return document.getElementById('bo-css').value"), boost.get("css", ""))
                self.assertEqual(self.js("return document.getElementById('bo-css').placeholder"),
                                 "/* ví dụ */  .quang-cao { display: none }")
                self.assertEqual(self.text(".pn-hint"), "Ctrl + Enter để áp dụng")
                self.assertEqual(self.text("#bo-apply"), "Áp dụng")
                self.assertEqual(self.texts(".mi.danger"), ["Bỏ mọi tuỳ chỉnh của trang này"] if saved else [])

    def test_boost_controls_send_the_changed_boost(self):
        base = {"on": False, "font": "serif", "look": "", "css": "a{}"}
        changed = lambda **f: {"on": True, "font": "serif", "look": "", "css": "a{}", **f}
        # element → the command sent
        cases = [
            ("Không chân", action("setBoost", True, host="bao.vn", boost=changed(font="sans"))),
            ("Của trang", action("setBoost", True, host="bao.vn", boost=changed(font=""))),
            ("Tối", action("setBoost", True, host="bao.vn", boost=changed(look="dark"))),
            ("Bật lại tuỳ chỉnh của trang này", action("setBoost", True, host="bao.vn", boost=changed())),
            ("Ẩn phần tử trên trang…", action("zapStart")),
            ("Bỏ mọi tuỳ chỉnh của trang này", action("removeBoost", True, host="bao.vn")),
        ]
        for text, command in cases:
            with self.subTest(text=text):
                self.show("boost", {"host": "bao.vn", "boost": base, "saved": True})
                self.assertEqual(self.click(text), [command])
        # Switching off keeps the rest as it is.
        self.show("boost", {"host": "bao.vn", "boost": {"font": "mono"}})
        self.assertEqual(self.click("Tạm tắt tuỳ chỉnh của trang này"),
                         [action("setBoost", True, host="bao.vn", boost={"on": False, "font": "mono", "look": "", "css": ""})])

    def test_boost_style_sheet_applies_with_the_button_or_ctrl_enter(self):
        self.show("boost", {"host": "bao.vn", "boost": {"on": False, "look": "dark", "css": "old"}})
        area = self.find("#bo-css")
        area.clear()
        area.send_keys("p{}", Keys.ENTER, "b{}")
        self.assertEqual(self.sent(), [])  # a plain Enter is a new line
        expected = action("setBoost", True, host="bao.vn", boost={"on": True, "font": "", "look": "dark", "css": "p{}\nb{}"})
        self.assertEqual(self.click(selector="#bo-apply"), [expected])
        ActionChains(self.driver).click(area).key_down(Keys.CONTROL).send_keys(Keys.ENTER).key_up(Keys.CONTROL).perform()
        self.assertEqual(self.sent(), [expected])
        # A script's click applies nothing.
        self.js("document.getElementById('bo-apply').click()")
        self.assertEqual(self.sent(), [])

    # --- link

    def test_link_card_shows_what_it_has(self):
        full = {"image": "/nothing.png", "site": "Báo A", "title": "Tin", "description": "Mô tả", "display": "bao.vn/tin"}
        # payload → image shown, texts in order
        cases = [
            (full, True, ["Báo A", "Tin", "Mô tả", "bao.vn/tin"]),
            ({"site": "Báo A", "display": "bao.vn"}, False, ["Báo A", "bao.vn"]),
            ({"site": "Báo A", "title": "", "description": None}, False, ["Báo A"]),
        ]
        for data, image, texts in cases:
            with self.subTest(data=data):
                shot = self.show("link", data)
                self.assertEqual(self.images(shot), [["src=/nothing.png"]] if image else [])
                self.assertEqual(self.texts(".lk-body > *"), texts)
                self.assertEqual(self.commands(), [])
        # An image that does not load takes its block with it.
        self.show("link", full)
        wait_until(lambda: not self.js("return document.querySelector('#root .lk-img')"), what="the broken image gone")
        self.assertEqual(self.texts(".lk-body > *"), ["Báo A", "Tin", "Mô tả", "bao.vn/tin"])

    # --- preview

    def test_preview_picture_and_rows(self):
        tab = {"id": 7, "title": "Trang A", "host": "a.vn", "security": "secure"}
        # fields → (thumbnail?, tile letter, placeholder text, rows)
        cases = [
            ({"thumb": "/thumb/7?v=1", "memoryMb": 120}, True, None, None,
             [["a.vn", "An toàn"], ["Bộ nhớ", "120 MB"]]),
            ({"thumb": "/thumb/7?v=1", "sleeping": True, "memoryMb": 900}, False, "A", "Tab đang ngủ — bấm để đánh thức",
             [["a.vn", "An toàn"], ["Đang ngủ", "0 MB"]]),
            ({"thumbsOff": True, "security": "insecure", "memoryMb": 1234, "blocked": 1500}, False, "A",
             "Ảnh trang đang tắt — bật lại ở Giới thiệu › Sự cố & khôi phục",
             [["a.vn", "Không an toàn"], ["Bộ nhớ", "1.234 MB"], ["Đã chặn quảng cáo & theo dõi", "1.500"]]),
            ({"host": "", "title": "bài", "security": "unknown", "audible": True, "incognito": True}, False, "B",
             "Chưa có ảnh xem trước", [["Đang phát âm thanh"], ["Tab ẩn danh"]]),
            ({"host": "", "title": "", "security": "warning", "audible": True, "media": {"title": "Bài hát"}}, False,
             "?", "Chưa có ảnh xem trước", [["—", "Chưa an toàn"]]),
            ({"host": "Orvel", "security": "internal"}, False, "O", "Chưa có ảnh xem trước", [["Orvel", "Trang Orvel"]]),
            ({"security": "dangerous"}, False, "A", "Chưa có ảnh xem trước", [["a.vn", "Nguy hiểm"]]),
            ({"security": "local"}, False, "A", "Chưa có ảnh xem trước", [["a.vn", "Tệp cục bộ"]]),
        ]
        for fields, thumb, letter, why, rows in cases:
            with self.subTest(fields=fields):
                data = {**tab, **fields}
                shot = self.show("preview", data)
                self.assertEqual(self.images(shot), [["class=pv-thumb", "src=/thumb/7?v=1"]] if thumb else [])
                self.assertEqual(self.texts(".pv-tile"), [letter] if letter else [])
                self.assertEqual(self.texts(".pv-why"), [why] if why else [])
                self.assertEqual(self.text(".pv-title"), data["title"])
                self.assertEqual(self.js("return Array.from(document.querySelectorAll('#root .pv-row'))"
                                         ".map(r => Array.from(r.querySelectorAll(':scope > span')).map(s => s.textContent))"), rows)

    def test_preview_tile_colour_and_memory_meter(self):
        # host, title → the tile's colour (h = h * 31 + code unit, mod 8)
        for host, title, colour in [("a.vn", "x", "#E3A008"), ("", "bài", "#D47A4F"), ("", "", "#5291DE")]:
            with self.subTest(host=host, title=title):
                self.show("preview", {"id": 1, "host": host, "title": title})
                self.assertEqual(self.js("return document.querySelector('#root .pv-tile').getAttribute('style')"),
                                 "background:" + colour)
        # megabytes → meter width and mark
        for mb, width, mark in [(20, "8%", ""), (299, "30%", ""), (300, "30%", "mid"), (700, "70%", "high"),
                                (5000, "100%", "high")]:
            with self.subTest(mb=mb):
                self.show("preview", {"id": 1, "title": "T", "memoryMb": mb})
                meter = self.find(".pv-meter")
                self.assertEqual(meter.get_attribute("class").split()[1:], [mark] if mark else [])
                self.assertEqual(self.js("return document.querySelector('#root .pv-meter span').style.width"), width)

    def test_preview_actions(self):
        media = {"title": "Bài hát", "playing": True, "muted": False}
        self.show("preview", {"id": 9, "title": "T", "media": media})
        self.assertEqual(self.text(".pv-mt"), "Bài hát")
        self.assertTrue(self.js("return !!document.querySelector('#root .pv-eq')"))
        self.assertEqual([c[1:] for c in self.commands()], [
            ({"cmd": "activateTab", "id": 9}, False),
            ({"cmd": "media", "action": "prev", "id": 9}, True),
            ({"cmd": "media", "action": "toggle", "id": 9}, True),
            ({"cmd": "media", "action": "next", "id": 9}, True),
            ({"cmd": "media", "action": "mute", "id": 9}, True),
        ])
        titles = lambda: self.js("return Array.from(document.querySelectorAll('#root .pv-mb')).map(b => b.title)")
        self.assertEqual(titles(), ["Trước", "Tạm dừng", "Tiếp", "Tắt tiếng"])
        # The pointer entering the card also tells the chrome page (toShell).
        actions = lambda sent: [m for m in sent if m["cmd"] != "toShell"]
        self.assertEqual(actions(self.click(selector=".pv-mb[title='Tạm dừng']")), [action("media", True, action="toggle", id=9)])
        self.assertEqual(actions(self.click(selector=".pv-pic")), [action("activateTab", id=9)])
        self.show("preview", {"id": 9, "title": "T", "media": {"title": "B", "playing": False, "muted": True}})
        self.assertEqual(titles(), ["Trước", "Phát", "Tiếp", "Bật tiếng"])
        self.assertFalse(self.js("return !!document.querySelector('#root .pv-eq')"))

    # --- suggest

    def test_suggestions_act_on_the_press(self):
        items = [
            {"kind": "search", "title": "thời tiết", "detail": "Tìm kiếm", "input": "thời tiết"},
            {"kind": "url", "title": "a.vn", "input": "a.vn"},
            {"kind": "history", "title": "Trang A", "detail": "a.vn/x", "input": "https://a.vn/x"},
            {"kind": "bookmark", "title": "Dấu", "input": "https://b.vn/"},
            {"kind": "tab", "title": "Tab B", "detail": "b.vn", "tabId": 12},
            {"kind": "internal", "title": "Cài đặt", "input": "orvel://settings"},
            {"kind": "weird", "title": "Khác", "input": "k"},
        ]
        self.show("suggest", {"items": items, "sel": 4, "width": 200})
        self.assertEqual(self.js("return document.getElementById('root').style.width"), "360px")
        self.assertEqual(self.texts(".sr-title"), [i["title"] for i in items])
        self.assertEqual(self.texts(".sr-detail"), ["Tìm kiếm", "a.vn/x", "b.vn"])
        self.assertEqual(self.texts(".sr.sel .sr-title"), ["Tab B"])
        self.assertEqual(self.texts(".sr-tab"), ["Chuyển tab"])
        # icons by kind, drawn as the icon set draws them
        expected_icons = ["search", "globe", "history", "star", "layers", "gear", "globe"]
        drawn = self.js("return Array.from(document.querySelectorAll('#root .sr-icon')).map(s => s.innerHTML)")
        self.assertEqual(drawn, self.js("return arguments[0].map(n => { const t = document.createElement('div');"
                                        "t.innerHTML = window.OrvelIcons.icon(n); return t.firstChild.innerHTML; })",
                                        expected_icons))
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#root .sr")
        ActionChains(self.driver).click_and_hold(rows[4]).release().perform()
        self.assertEqual(self.sent(), [action("activateTab", id=12, replaceBlank=True)])
        ActionChains(self.driver).click_and_hold(rows[2]).release().perform()
        self.assertEqual(self.sent(), [action("navigate", input="https://a.vn/x")])
        # The browser moves the mark; keys in the popup do not.
        self.update({"items": items, "sel": 0, "width": 600})
        self.assertEqual(self.texts(".sr.sel .sr-title"), ["thời tiết"])
        self.assertEqual(self.js("return document.getElementById('root').style.width"), "600px")

    # --- site

    def test_site_levels(self):
        # payload → title, text
        cases = [
            ({"internal": True, "security": {"level": "insecure"}}, "Trang của Orvel", "Trang nội bộ an toàn, không kết nối mạng."),
            ({"security": {"level": "secure"}}, "Kết nối an toàn",
             "Dữ liệu giữa bạn và trang này được mã hoá bằng HTTPS với chứng chỉ hợp lệ."),
            ({"security": {"level": "warning"}}, "Kết nối chưa hoàn toàn an toàn",
             "Trang dùng HTTPS nhưng có nội dung không mã hoá hoặc mật mã yếu."),
            ({"security": {"level": "insecure"}}, "Kết nối không an toàn",
             "Trang dùng HTTP thường. Đừng nhập mật khẩu hoặc thông tin thẻ tại đây."),
            ({"security": {"level": "dangerous", "certError": "hết hạn"}}, "Trang nguy hiểm", "Chứng chỉ có vấn đề: hết hạn."),
            ({"security": {"level": "dangerous"}}, "Trang nguy hiểm",
             "Chứng chỉ bảo mật không hợp lệ. Kẻ gian có thể đang chặn kết nối."),
            ({"security": {"level": "local"}}, "Tệp cục bộ", "Tệp này được mở từ máy tính của bạn."),
            ({"security": {}}, "Thông tin trang", "Chưa xác định được trạng thái bảo mật."),
            ({}, "Thông tin trang", "Chưa xác định được trạng thái bảo mật."),
            ({"security": {"level": "bogus"}}, "Thông tin trang", "Chưa xác định được trạng thái bảo mật."),
        ]
        for data, title, text in cases:
            with self.subTest(data=data):
                self.show("site", data)
                self.assertEqual([self.text(".st-head .pn-title"), self.text(".st-head .pn-sub")], [title, text])

    def test_site_certificate_and_controls(self):
        page = {"host": "a.vn", "url": "https://a.vn/x", "tabId": 5, "blocked": 1234, "cookies": 3,
                "security": {"level": "secure", "subject": "a.vn", "issuer": "CA", "validTo": 1767225600 + 43200,
                             "protocol": "TLS 1.3", "cipher": "AES_128_GCM", "keyExchange": "X25519"}}
        self.show("site", page)
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#root .st-cert tr'))"
                                 ".map(r => [r.cells[0].textContent, r.cells[1].textContent])"),
                         [["Cấp cho", "a.vn"], ["Cấp bởi", "CA"], ["Hết hạn", "01/01/2026"],
                          ["Giao thức", "TLS 1.3 · AES_128_GCM"], ["Trao đổi khoá", "X25519"]])
        self.assertEqual(self.texts(".stat"), ["1.234Quảng cáo & theo dõi đã chặn", "3Cookie bên thứ ba đã chặn"])
        self.assertEqual(self.commands(), [
            ("Tuỳ chỉnh giao diện trangPhông chữ, màu sắc, CSS riêng cho trang này", {"cmd": "openBoost"}, False),
            ("Lá chắn OrvelĐang chặn quảng cáo, trình theo dõi, cookie bên thứ ba", {"cmd": "toggleShield", "host": "a.vn"}, False),
            ("Ẩn phần tử gây phiền…", {"cmd": "zapStart"}, False),
            ("Xoá cookie & dữ liệu trang", {"cmd": "clearSiteData", "id": 5}, False),
            ("Cài đặt quyền riêng tư", {"cmd": "openUrl", "url": "orvel://settings#privacy", "newTab": True}, False),
        ])
        self.assertEqual(self.click("Lá chắn Orvel"), [action("toggleShield", host="a.vn")])

        # payload changes → the rows' texts (without the last)
        cases = [
            ({"boosted": True, "shieldsUp": False, "hidden": 2},
             ["Tuỳ chỉnh giao diện trangĐang dùng phông chữ, màu sắc hoặc CSS riêng",
              "Lá chắn OrvelĐã tắt cho trang này", "Ẩn phần tử gây phiền…", "Hiện lại 2 phần tử đã ẩn"]),
            ({"internal": True}, []),
            ({"url": "file:///home/a.html"}, []),
            ({"host": ""}, []),
        ]
        for change, rows in cases:
            with self.subTest(change=change):
                self.show("site", {**page, **change})
                self.assertEqual(self.texts(".mi")[:-1], rows)
                self.assertEqual(self.texts(".mi")[-1], "Cài đặt quyền riêng tư")
        self.show("site", {**page, "hidden": 2})
        self.assertEqual(self.click("Hiện lại 2 phần tử đã ẩn"), [action("zapReset", host="a.vn")])
        # Without a subject or a protocol there is no certificate table.
        self.show("site", {**page, "security": {"level": "secure", "issuer": "CA"}})
        self.assertEqual(self.texts(".st-cert"), [])

    # --- bookmarks

    BOOKMARKS = {"title": "Thanh dấu trang", "items": [
        {"title": "Báo", "url": "https://www.bao.vn/tin"},
        {"title": "", "url": "https://c.vn/"},
        {"title": "Học", "children": [
            {"title": "Toán", "url": "https://toan.vn/"},
            {"title": "Rỗng", "children": []},
        ]},
    ]}

    def labels(self):
        return self.texts(".mh, .mi .mi-label, .pn-empty")

    def test_bookmark_folders_open_in_place(self):
        shot = self.show("bookmarks", self.BOOKMARKS)
        self.assertEqual(self.labels(), ["Thanh dấu trang", "Báo", "c.vn", "Học", "Quản lý dấu trang"])
        self.assertEqual(self.images(shot), [["class=bm-icon", "src=/site-icon/bao.vn"],
                                             ["class=bm-icon", "src=/site-icon/c.vn"]])
        self.assertEqual(self.text(".bm-folder .mi-hint"), "2")
        self.by_text("Học").click()
        self.assertEqual(self.labels(), ["Học", "Toán", "Rỗng", "Quản lý dấu trang"])
        self.assertEqual(self.texts(".bm-back b"), ["Học"])
        self.by_text("Rỗng").click()
        self.assertEqual(self.labels(), ["Rỗng", "Thư mục trống", "Quản lý dấu trang"])
        # An update keeps the folder; Enter on a folder or bookmark does nothing.
        self.find(".bm-back").click()
        self.update(self.BOOKMARKS)
        self.assertEqual(self.labels(), ["Học", "Toán", "Rỗng", "Quản lý dấu trang"])
        for key in ["ArrowDown", "ArrowDown", "Enter", "ArrowDown", "Enter"]:
            self.js("window.__popupKey(arguments[0])", key)
        self.assertEqual([m for m in self.sent() if m["cmd"] != "popupSize"], [])
        self.assertEqual(self.click("Toán"), [action("openUrl", url="https://toan.vn/")])
        ActionChains(self.driver).key_down(Keys.CONTROL).click(self.by_text("Toán")).key_up(Keys.CONTROL).perform()
        self.assertEqual(self.sent(), [action("newTab", True, url="https://toan.vn/", background=True)])
        self.find(".bm-back").click()
        self.assertEqual(self.labels()[0], "Thanh dấu trang")
        self.sent()  # the new size
        self.assertEqual(self.click("Quản lý dấu trang"), [action("openUrl", url="orvel://bookmarks", newTab=True)])
        # A new popup starts at the top; a script's click opens nothing.
        self.by_text("Học").click()
        self.show("bookmarks", self.BOOKMARKS)
        self.assertEqual(self.labels()[0], "Thanh dấu trang")
        self.js("document.querySelector('#root .bm-folder').click()")
        self.assertEqual(self.labels()[0], "Thanh dấu trang")

    def test_bookmarks_show_at_most_300_entries(self):
        items = [{"title": f"B{i}", "url": f"https://b{i}.vn/"} for i in range(305)]
        self.show("bookmarks", {"title": "Nhiều", "items": items})
        labels = self.labels()
        self.assertEqual((len(labels), labels[1], labels[-2], labels[-1]), (302, "B0", "B299", "Quản lý dấu trang"))
        self.show("bookmarks", {"title": "Trống", "items": []})
        self.assertEqual(self.labels(), ["Trống", "Thư mục trống", "Quản lý dấu trang"])

    # --- downloads

    def test_download_status_texts(self):
        # record → badge, status
        cases = [
            ({"state": "progress", "file": "a.zip", "received": 1572864, "total": 10485760, "speed": 71680},
             "ZIP", "1,5 MB / 10 MB · 70 KB/giây · còn 2 phút"),
            ({"state": "progress", "file": "a.tar.gz", "received": 0, "total": 2 * MB, "speed": 4 * MB}, "GZ",
             "0 B / 2 MB · 4 MB/giây · còn 1 giây"),
            ({"state": "progress", "file": "b.iso", "received": 0, "total": 3 * 1024 * MB, "speed": 100 * 1024},
             "ISO", "0 B / 3 GB · 100 KB/giây · còn 8 giờ 44 phút"),
            ({"state": "progress", "file": "c", "received": 512, "total": 2048}, "TỆP", "512 B / 2 KB · 25%"),
            ({"state": "progress", "file": "d.verylong", "received": 1536 * 1024}, "TỆP", "1,5 MB · đang tải…"),
            ({"state": "progress", "file": "e.mp3", "received": 5000, "speed": 1000}, "MP3", "5 KB · 1.000 B/giây"),
            ({"state": "progress", "file": "f.7z", "received": 2 * MB, "total": 2 * MB, "speed": 10}, "7Z",
             "2 MB · đang hoàn tất…"),
            ({"state": "done", "file": "g.pdf", "received": 1024 * 1023}, "PDF", "1.023 KB · Xong"),
            ({"state": "done", "file": "h.PNG", "received": 1234567, "total": 1234567}, "PNG", "1,2 MB · Xong"),
            ({"state": "done", "file": "h.png"}, "PNG", "0 B · Xong"),
            ({"state": "cancelled", "file": "i.exe"}, "EXE", "Đã huỷ"),
            ({"state": "failed", "file": "j.txt", "error": "Hết dung lượng"}, "TXT", "Hết dung lượng"),
            ({"state": "failed", "file": "j.txt"}, "TXT", "Không tải được"),
        ]
        for record, badge, status in cases:
            with self.subTest(record=record):
                self.show("downloads", {"items": [{"id": 1, **record}]})
                self.assertEqual(self.text(".dl-badge"), badge)
                self.assertEqual(self.text(".dl-name"), record["file"])
                self.assertEqual(self.text(".dl-status"), status)

    def test_download_buttons_never_pause(self):
        # state → (buttons and their commands, bar width or None, clean-up button?)
        def run(label, act, keep=True):
            return (label, {"cmd": "downloadAction", "id": 4, "action": act}, keep)

        cases = [
            ("progress", {"total": 400}, [run("Huỷ", "cancel")], "25%", False),
            ("progress", {}, [run("Huỷ", "cancel")], "moving", False),
            ("done", {"total": 400}, [run("", "open", False), run("Hiện trong thư mục", "show", False)], None, True),
            ("failed", {}, [run("Thử lại", "retry", False), run("Xoá khỏi danh sách", "remove")], None, True),
            ("cancelled", {}, [run("Thử lại", "retry", False), run("Xoá khỏi danh sách", "remove")], None, True),
        ]
        clear = ("Dọn các mục đã xong khỏi bảng này (vẫn còn trong trang Tải xuống)",
                 {"cmd": "downloadsMenu", "action": "clear"}, True)
        folder = ("Mở thư mục Tải xuống", {"cmd": "downloadsMenu", "action": "folder"}, False)
        page = ("Tất cả tệp đã tảiCtrl+J", {"cmd": "downloadsMenu", "action": "page"}, False)
        for state, more, controls, bar, cleanup in cases:
            with self.subTest(state=state, more=more):
                self.show("downloads", {"items": [{"id": 4, "state": state, "file": "a.zip", "received": 100, **more}]})
                found = self.commands()
                # the text of the done item's name and status opens it
                found = [("", a, k) if a.get("action") == "open" else (t, a, k) for t, a, k in found]
                self.assertEqual(found, [folder] + ([clear] if cleanup else []) + controls + [page])
                self.assertNotIn("Tạm dừng", self.texts(".btn"))
                self.assertNotIn("Tiếp tục", self.texts(".btn"))
                if bar is None:
                    self.assertEqual(self.texts(".dl-bar"), [])
                elif bar == "moving":
                    self.assertTrue(self.js("return !!document.querySelector('#root .dl-bar.moving')"))
                else:
                    self.assertEqual(self.js("return document.querySelector('#root .dl-bar span').style.width"), bar)
        self.assertEqual(self.click("Xoá khỏi danh sách"), [action("downloadAction", True, id=4, action="remove")])
        self.show("downloads", {"items": [{"id": 4, "state": "done", "file": "a.zip", "total": 9}]})
        self.assertEqual(self.click(selector=".dl-name"), [action("downloadAction", id=4, action="open")])
        self.assertEqual(self.click("Hiện trong thư mục"), [action("downloadAction", id=4, action="show")])
        self.assertEqual(self.text(".mi-hint"), "Ctrl+J")

    def test_downloads_list_limits(self):
        self.show("downloads", {"items": []})
        self.assertEqual(self.text(".dl-head .pn-title"), "Tải xuống")
        self.assertEqual(self.text(".pn-empty"), "Chưa có tệp nào được tải từ lúc mở Orvel")
        items = [{"id": i, "state": "progress", "file": f"f{i}.bin", "received": 1} for i in range(14)]
        self.show("downloads", {"items": items})
        self.assertEqual(self.texts(".dl-name"), [f"f{i}.bin" for i in range(12)])
        self.assertEqual(self.texts(".pn-empty"), [])

    # --- blocked pop-ups

    def test_blocked_popups(self):
        long_path = "/" + "a" * 40
        # address → the shortened text
        urls = [
            ("https://www.ads.vn/", "ads.vn/"),
            ("http://pop.ads.vn:8080/x?y=1", "pop.ads.vn:8080/x?y=1"),
            ("https://ads.vn" + long_path, "ads.vn" + long_path[:32] + "…"),
            ("https://ads.vn" + long_path[:32], "ads.vn" + long_path[:32]),
            ("không phải địa chỉ", "không phải địa chỉ"),
        ]
        self.show("popups", {"host": "bao.vn", "urls": [u for u, _ in urls], "allowed": False})
        self.assertEqual(self.text(".pn-title"), "Đã chặn cửa sổ bật lên")
        self.assertEqual(self.text(".pn-sub"), "5 cửa sổ quảng cáo hoặc tự bật trên bao.vn")
        self.assertEqual(self.texts(".pp-url"), [s for _, s in urls])
        self.assertEqual([c for c in self.commands()], [("Mở", {"cmd": "openBlockedPopup", "url": u}, False) for u, _ in urls] + [
            ("Luôn cho phép trên bao.vnKhông chặn cửa sổ bật lên của trang này nữa",
             {"cmd": "allowPopups", "host": "bao.vn", "allow": True}, True)])
        self.assertEqual(self.click(selector=".pp-row:nth-of-type(3) .btn"),
                         [action("openBlockedPopup", url=urls[1][0])])
        self.assertEqual(self.click(selector=".mi"), [action("allowPopups", True, host="bao.vn", allow=True)])
        self.show("popups", {"host": "bao.vn", "urls": [], "allowed": True})
        self.assertEqual(self.commands()[-1][1:], ({"cmd": "allowPopups", "host": "bao.vn", "allow": False}, True))
        self.assertTrue(self.js("return !!document.querySelector('#root .switch.on')"))
        self.show("popups", {"urls": ["https://x.vn/"]})
        self.assertEqual(self.text(".pn-sub"), "1 cửa sổ quảng cáo hoặc tự bật trên trang này")
        self.assertEqual([c[1]["cmd"] for c in self.commands()], ["openBlockedPopup"])

    # --- hung

    def test_hung_page(self):
        task = ("Mở trình quản lý tác vụShift+Esc", {"cmd": "shortcut", "name": "taskManager"}, False)
        stopped_tail = " Các thẻ khác không bị ảnh hưởng; bạn có thể tải lại bất cứ lúc nào."
        # payload → title, name, note, commands
        cases = [
            ({"state": "stopped", "byOrvel": True, "title": "Trang A"}, "Trang đã dừng", "Trang A",
             "Trang này đã làm cửa sổ Orvel bị đứng nên Orvel tự dừng nó để bạn dùng tiếp." + stopped_tail,
             [("Đóng thẻ", {"cmd": "closeTab", "id": 6}, False), ("Tải lại", {"cmd": "reloadTab", "id": 6}, False), task]),
            ({"state": "stopped"}, "Trang đã dừng", "Trang này", "Trang này không còn chạy." + stopped_tail,
             [("Đóng thẻ", {"cmd": "closeTab", "id": 6}, False), ("Tải lại", {"cmd": "reloadTab", "id": 6}, False), task]),
            ({"state": "hung", "title": ""}, "Trang không phản hồi", "Trang này",
             "Trang này đang quá bận hoặc đã treo. Các thẻ khác và Orvel vẫn hoạt động bình thường — bạn có thể chờ thêm, hoặc dừng trang.",
             [("Chờ thêm", {"cmd": "popupClose"}, False), ("Dừng trang", {"cmd": "stopTab", "id": 6}, False),
              ("Dừng và tải lại", {"cmd": "stopTab", "id": 6, "reload": True}, False),
              ("Đóng thẻ này", {"cmd": "closeTab", "id": 6}, False), task]),
        ]
        for data, title, name, text, commands in cases:
            with self.subTest(data=data):
                self.show("hung", {"id": 6, **data})
                self.assertEqual([self.text(".pn-title"), self.text(".pn-sub"), self.text(".pn-note")], [title, name, text])
                self.assertEqual(self.commands(), commands)
        self.assertEqual(self.click("Dừng và tải lại"), [action("stopTab", id=6, reload=True)])

    # --- limit

    def test_time_limit(self):
        setting = ("Cài đặt giới hạn thời gian", {"cmd": "openUrl", "url": "orvel://settings#limits", "newTab": True}, False)

        def extend(host):
            return [("Thêm 5 phút", {"cmd": "limitAction", "action": "extend5", "host": host}, True),
                    ("Thêm 15 phút", {"cmd": "limitAction", "action": "extend15", "host": host}, True),
                    ("Bỏ qua giới hạn hôm nay", {"cmd": "limitAction", "action": "skip", "host": host}, True)]

        over_note = "Trang này đang được che lại. Nếu thật sự cần, bạn có thể thêm ít phút; còn không thì hẹn mai."
        # limit → title, usage, bar, tooltip, status, note, commands
        cases = [
            # Used and left add up to the limit: the minutes left are those begun.
            ({"state": "within", "used": 61, "allowed": 3600}, "Giới hạn thời gian", "1 phút / 1 giờ hôm nay", "2%",
             "Đã dùng 1 phút trong 1 giờ hôm nay", "Còn 59 phút", [], extend("a.vn") + [setting]),
            ({"state": "within", "used": 305, "allowed": 600}, "Giới hạn thời gian", "5 phút / 10 phút hôm nay", "51%",
             "Đã dùng 5 phút trong 10 phút hôm nay", "Còn 5 phút", [], extend("a.vn") + [setting]),
            ({"state": "warning", "used": 3300, "allowed": 5400}, "Giới hạn thời gian", "55 phút / 1 giờ 30 phút hôm nay",
             "61%", "Đã dùng 55 phút trong 1 giờ 30 phút hôm nay", "Sắp hết — còn 35 phút", [], extend("a.vn") + [setting]),
            ({"state": "over", "used": 7300, "allowed": 7200}, "Hết thời gian hôm nay", "2 giờ 2 phút / 2 giờ hôm nay",
             "100%", "Đã dùng 2 giờ 2 phút trong 2 giờ hôm nay", "Đã hết thời gian hôm nay", [over_note],
             extend("a.vn") + [setting]),
            ({"state": "skipped", "used": 0, "allowed": 600}, "Giới hạn thời gian", "0 phút / 10 phút hôm nay", "0%",
             "Đã dùng 0 phút trong 10 phút hôm nay", "Hôm nay không tính giới hạn", [], [setting]),
        ]
        for limit, title, usage, bar, tip, status, notes, commands in cases:
            with self.subTest(limit=limit):
                self.show("limit", {"limit": {"host": "a.vn", **limit}})
                self.assertEqual(self.text(".pn-title"), title)
                self.assertEqual(self.text(".lm-used"), usage)
                self.assertEqual(self.js("return document.querySelector('#root .lm-bar span').style.width"), bar)
                self.assertEqual(self.find(".lm-bar").get_attribute("title"), tip)
                self.assertEqual(self.text(".lm-status"), status)
                self.assertEqual(self.texts(".pn-note"), notes)
                self.assertEqual(self.commands(), commands)
        self.show("limit", {"limit": {"host": "a.vn", "state": "within", "used": 0, "allowed": 600}})
        self.assertEqual(self.click("Thêm 15 phút"), [action("limitAction", True, action="extend15", host="a.vn")])


if __name__ == "__main__":
    unittest.main()
