"""The chrome page's menus and panels: what it asks the popup layer to show
for each fixture state, when it opens, toggles, refreshes and closes them,
and the crash-restore panel that opens by itself.

A bare view of the chrome page, whose message channel is a stub that keeps
what the page posts (with the time it posted it); the browser's side is
played by fixture messages."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains

from orvel_ui import CHROME_URL, Browser, wait_until

STUB = """
window.__sent = [];
window.ipc = {postMessage: (m) => window.__sent.push({m: JSON.parse(m), t: performance.now()})};
"""
# What the page reports on its own, whatever is clicked.
QUIET = {"contentInsets", "ready", "uiSlow"}

PROFILES = [{"id": "p1", "name": "Cá nhân", "color": "#5291DE"}, {"id": "p2", "name": "Công việc", "color": "#4DA6A1"}]
SPACES = [{"id": 0, "profile": "p1", "name": "Chung", "color": "#8A94A6"},
          {"id": 4, "profile": "p1", "name": "Học", "color": "#E3A008"},
          {"id": 7, "profile": "p1", "name": "Nhà", "color": "#D8746D"}]
GROUPS = [{"id": 20, "profile": "p1", "name": "Đọc sau", "color": "#5BAA6F", "collapsed": False},
          {"id": 21, "profile": "p1", "name": "", "color": "#E8668F", "collapsed": False},
          {"id": 22, "profile": "p1", "name": "Ở space khác", "color": "#D47A4F", "collapsed": False},
          {"id": 23, "profile": "p2", "name": "Hồ sơ khác", "color": "#5291DE", "collapsed": False}]


def tab(tab_id, profile="p1", **more):
    url = f"https://t{tab_id}.test/"
    return {"id": tab_id, "profile": profile, "incognito": False, "title": f"Trang {tab_id}", "url": url, "pinned": False,
            "group": None, "space": 0, "thumb": 0, "favicon": 0, "muted": False, "sleeping": False, **more}


# 1 active; 2 in group 20; 3 in the unnamed group 21; 4 in space 4 and group 22;
# 5 private; 6 of the other profile in group 23; 7 pinned and asleep.
TABS = [tab(1), tab(2, group=20), tab(3, group=21), tab(4, space=4, group=22), tab(5, incognito=True),
        tab(6, profile="p2", group=23), tab(7, pinned=True, sleeping=True, muted=True)]


def state(tabs=TABS, active=1, settings=None, page=None, **more):
    current = next(t for t in tabs if t["id"] == active)
    return {
        "type": "state", "tabs": tabs, "active": active, "groups": GROUPS, "collapsedProfiles": [], "spaceShown": {},
        "profiles": PROFILES, "crashRestore": 0,
        "settings": {"tabLayout": "horizontal", "theme": "dark", "spaces": SPACES, "profileSpaces": False,
                     "groupByProfile": True, **(settings or {})},
        "page": page or {"url": current["url"], "raw": current["url"], "host": f"t{active}.test", "zoom": 1.25,
                         "security": {"level": "secure"}},
        "window": {"kind": "normal"}, "overview": False, "update": {"phase": "idle"}, "downloads": [],
        "split": {"enabled": True, "shown": False, "pair": []}, "side": {}, "media": {}, **more,
    }


def rows(data):
    """The rows of a menu payload as short texts: a label, "—" for a
    separator, "# text" for a header, the type of a special row."""
    out = []
    for item in data["items"]:
        if item.get("sep"):
            out.append("—")
        elif "header" in item:
            out.append("# " + item["header"])
        elif item.get("type") == "zoom":
            out.append(f"zoom {item['zoom']}")
        elif item.get("type") == "segment":
            out.append("segment " + item["label"] + ": " + ",".join(o["label"] + ("*" if o["on"] else "") for o in item["options"]))
        else:
            out.append(item["label"])
    return out


def acts(data):
    return {item["label"]: item.get("act") for item in data["items"] if "label" in item and "act" in item}


MAIN_TAIL = ["—", "Thanh bên ứng dụng", "Trình phát nổi", "Xem song song", "—",
             "segment Thanh tab: Ngang*,Dọc,Gộp", "segment Giao diện: Sáng,Tối*,Hệ thống", "—",
             "Cài đặt", "Giới thiệu Orvel", "Thoát"]
MAIN_PLAIN = ["Tab mới", "Cửa sổ mới", "Cửa sổ nhỏ mới", "Tab ẩn danh mới", "Space mới", "—",
              "Lịch sử", "Dấu trang", "Tải xuống", "—",
              "zoom 1.25", "Tìm trên trang", "Chế độ đọc", "Ẩn phần tử gây phiền", "Tuỳ chỉnh trang này…", "In…", *MAIN_TAIL]


class ChromeMenus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = cls.enterClassContext(Browser("--automation")).driver
        cls.driver.switch_to.new_window("window")

    def setUp(self):
        # A fresh page for every test: no popup, no restore offered yet.
        self.driver.get(CHROME_URL)
        wait_until(lambda: self.js("return typeof window.__orvelReceive === 'function'"), what="the chrome page")
        self.js(STUB)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def receive(self, msg):
        self.js("window.__orvelReceive(arguments[0])", msg)

    def sent(self):
        """The commands posted since the last call, apart from the quiet ones."""
        return [s["m"] for s in self.js("return window.__sent.splice(0)") if s["m"]["cmd"] not in QUIET]

    def element(self, css):
        return wait_until(lambda: self.js("return Array.from(document.querySelectorAll(arguments[0]))"
                                          ".find((e) => e.getClientRects().length) || null", css), what=css)

    def click(self, css, right=False):
        e = self.element(css)
        actions = ActionChains(self.driver)
        (actions.context_click(e) if right else actions.click(e)).perform()

    def closed(self, kind=None):
        """The browser reports the popup closed; a click on its opener is
        then ignored for a moment, which is waited out."""
        self.receive({"type": "popupClosed", "kind": kind} if kind else {"type": "popupClosed"})
        time.sleep(0.4)

    def popup_of(self, css, right=False, st=None):
        """The payload of the popup that a click on `css` asks for."""
        self.receive(st or state())
        self.sent()
        self.click(css, right)
        # A restore panel a state offered may open first, on its own time.
        popups = [c for c in self.sent() if c["cmd"] == "popup" and c["kind"] != "restore"]
        self.assertEqual(len(popups), 1, popups)
        return popups[0]

    # --- the main menu

    def test_main_menu_rows_per_state(self):
        private = state(active=5)
        private["page"]["incognito"] = True
        cases = [
            ("web page", state(), MAIN_PLAIN),
            ("crash to restore", state(crashRestore=3),
             ["Khôi phục 3 tab của lần trước", "—", *MAIN_PLAIN]),
            ("update ready", state(update={"phase": "ready", "version": "2.1"}),
             ["Khởi động lại để cập nhật Orvel 2.1", "—", *MAIN_PLAIN]),
            ("update to fetch by hand", state(update={"phase": "available", "version": "2.1", "manual": True}),
             ["Tải Orvel 2.1", "—", *MAIN_PLAIN]),
            ("update without a version", state(update={"phase": "available"}), MAIN_PLAIN),
            ("private tab", private, [r for r in MAIN_PLAIN if r != "Space mới"]),
            ("panes on", state(settings={"devTools": True, "tabLayout": "vertical", "theme": "system"},
                               side={"here": True}, media={"mini": True}, split={"enabled": True, "shown": True},
                               tabs=[{**t, "readerOpen": t["id"] == 1} for t in TABS]),
             [*MAIN_PLAIN[:12], "Thoát chế độ đọc", *MAIN_PLAIN[13:16], "Công cụ nhà phát triển", "—",
              "Đóng thanh bên ứng dụng", "Đóng trình phát nổi", "Thôi xem song song", "—",
              "segment Thanh tab: Ngang,Dọc*,Gộp", "segment Giao diện: Sáng,Tối,Hệ thống*", *MAIN_TAIL[7:]]),
            ("split view not allowed", state(split={"enabled": False}),
             [r for r in MAIN_PLAIN if r != "Xem song song"]),
        ]
        for name, st, expected in cases:
            with self.subTest(name):
                self.setUp()  # no restore panel offered by an earlier case
                p = self.popup_of("#menuBtn", st=st)
                self.assertEqual((p["kind"], p["placement"], p["focus"]), ("menu", "below-end", False))
                self.assertEqual(rows(p["data"]), expected)

    def test_main_menu_commands(self):
        data = self.popup_of("#menuBtn", st=state(crashRestore=2))["data"]
        self.assertEqual(acts(data), {
            "Khôi phục 2 tab của lần trước": {"cmd": "restoreCrashedSession"},
            "Tab mới": {"cmd": "newTab"},
            "Cửa sổ mới": {"cmd": "newWindow"},
            "Cửa sổ nhỏ mới": {"cmd": "shortcut", "name": "smallWindow"},
            "Tab ẩn danh mới": {"cmd": "newTab", "incognito": True},
            "Space mới": {"cmd": "spaceNew"},
            "Lịch sử": {"cmd": "shortcut", "name": "history"},
            "Dấu trang": {"cmd": "openUrl", "url": "orvel://bookmarks", "newTab": True},
            "Tải xuống": {"cmd": "downloads"},
            "Tìm trên trang": {"cmd": "find"},
            "Chế độ đọc": {"cmd": "toggleReader"},
            "Ẩn phần tử gây phiền": {"cmd": "zapStart"},
            "Tuỳ chỉnh trang này…": {"cmd": "openBoost"},
            "In…": {"cmd": "print"},
            "Thanh bên ứng dụng": {"cmd": "sidePanel", "action": "toggle"},
            "Trình phát nổi": {"cmd": "miniPlayer", "action": "toggle"},
            "Xem song song": {"cmd": "shortcut", "name": "splitView"},
            "Cài đặt": {"cmd": "shortcut", "name": "settings"},
            "Giới thiệu Orvel": {"cmd": "openUrl", "url": "orvel://about", "newTab": True},
            "Thoát": {"cmd": "window", "action": "quit"},
        })
        segments = [i for i in data["items"] if i.get("type") == "segment"]
        self.assertEqual([[o["act"] for o in s["options"]] for s in segments], [
            [{"cmd": "setSetting", "key": "tabLayout", "value": v} for v in ("horizontal", "vertical", "unified")],
            [{"cmd": "setSetting", "key": "theme", "value": v} for v in ("light", "dark", "system")],
        ])
        restore = data["items"][0]
        self.assertEqual((restore["icon"], restore["accent"]), ("history", True))

    def test_page_tools_are_disabled_off_the_web(self):
        cases = [("https://a.vn/", False), ("http://a.vn/", False), ("orvel://localhost/settings", True),
                 ("file:///tmp/a.html", True)]
        for raw, disabled in cases:
            with self.subTest(raw):
                st = state(page={"url": raw, "raw": raw, "host": "", "zoom": 1, "security": {"level": "unknown"}})
                items = {i["label"]: i for i in self.popup_of("#menuBtn", st=st)["data"]["items"] if "label" in i}
                for label in ("Chế độ đọc", "Ẩn phần tử gây phiền", "Tuỳ chỉnh trang này…"):
                    self.assertEqual(items[label].get("disabled", False), disabled, label)
                self.assertFalse(items["In…"].get("disabled", False))
                self.closed()

    # --- the tab menu

    def test_tab_menu_rows_per_tab(self):
        head = ["Tab mới", "—", "Tải lại", "Nhân bản"]
        tail = ["—", "Đóng tab", "Đóng các tab khác", "Đóng các tab bên phải"]
        spaces_from_0 = ["—", "# Space", "Chuyển sang “Học”", "Chuyển sang “Nhà”", "Chuyển sang space mới"]
        cases = [
            ("the active tab", 1, state(),
             [*head, "Xem song song với tab mới", "Ghim tab", "Tắt tiếng trang", "Chuyển sang cửa sổ mới",
              "—", "# Nhóm tab", "Thêm vào nhóm mới", "Đọc sau", "Nhóm không tên", *spaces_from_0,
              "—", "# Mở trong hồ sơ khác", "Công việc", *tail]),
            ("a grouped tab of the active tab's profile", 2, state(),
             [*head, "Xem song song với tab đang mở", "Ghim tab", "Tắt tiếng trang", "Cho tab ngủ",
              "Chuyển sang cửa sổ mới", "—", "# Nhóm tab", "Thêm vào nhóm mới", "Nhóm không tên", "Xoá khỏi nhóm",
              *spaces_from_0, "—", "# Mở trong hồ sơ khác", "Công việc", *tail]),
            ("a tab in another space", 4, state(spaceShown={"p1": 4}),
             [*head, "Xem song song với tab đang mở", "Ghim tab", "Tắt tiếng trang", "Cho tab ngủ",
              "Chuyển sang cửa sổ mới", "—", "# Nhóm tab", "Thêm vào nhóm mới", "Xoá khỏi nhóm",
              "—", "# Space", "Chuyển sang “Chung”", "Chuyển sang “Nhà”", "Chuyển sang space mới",
              "—", "# Mở trong hồ sơ khác", "Công việc", *tail]),
            ("a tab of another profile", 6, state(),
             [*head, "Ghim tab", "Tắt tiếng trang", "Cho tab ngủ", "Chuyển sang cửa sổ mới",
              "—", "# Nhóm tab", "Thêm vào nhóm mới", "Xoá khỏi nhóm", "—", "# Space", "Chuyển sang space mới",
              "—", "# Mở trong hồ sơ khác", "Cá nhân", *tail]),
            ("a private tab", 5, state(),
             [*head, "Tắt tiếng trang", "Cho tab ngủ", "Chuyển sang cửa sổ mới", *tail]),
            ("a pinned sleeping muted tab", 7, state(),
             [*head, "Xem song song với tab đang mở", "Bỏ ghim", "Bật tiếng trang", "Chuyển sang cửa sổ mới",
              "—", "# Nhóm tab", "Thêm vào nhóm mới", "Đọc sau", "Nhóm không tên", *spaces_from_0,
              "—", "# Mở trong hồ sơ khác", "Công việc", *tail]),
            ("a tab shown side by side, vertical list", 2,
             state(split={"enabled": True, "shown": True, "pair": [1, 2]}, settings={"tabLayout": "vertical"}),
             [*head, "Đổi chỗ hai trang", "Thôi xem song song", "Ghim tab", "Tắt tiếng trang", "Cho tab ngủ",
              "Chuyển sang cửa sổ mới", "—", "# Nhóm tab", "Thêm vào nhóm mới", "Nhóm không tên", "Xoá khỏi nhóm",
              *spaces_from_0, "—", "# Mở trong hồ sơ khác", "Công việc",
              "—", "Đóng tab", "Đóng các tab khác", "Đóng các tab bên dưới"]),
            # With no other tab every group is empty, so none lies in another space.
            ("the only tab, split view not allowed", 1, state(tabs=[tab(1)], split={"enabled": False}),
             [*head, "Ghim tab", "Tắt tiếng trang", "—", "# Nhóm tab", "Thêm vào nhóm mới", "Đọc sau",
              "Nhóm không tên", "Ở space khác", *spaces_from_0, "—", "# Mở trong hồ sơ khác", "Công việc", *tail]),
        ]
        for name, tab_id, st, expected in cases:
            with self.subTest(name):
                p = self.popup_of(f'.tab[data-id="{tab_id}"]', right=True, st=st)
                self.assertEqual(p["kind"], "menu")
                self.assertEqual(p["placement"], "right" if st["settings"]["tabLayout"] == "vertical" else "below")
                self.assertEqual(rows(p["data"]), expected)
                self.closed()

    def test_tab_menu_commands(self):
        data = self.popup_of('.tab[data-id="2"]', right=True)["data"]
        self.assertEqual(acts(data), {
            "Tab mới": {"cmd": "newTab", "profile": "p1", "incognito": False},
            "Tải lại": {"cmd": "reloadTab", "id": 2},
            "Nhân bản": {"cmd": "duplicateTab", "id": 2},
            "Xem song song với tab đang mở": {"cmd": "split", "action": "with", "id": 2},
            "Ghim tab": {"cmd": "pinTab", "id": 2, "pinned": True},
            "Tắt tiếng trang": {"cmd": "muteTab", "id": 2, "muted": True},
            "Cho tab ngủ": {"cmd": "sleepTab", "id": 2},
            "Chuyển sang cửa sổ mới": {"cmd": "moveTabToNewWindow", "id": 2},
            "Thêm vào nhóm mới": {"cmd": "createGroup", "tabIds": [2], "name": ""},
            "Nhóm không tên": {"cmd": "setTabGroup", "id": 2, "group": 21},
            "Xoá khỏi nhóm": {"cmd": "setTabGroup", "id": 2, "group": None},
            "Chuyển sang “Học”": {"cmd": "tabToSpace", "id": 2, "space": 4},
            "Chuyển sang “Nhà”": {"cmd": "tabToSpace", "id": 2, "space": 7},
            "Chuyển sang space mới": {"cmd": "spaceNew", "profile": "p1", "tab": 2},
            "Công việc": {"cmd": "moveTabToProfile", "id": 2, "profile": "p2"},
            "Đóng tab": {"cmd": "closeTab", "id": 2},
            "Đóng các tab khác": {"cmd": "closeOtherTabs", "id": 2},
            "Đóng các tab bên phải": {"cmd": "closeTabsToRight", "id": 2},
        })
        swatches = {i["label"]: i.get("swatch") for i in data["items"] if "label" in i}
        self.assertEqual((swatches["Nhóm không tên"], swatches["Chuyển sang “Nhà”"], swatches["Công việc"]),
                         ("#E8668F", "#D8746D", "#4DA6A1"))

    def test_space_limit_drops_the_new_space_lines(self):
        nine = [{"id": i, "profile": "p1", "name": f"S{i}", "color": "#8A94A6"} for i in range(9)]
        st = state(settings={"spaces": nine})
        self.assertNotIn("Chuyển sang space mới", rows(self.popup_of('.tab[data-id="2"]', right=True, st=st)["data"]))
        self.closed()
        space_menu = rows(self.popup_of(".chip-space", st=st)["data"])
        self.assertNotIn("Space mới", space_menu)
        self.assertEqual(space_menu[:9], [f"S{i}" for i in range(9)])

    # --- section and space menus

    def test_section_menu_rows(self):
        folded = state(collapsedProfiles=["p2"])
        cases = [
            ("a profile", '.chip-sec', 0, state(),
             [("Tab mới trong “Cá nhân”", {"cmd": "newTab", "profile": "p1"}),
              ("Space mới", {"cmd": "spaceNew", "profile": "p1"}),
              ("Thu gọn", {"cmd": "toggleProfileCollapsed", "profile": "p1"}), "—",
              ("Quản lý hồ sơ", {"cmd": "openUrl", "url": "orvel://settings#profiles", "newTab": True})]),
            ("a folded profile", '.chip-sec', 1, folded,
             [("Tab mới trong “Công việc”", {"cmd": "newTab", "profile": "p2"}),
              ("Space mới", {"cmd": "spaceNew", "profile": "p2"}),
              ("Mở rộng", {"cmd": "toggleProfileCollapsed", "profile": "p2"}), "—",
              ("Quản lý hồ sơ", {"cmd": "openUrl", "url": "orvel://settings#profiles", "newTab": True})]),
            ("the private section", '.chip-sec', 2, state(),
             [("Tab ẩn danh mới", {"cmd": "newTab", "incognito": True}),
              ("Thu gọn", {"cmd": "toggleProfileCollapsed", "profile": "incognito"})]),
        ]
        for name, css, index, st, expected in cases:
            with self.subTest(name):
                self.receive(st)
                self.sent()
                e = self.js("return document.querySelectorAll('#tabsH ' + arguments[0])[arguments[1]]", css, index)
                ActionChains(self.driver).context_click(e).perform()
                p = [c for c in self.sent() if c["cmd"] == "popup"][0]
                got = [("—" if i.get("sep") else (i["label"], i["act"])) for i in p["data"]["items"]]
                self.assertEqual(got, expected)
                self.closed()

    def test_space_menu_rows(self):
        st = state(spaceShown={"p1": 4}, settings={"profileSpaces": True})
        p = self.popup_of(".chip-space", st=st)
        self.assertEqual(p["kind"], "menu")
        items = p["data"]["items"]
        got = [("—" if i.get("sep") else (i["label"], i.get("hint"), i.get("checked", False), i["act"])) for i in items]
        # Space 4 holds tab 4; space 0 tabs 1, 2, 3 and 7 (not the private 5, not p2's 6).
        self.assertEqual(got, [
            ("Chung", "4 tab · Alt+1", False, {"cmd": "spaceGo", "profile": "p1", "id": 0}),
            ("Học", "1 tab · Alt+2", True, {"cmd": "spaceGo", "profile": "p1", "id": 4}),
            ("Nhà", "Alt+3", False, {"cmd": "spaceGo", "profile": "p1", "id": 7}),
            "—",
            ("Space mới", None, False, {"cmd": "spaceNew", "profile": "p1"}),
            ("Đổi tên, màu “Học”…", None, False, {"cmd": "spaceEdit", "profile": "p1", "id": 4}),
        ])

    # --- toggling and closing

    def test_second_click_closes_and_the_reported_close_does_not_reopen(self):
        self.receive(state())
        self.sent()
        self.click("#menuBtn")
        self.assertEqual([c["cmd"] for c in self.sent()], ["popup"])
        self.click("#menuBtn")
        self.assertEqual(self.sent(), [{"cmd": "popupClose"}])
        self.closed("menu")
        # The layer may close the menu on the press itself and report so
        # before the click arrives: that click must not open it again.
        self.click("#menuBtn")
        self.sent()
        self.receive({"type": "popupClosed", "kind": "menu"})
        self.click("#menuBtn")
        self.assertEqual(self.sent(), [])
        time.sleep(0.4)
        self.click("#menuBtn")
        self.assertEqual([c["cmd"] for c in self.sent()], ["popup"])

    def test_a_close_report_of_another_popup_does_not_block_this_one(self):
        self.receive(state())
        self.click("#dlBtn")
        self.receive({"type": "popupClosed", "kind": "downloads"})
        self.sent()
        self.click("#menuBtn")
        self.assertEqual([c["cmd"] for c in self.sent()], ["popup"])

    # --- refreshing an open popup

    def test_downloads_list_is_sent_again_only_when_it_changed(self):
        one = {"id": 1, "file": "a.zip", "received": 10, "total": 100, "state": "progress", "speed": 5}
        p = self.popup_of("#dlBtn", st=state(downloads=[one]))
        self.assertEqual((p["kind"], p["data"]), ("downloads", {"items": [one]}))
        cases = [
            ("same list", state(downloads=[one]), []),
            ("another title only", state(downloads=[one], tabs=[{**TABS[0], "title": "Khác"}, *TABS[1:]]), []),
            ("progress", state(downloads=[{**one, "received": 60}]), [{"items": [{**one, "received": 60}]}]),
            ("progress again, unchanged", state(downloads=[{**one, "received": 60}]), []),
            ("a second file", state(downloads=[{**one, "received": 60}, {**one, "id": 2}]),
             [{"items": [{**one, "received": 60}, {**one, "id": 2}]}]),
        ]
        for name, st, expected in cases:
            with self.subTest(name):
                self.receive(st)
                self.assertEqual([c["data"] for c in self.sent() if c["cmd"] == "popupUpdate"], expected)
        # Once closed, nothing is refreshed.
        self.receive({"type": "popupClosed", "kind": "downloads"})
        self.receive(state(downloads=[]))
        self.assertEqual([c for c in self.sent() if c["cmd"] == "popupUpdate"], [])

    def test_open_tab_menu_follows_its_tab(self):
        self.popup_of('.tab[data-id="2"]', right=True)
        self.receive(state(tabs=[{**t, "pinned": t["id"] == 2 or t["pinned"]} for t in TABS]))
        updates = [c for c in self.sent() if c["cmd"] == "popupUpdate"]
        self.assertEqual(len(updates), 1)
        self.assertIn("Bỏ ghim", rows(updates[0]["data"]))

    # --- panels the browser's messages open

    def test_messages_open_their_panels(self):
        limit = {"host": "side.test", "state": "over", "used": 60, "allowed": 60, "limit": 1, "left": 0}
        hung = [{**TABS[0], "unresponsive": True, "popups": ["https://ad.test/x"]}, *TABS[1:]]
        boosted = {"url": "https://www.T1.test/a", "raw": "https://www.T1.test/a", "host": "www.t1.test",
                   "security": {"level": "secure"}}
        settings = {"boosts": {"t1.test": {"on": True, "font": "", "look": "", "css": ""}}}
        internal = {"url": "orvel://settings", "raw": "orvel://localhost/settings", "host": "localhost", "internal": True}
        fresh_space = {"id": 4, "profile": "p1", "name": "Học", "color": "#E3A008"}
        cases = [
            ("openDownloads", state(), {"type": "openDownloads"}, ("downloads", "dlBtn", "below", {"items": []})),
            ("downloadStarted", state(), {"type": "downloadStarted"}, ("downloads", "dlBtn", "below", {"items": []})),
            ("limitMenu of a side app", state(), {"type": "limitMenu", "limit": limit, "side": False},
             ("limit", "menuBtn", "below-end", {"limit": limit})),
            ("openBoost", state(page=boosted, settings=settings), {"type": "openBoost"},
             ("boost", "siteBtn", "below", {"host": "t1.test", "boost": settings["boosts"]["t1.test"], "saved": True})),
            ("openBoost off the web", state(page=internal), {"type": "openBoost"}, None),
            ("popupsBlocked", state(tabs=hung), {"type": "popupsBlocked"},
             ("popups", "popupsBtn", "below-end", {"host": "t1.test", "urls": ["https://ad.test/x"], "allowed": False})),
            ("tabHung", state(tabs=hung), {"type": "tabHung", "stoppedByOrvel": True},
             ("hung", "hungPill", "below-end", {"id": 1, "title": "Trang 1", "state": "hung", "byOrvel": True})),
            ("extInstallResult", state(), {"type": "extInstallResult", "ok": False, "text": "Không cài được"},
             ("extInstall", "menuBtn", "below-end",
              {"ext": None, "url": "https://t1.test/", "result": {"ok": False, "text": "Không cài được"}})),
            ("editSpace", state(spaceShown={"p1": 4}, tabs=[{**t, "space": 4} if t["id"] == 1 else t for t in TABS]),
             {"type": "editSpace", "profile": "p1", "id": 4, "fresh": True},
             ("space", None, "below", {"space": fresh_space, "colors": ["#8A94A6", "#5291DE", "#4DA6A1", "#5BAA6F",
                                                                         "#E3A008", "#D47A4F", "#D8746D", "#E8668F"],
                                       "own": False, "ownName": "Chung", "fresh": True, "count": 2})),
        ]
        for name, st, msg, expected in cases:
            with self.subTest(name):
                self.setUp()
                self.receive(st)
                self.sent()
                self.receive(msg)
                time.sleep(0.3)
                popups = [c for c in self.sent() if c["cmd"] == "popup"]
                if expected is None:
                    self.assertEqual(popups, [])
                    continue
                kind, anchor, placement, data = expected
                self.assertEqual(len(popups), 1, popups)
                p = popups[0]
                self.assertEqual((p["kind"], p["placement"], p["data"]), (kind, placement, data))
                if anchor:
                    box = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                  "return [r.x, r.y];", anchor)
                    self.assertEqual([p["anchor"]["x"], p["anchor"]["y"]], box)

    # --- the crash-restore panel

    def restore_popups(self):
        return [s for s in self.js("return window.__sent.slice()") if s["m"]["cmd"] == "popup"]

    def test_restore_panel_opens_700ms_after_the_state_once(self):
        self.js("window.__t0 = performance.now()")
        self.receive(state(crashRestore=2))
        opened = wait_until(self.restore_popups, what="the restore panel")
        self.assertEqual(len(opened), 1)
        p, at = opened[0]["m"], opened[0]["t"] - self.js("return window.__t0")
        self.assertEqual((p["kind"], p["data"], p["placement"]), ("restore", {"tabs": 2}, "below-end"))
        self.assertGreaterEqual(at, 690)
        self.assertLess(at, 3000)  # a late timer on a loaded machine, not a second wait
        menu = self.js("const r = document.getElementById('menuBtn').getBoundingClientRect(); return [r.x, r.y];")
        self.assertEqual([p["anchor"]["x"], p["anchor"]["y"]], menu)
        # Closed, and more states offering the restore: never again in this page.
        self.receive({"type": "popupClosed", "kind": "restore"})
        self.js("window.__sent.length = 0")
        for n in (2, 5):
            self.receive(state(crashRestore=n))
        time.sleep(1.0)
        self.assertEqual(self.restore_popups(), [])

    def test_restore_panel_is_not_offered(self):
        cases = [("nothing to restore", [state()], []),
                 ("small window", [state(crashRestore=2, window={"kind": "small"})], []),
                 # The menu opens before the offer arrives: a click that has to
                 # land within the 700 ms would race a loaded machine.
                 ("another popup open by then", [state(), "menu", state(crashRestore=2)], ["menu"])]
        for name, steps, expected in cases:
            with self.subTest(name):
                self.setUp()
                for step in steps:
                    if step == "menu":
                        self.click("#menuBtn")
                    else:
                        self.receive(step)
                time.sleep(1.0)
                self.assertEqual([s["m"]["kind"] for s in self.restore_popups()], expected)


if __name__ == "__main__":
    unittest.main()
