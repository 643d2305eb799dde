"""The update card, the about page and the what's-new page in a bare view:
the card's title, sentence, buttons, notes, bar and switch in every phase
of an update status and what each of its controls sends; the about page's
version line, tiles and links; what's-new's fresh releases and the closed
"Các phiên bản trước", its header sentences and its dates; and versions,
notes, messages and the earlier version shown as text.

The pages' message channel is a stub that keeps what they post (see
test_settings_pages); the browser's messages are played through
`__orvelReceive`."""

import unittest

from selenium.webdriver.common.by import By

from orvel_ui import HOSTILE
from test_settings_pages import PagesCase, settings_data

LINUX = "Bản Linux chưa tự cập nhật: tải bản mới từ trang phát hành."
IDLE_ON = "Kiểm tra bản mới mỗi lần mở Orvel và mỗi 6 giờ."
IDLE_OFF = "Tự động cập nhật đang tắt — Orvel chỉ báo khi có bản mới."
AUTO = ("Bạn đang dùng 0.1.29. Tải về mất chừng một phút, không làm gián đoạn việc duyệt web.")
READY = "Đã cài trong nền. Khởi động lại để dùng bản mới — các tab sẽ được mở lại; hoặc để lần mở sau."
MB = 1048576

CARD = """
const card = document.querySelector('.update-card');
const shown = (e) => !!e && e.getClientRects().length > 0;
const check = Array.from(card.querySelectorAll('.update-actions button')).find((b) => b.textContent === 'Kiểm tra cập nhật');
return {
  title: card.querySelector('.update-title').textContent,
  sub: card.querySelector('.update-sub').textContent,
  buttons: Array.from(card.querySelectorAll('.update-actions button')).filter(shown).map((b) => b.textContent),
  checkDisabled: check.disabled,
  notes: shown(card.querySelector('.update-notes-box'))
    ? [card.querySelector('summary').textContent, card.querySelector('.update-notes').textContent] : null,
  bar: shown(card.querySelector('.update-bar')) ? card.querySelector('.update-bar span').style.width : null,
  auto: card.querySelector('.toggle').getAttribute('aria-checked'),
};
"""


def status(phase, **more):
    return {"phase": phase, "current": "0.1.29", "version": "", "notes": "", "received": 0, "total": 0,
            "message": "", "checkedAt": 0, "manual": False, **more}


def card(title, sub, buttons=(), check_disabled=False, notes=None, bar=None, auto="true"):
    return {"title": title, "sub": sub, "buttons": list(buttons), "checkDisabled": check_disabled, "notes": notes,
            "bar": bar, "auto": auto}


def about(update=None, auto=True, webview2="2.50.6", blocked=1234, version="0.1.29"):
    return {"type": "about", "version": version, "webview2": webview2, "autoUpdate": auto,
            "update": update or status("idle"), "stats": {"totalBlocked": blocked}}


class UpdatePagesCase(PagesCase):
    def assert_no_markup(self):
        # The about page's logo and the side apps' icons are the only
        # pictures the pages make.
        self.assertEqual(self.js("return document.querySelectorAll("
                                 "'main img:not(.logo):not(.side-icon), main b, main [onerror]').length"), 0)
        self.assertIsNone(self.js("return window.__pwned"))


class UpdateCard:
    def card(self):
        return self.js(CARD)

    def test_each_phase_has_its_texts_buttons_notes_and_bar(self):
        self.open("about")
        seven = self.js("return new Date(2026, 11, 19, 7, 5).getTime()")
        # (case, status, automatic updating, what the card shows)
        cases = [
            ("idle", status("idle"), True, card("Orvel 0.1.29", IDLE_ON, ["Kiểm tra cập nhật"])),
            ("idle, automatic off", status("idle"), False,
             card("Orvel 0.1.29", IDLE_OFF, ["Kiểm tra cập nhật"], auto="false")),
            ("available by hand", status("available", version="0.1.30", notes="- Nhanh hơn", message=LINUX,
                                         manual=True), True,
             card("Đã có Orvel 0.1.30", LINUX, ["Mở trang tải về"],
                  notes=["Có gì mới trong Orvel 0.1.30", "- Nhanh hơn"])),
            ("available by hand, no message", status("available", version="0.1.30", manual=True), True,
             card("Đã có Orvel 0.1.30", "Bản này không tự cập nhật được.", ["Mở trang tải về"])),
            ("available to install", status("available", version="0.1.30", notes="Sửa lỗi"), True,
             card("Đã có Orvel 0.1.30", AUTO, ["Tải và cài đặt"], notes=["Có gì mới trong Orvel 0.1.30", "Sửa lỗi"])),
            ("checking", status("checking"), True,
             card("Đang kiểm tra bản cập nhật…", "Đang hỏi máy chủ phát hành.", ["Kiểm tra cập nhật"],
                  check_disabled=True)),
            ("downloading", status("downloading", version="0.1.30", received=MB * 3 // 2, total=10 * MB), True,
             card("Đang tải Orvel 0.1.30…", "15% · 1,5 / 10,0 MB — bạn cứ duyệt web bình thường.", bar="15%",
                  check_disabled=True)),
            ("downloading, more than the total", status("downloading", version="0.1.30", notes="n",
                                                        received=12 * MB, total=10 * MB), True,
             card("Đang tải Orvel 0.1.30…", "100% · 12,0 / 10,0 MB — bạn cứ duyệt web bình thường.", bar="100%",
                  check_disabled=True, notes=["Có gì mới trong Orvel 0.1.30", "n"])),
            ("ready", status("ready", version="0.1.30", notes="Mới"), True,
             card("Orvel 0.1.30 đã sẵn sàng", READY, ["Khởi động lại"], notes=["Có gì mới trong Orvel 0.1.30", "Mới"])),
            ("up to date", status("upToDate", checkedAt=seven), True,
             card("Bạn đang dùng bản mới nhất", "Orvel 0.1.29 · kiểm tra lúc 07:05", ["Kiểm tra cập nhật"])),
            ("up to date, never checked", status("upToDate"), True,
             card("Bạn đang dùng bản mới nhất", "Orvel 0.1.29", ["Kiểm tra cập nhật"])),
            ("error", status("error", message="chữ ký bản cập nhật không khớp — đã bỏ qua"), True,
             card("Chưa kiểm tra được bản cập nhật", "chữ ký bản cập nhật không khớp — đã bỏ qua",
                  ["Kiểm tra cập nhật"])),
            ("error without a message", status("error"), True,
             card("Chưa kiểm tra được bản cập nhật", "Lỗi không rõ — sẽ thử lại sau.", ["Kiểm tra cập nhật"])),
            ("unsupported", status("unsupported", version="0.1.29", message=LINUX), True,
             card("Bản này không tự cập nhật", LINUX)),
        ]
        for name, update, auto, expected in cases:
            with self.subTest(name):
                self.receive({"type": "update", "update": update, "autoUpdate": auto})
                self.assertEqual(self.card(), expected)

    def test_the_buttons_and_the_switch_send_their_commands(self):
        self.open("about")
        self.receive(about())
        self.sent()
        # (status shown, the button pressed, what it sends)
        cases = [
            (status("idle"), "Kiểm tra cập nhật", {"cmd": "checkUpdate"}),
            (status("available", version="0.1.30", manual=True), "Mở trang tải về", {"cmd": "updateDownloadPage"}),
            (status("available", version="0.1.30"), "Tải và cài đặt", {"cmd": "checkUpdate"}),
            (status("ready", version="0.1.30"), "Khởi động lại", {"cmd": "restart"}),
        ]
        for update, label, command in cases:
            with self.subTest(label):
                self.receive({"type": "update", "update": update, "autoUpdate": True})
                self.button(label, ".update-card").click()
                self.assertEqual(self.sent(), [command])
        switch = self.find(".update-card .toggle")
        switch.click()
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "autoUpdate", "value": False}])
        self.assertEqual(switch.get_attribute("aria-checked"), "false")
        # The stored setting has the last word.
        self.receive({"type": "settings", "settings": {"autoUpdate": True}})
        self.assertEqual(switch.get_attribute("aria-checked"), "true")

    def test_the_settings_page_shows_the_card_in_its_general_section(self):
        self.open("settings")
        self.receive({**settings_data({"autoUpdate": False}),
                      "update": status("error", message="không tải được thông tin bản mới: HTTP 418")})
        self.assertEqual(self.js("return document.querySelector('.update-card').closest('section').dataset.section"),
                         "general")
        self.assertEqual(self.card(), card("Chưa kiểm tra được bản cập nhật",
                                           "không tải được thông tin bản mới: HTTP 418", ["Kiểm tra cập nhật"],
                                           auto="false"))
        self.receive({"type": "update", "update": status("available", version="0.1.30", message=LINUX, manual=True),
                      "autoUpdate": True})
        self.assertEqual(self.card(), card("Đã có Orvel 0.1.30", LINUX, ["Mở trang tải về"]))
        self.sent()
        self.button("Mở trang tải về", ".update-card").click()
        self.assertEqual(self.sent(), [{"cmd": "updateDownloadPage"}])

    def test_outside_texts_in_the_card_show_as_text(self):
        for page in ["about", "settings"]:
            for text in HOSTILE:
                with self.subTest(page=page, text=text):
                    self.open(page)
                    if page == "settings":
                        self.receive(settings_data())
                    self.receive({"type": "update", "update": status("available", version=text, current=text,
                                                                     notes=text, message=text, manual=True),
                                  "autoUpdate": True})
                    c = self.card()
                    self.assertEqual((c["title"], c["sub"], c["notes"]),
                                     ("Đã có Orvel " + text, text, ["Có gì mới trong Orvel " + text, text]))
                    self.receive({"type": "update", "update": status("error", message=text), "autoUpdate": True})
                    self.assertEqual(self.card()["sub"], text)
                    self.assert_no_markup()


class AboutPage:
    def test_ready_version_line_tiles_and_links(self):
        self.open("about")
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "about"}])
        self.assertEqual(self.text("title"), "Giới thiệu Orvel Browser")
        self.assertEqual(self.text("h1"), "Orvel Browser")
        self.assertEqual(self.text("#version"), "Trình duyệt kính mờ, tối giản, riêng tư.")
        # (engine's version, blocked, the line)
        for webview2, blocked, line in [
            ("2.50.6", 1234, "Phiên bản 0.1.29 · WebKitGTK 2.50.6 · đã chặn 1.234 quảng cáo & trình theo dõi"),
            ("", 0, "Phiên bản 0.1.29 · WebKitGTK — · đã chặn 0 quảng cáo & trình theo dõi"),
        ]:
            with self.subTest(webview2=webview2):
                self.receive(about(webview2=webview2, blocked=blocked))
                self.assertEqual(self.text("#version"), line)
        self.assertEqual(self.js(CARD)["title"], "Orvel 0.1.29")
        self.assertEqual(self.texts(".feature .f-title"), [
            "Chặn quảng cáo & trình theo dõi", "Chặn cookie & banner cookie", "Kiểm tra bảo mật HTTPS",
            "Tab ngang hoặc dọc", "Đồng bộ từ trình duyệt khác", "Xem trước tab", "YouTube chạy nền", "Tab ẩn danh",
            "Nhiều hồ sơ", "Ghim & nhóm tab"])
        self.assertEqual(self.js("return document.querySelectorAll('.feature svg').length"), 10)
        self.assertIn("WebKitGTK", self.text(".credits"))
        self.assertEqual(self.js("return getComputedStyle(document.querySelector('.tagline')).fontStyle"), "italic")
        self.sent()
        self.driver.find_element(By.LINK_TEXT, "Có gì mới trong phiên bản này →").click()
        self.driver.find_element(By.LINK_TEXT, "Sự cố & khôi phục").click()
        self.assertEqual(self.sent(), [{"cmd": "openUrl", "url": "orvel://whatsnew"},
                                       {"cmd": "openUrl", "url": "orvel://recovery"}])
        self.assertEqual(self.driver.current_url, "orvel://localhost/about")

    def test_outside_texts_in_the_version_line_show_as_text(self):
        for text in HOSTILE:
            with self.subTest(text=text):
                self.open("about")
                self.receive(about(update=status("available", version=text, notes=text, message=text, manual=True),
                                   webview2=text, version=text))
                self.assertEqual(self.text("#version"),
                                 f"Phiên bản {text} · WebKitGTK {text} · đã chặn 1.234 quảng cáo & trình theo dõi")
                self.assertEqual(self.js(CARD)["title"], "Đã có Orvel " + text)
                self.assert_no_markup()


RELEASES = """
const read = (r) => ({version: r.querySelector('.pill').textContent, title: r.querySelector('.r-title').textContent,
  date: r.querySelector('.r-date').textContent, arts: Array.from(r.querySelectorAll('.highlight svg.art'))
    .map((s) => s.dataset.art), cards: r.querySelectorAll('.highlight').length,
  texts: Array.from(r.querySelectorAll('.highlight .h-text')).map((t) => t.textContent)});
const older = document.getElementById('older');
return {fresh: Array.from(document.querySelectorAll('#fresh > .release.large')).map(read),
        older: Array.from(older.querySelectorAll('.release')).map(read),
        olderShown: !older.hidden, olderOpen: older.open,
        olderTitle: older.querySelector('summary').textContent,
        eyebrow: document.getElementById('eyebrow').textContent, lead: document.getElementById('lead').textContent};
"""

ARTS = {"badge", "glass", "menu", "unified", "address", "tint", "signin", "reload", "update", "motion", "sync", "news",
        "ext", "side", "player", "mac", "tearoff", "tasks", "hung", "scroll", "recover", "spaces", "limit", "preload",
        "split", "picture"}
ALL = [f"0.1.{n}" for n in range(29, 0, -1)]
JUST = "Bạn đang dùng phiên bản 0.1.29. Đây là những thay đổi gần đây bạn sẽ thấy khi duyệt web."


class WhatsNewPage:
    def show(self, version="0.1.29", came_from=None, just_updated=False):
        self.receive({"type": "whatsnew", "version": version, "from": came_from, "justUpdated": just_updated})
        return self.js(RELEASES)

    def versions(self, shown):
        return [r["version"] for r in shown["fresh"]], [r["version"] for r in shown["older"]]

    def test_fresh_releases_and_the_closed_earlier_ones(self):
        self.open("whatsnew")
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "whatsnew"}])
        self.assertEqual(self.text("title"), "Có gì mới trong Orvel")
        # (case, version, from, just updated, fresh, eyebrow, lead)
        cases = [
            ("after 0.1.26", "0.1.29", "0.1.26", True, ALL[:3], "Orvel vừa được cập nhật",
             "Bạn đã lên phiên bản 0.1.29 (từ 0.1.26). Đây là những thay đổi bạn sẽ thấy khi duyệt web."),
            ("updated, no earlier version", "0.1.29", None, True, ALL[:3], "Orvel vừa được cập nhật", JUST),
            ("updated, empty earlier version", "0.1.29", "", True, ALL[:3], "Orvel vừa được cập nhật", JUST),
            ("opened from the about page", "0.1.29", None, False, ALL[:1], "Nhật ký thay đổi",
             "Bạn đang dùng phiên bản 0.1.29."),
            ("from a newer version: never none", "0.1.29", "0.2.0", True, ALL[:1], "Orvel vừa được cập nhật",
             "Bạn đã lên phiên bản 0.1.29 (từ 0.2.0). Đây là những thay đổi bạn sẽ thấy khi duyệt web."),
            ("from a version that is no number", "0.1.29", "x.y", True, ALL, "Orvel vừa được cập nhật",
             "Bạn đã lên phiên bản 0.1.29 (từ x.y). Đây là những thay đổi bạn sẽ thấy khi duyệt web."),
            ("releases newer than the running one dropped", "0.1.20", "0.1.18", True, ALL[9:11],
             "Orvel vừa được cập nhật",
             "Bạn đã lên phiên bản 0.1.20 (từ 0.1.18). Đây là những thay đổi bạn sẽ thấy khi duyệt web."),
        ]
        for name, version, came_from, just, fresh, eyebrow, lead in cases:
            with self.subTest(name):
                shown = self.show(version, came_from, just)
                listed = [v for v in ALL if tuple(map(int, v.split("."))) <= tuple(map(int, version.split(".")))]
                self.assertEqual(self.versions(shown), (fresh, listed[len(fresh):]))
                self.assertEqual((shown["eyebrow"], shown["lead"]), (eyebrow, lead))
                self.assertEqual(shown["olderShown"], len(fresh) < len(listed))
                self.assertFalse(shown["olderOpen"])
                self.assertEqual(shown["olderTitle"], "Các phiên bản trước")
        # The earlier releases are out of sight until the section opens.
        self.show("0.1.29", None, True)
        self.assertEqual(self.seen_pills(), ALL[:3])
        self.find("#older > summary").click()
        self.assertEqual(self.seen_pills(), ALL)

    def seen_pills(self):
        # The content of a closed section keeps its boxes in this engine,
        # but is not drawn.
        return self.js("return Array.from(document.querySelectorAll('.release .pill'))"
                       ".filter((p) => p.checkVisibility()).map((p) => p.textContent)")

    def test_every_release_has_a_date_a_title_and_drawn_highlights(self):
        self.open("whatsnew")
        shown = self.show("0.1.29", "0.0.1", True)
        releases = shown["fresh"] + shown["older"]
        self.assertEqual([r["version"] for r in releases], ALL)
        self.assertEqual((releases[0]["date"], releases[-1]["date"]), ("07/12/2026", "22/11/2026"))
        dates = [tuple(reversed(r["date"].split("/"))) for r in releases]
        self.assertEqual(dates, sorted(dates, reverse=True))
        for r in releases:
            with self.subTest(r["version"]):
                self.assertRegex(r["date"], r"^\d\d/\d\d/2026$")
                self.assertTrue(r["title"])
                self.assertGreaterEqual(r["cards"], 1)
                self.assertEqual(len(r["arts"]), r["cards"])
                self.assertLessEqual(set(r["arts"]), ARTS)
                self.assertTrue(all(r["texts"]))
        # The newest release tells of this one's update announcement.
        self.assertIn("update", releases[0]["arts"])
        self.assertEqual(self.js("return document.querySelectorAll('.improved h3')[0].textContent"),
                         "Cải thiện & sửa lỗi")

    def test_the_footer_and_outside_versions_as_text(self):
        self.open("whatsnew")
        self.sent()
        self.button("Bắt đầu duyệt web").click()
        self.button("Giới thiệu & cập nhật").click()
        self.assertEqual(self.sent(), [{"cmd": "openUrl", "url": "orvel://newtab"},
                                       {"cmd": "openUrl", "url": "orvel://about"}])
        self.assertIn("menu ⋯ › Giới thiệu Orvel › Có gì mới.", self.text(".foot"))
        for text in HOSTILE:
            with self.subTest(text=text):
                shown = self.show(text, text, True)
                self.assertEqual(shown["lead"], f"Bạn đã lên phiên bản {text} (từ {text}). Đây là những thay đổi "
                                                "bạn sẽ thấy khi duyệt web.")
                self.assert_no_markup()


# One browser session for the three pages.
class UpdatePages(UpdateCard, AboutPage, WhatsNewPage, UpdatePagesCase):
    pass


if __name__ == "__main__":
    unittest.main()
