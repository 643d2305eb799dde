"""The history and bookmarks pages: what they send, which answers they take,
how they draw rows, days, folders and counts, and that titles and
addresses from outside show as text.

A bare view of each page whose message channel is a stub that keeps what
the page posts (with the moment it posted); the browser's answers are
played by calling the page's entry point `__orvelReceive`."""

import datetime
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, BareViewCase, wait_until

# Without motion: an element still fading in counts as hidden to the driver.
STUB = """
document.documentElement.classList.add('no-motion');
window.__sent = [];
window.ipc = {postMessage: (m) => window.__sent.push([performance.now(), JSON.parse(m)])};
"""

# A title put in as markup would run its alert, which stops the session.
HOSTILE_TITLES = ["<img src=x onerror=alert(1)>"] + HOSTILE


def now_ms():
    return int(time.time() * 1000)


def yesterday_noon_ms():
    day = datetime.date.today() - datetime.timedelta(days=1)
    return int(datetime.datetime.combine(day, datetime.time(12)).timestamp() * 1000)


def visit(url, title="", visits=1, at=None):
    return {"url": url, "title": title, "visitCount": visits, "lastVisit": now_ms() if at is None else at}


def bookmark(id, title, url):
    return {"id": id, "title": title, "url": url, "added": 0}


def folder(id, title, children):
    node = {"id": id, "title": title, "added": 0}
    if children:
        node["children"] = children
    return node


def count(nodes):
    return sum(1 if "url" in n else count(n.get("children", [])) for n in nodes)


def stub(node):
    """A node as the browser sends it to the page: a folder without its
    contents, with the number of bookmarks in it at any depth."""
    if "url" in node:
        return node
    return {"id": node["id"], "title": node["title"], "added": node["added"], "count": count(node.get("children", []))}


# A folder holding a sub-folder of two bookmarks and one bookmark of its
# own, next to a bookmark at the top.
TREE = [
    folder(1, "Tin tức", [
        folder(2, "Thể thao", [
            bookmark(3, "Bóng đá", "https://bongda.example/"),
            bookmark(4, "Quần vợt", "https://tennis.example/"),
        ]),
        bookmark(5, "Báo Mới", "https://baomoi.example/"),
    ]),
    folder(6, "", []),
    bookmark(7, "Trang chủ", "https://www.home.example/a"),
]
FOLDERS = {1: TREE[0]["children"], 2: TREE[0]["children"][0]["children"], 6: []}


class PlacesPages(BareViewCase):
    def open(self, name):
        self.driver.get("orvel://localhost/" + name)
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.Orvel"),
                   what=f"the {name} page")
        self.js(STUB)

    def receive(self, message):
        self.js("window.__orvelReceive(arguments[0])", message)

    def sent(self):
        return [m for _, m in self.js("return window.__sent.splice(0)")]

    def toasts(self):
        return self.js("return Array.from(document.querySelectorAll('.toast')).map(t => t.textContent)")

    def hover_click(self, row, button):
        """Clicks a button that shows only while its row is hovered."""
        ActionChains(self.driver).move_to_element(row).pause(0.1).click(button).perform()

    # --- the history page

    def history(self, query, items, offset=0, done=True, **more):
        self.receive({"type": "history", "query": query, "offset": offset, "items": items, "done": done, **more})

    def history_rows(self):
        return self.js("return Array.from(document.querySelectorAll('#list .row'))"
                       ".map(r => [r.querySelector('.title').textContent, r.querySelector('.sub').textContent])")

    def history_list_text(self):
        return self.js("return document.getElementById('list').textContent")

    def type_query(self, text):
        """Puts `text` in the search box at once and waits for the query it
        sends."""
        self.js("const box = document.getElementById('q'); box.value = arguments[0];"
                "box.dispatchEvent(new Event('input', {bubbles: true}))", text)
        return wait_until(self.sent, what="the history query")

    def test_history_quick_keystrokes_send_one_query_after_the_last(self):
        self.open("history")
        self.js("""
const box = document.getElementById('q');
window.__typed = [];
const type = (text) => {
  box.value = text;
  box.dispatchEvent(new Event('input', {bubbles: true}));
  window.__typed.push(performance.now());
};
type('a');
setTimeout(() => { type('ab'); setTimeout(() => type('abc'), 60); }, 60);
""")
        wait_until(lambda: self.js("return window.__sent.length > 0"), what="the history query")
        time.sleep(0.4)  # room for a second query, which must not come
        sent = self.js("return window.__sent")
        typed = self.js("return window.__typed")
        gaps = [b - a for a, b in zip(typed, typed[1:])]
        self.assertTrue(all(g < 150 for g in gaps), f"keystrokes too far apart to test: {gaps}")
        self.assertEqual([m for _, m in sent], [{"cmd": "historyQuery", "query": "abc", "offset": 0}])
        self.assertGreaterEqual(sent[0][0] - typed[-1], 149.5)
        self.assertLess(sent[0][0] - typed[-1], 2000)  # a late timer on a loaded machine, not a lost one

    def test_history_answers_of_other_queries_are_ignored_and_pages_append(self):
        self.open("history")
        self.history("", [visit("https://start.example/", "Đầu")])
        self.assertEqual(self.type_query("ab"), [{"cmd": "historyQuery", "query": "ab", "offset": 0}])
        more = self.driver.find_element(By.ID, "more")

        self.history("ab", [visit("https://ab.example/", "AB 1")], done=False)
        self.assertEqual(self.history_rows(), [["AB 1", "ab.example"]])
        self.assertTrue(more.is_displayed())
        for late in ["a", "", "ab "]:
            with self.subTest(late=late):
                self.history(late, [visit("https://late.example/", "Muộn")])
                self.assertEqual(self.history_rows(), [["AB 1", "ab.example"]])
                self.assertTrue(more.is_displayed())

        more.click()
        self.assertEqual(self.sent(), [{"cmd": "historyQuery", "query": "ab", "offset": 1}])
        self.history("ab", [visit("https://ab2.example/", "AB 2")], offset=1, done=True)
        self.assertEqual([t for t, _ in self.history_rows()], ["AB 1", "AB 2"])
        self.assertFalse(more.is_displayed())

        self.history("ab", [], offset=0)
        self.assertEqual(self.history_list_text(), "Không tìm thấy kết quả")

    def test_history_rows_days_and_visit_counts(self):
        self.open("history")
        self.assertEqual(self.history_list_text(), "Lịch sử trống")
        self.history("", [
            visit("https://www.once.example/a", "Một lần", 1),
            visit("https://thrice.example/b", "Ba lần", 3),
            visit("https://notitle.example/c?x=1", "", 2),
            visit("https://old.example/", "Hôm trước", 1, at=yesterday_noon_ms()),
        ])
        self.assertEqual(self.history_rows(), [
            ["Một lần", "once.example"],
            ["Ba lần", "thrice.example · 3 lần"],
            ["https://notitle.example/c?x=1", "notitle.example · 2 lần"],
            ["Hôm trước", "old.example"],
        ])
        days = self.js("return Array.from(document.querySelectorAll('#list .card'))"
                       ".map(c => [c.querySelector('.day-title').textContent, c.querySelectorAll('.row').length])")
        self.assertEqual(days, [["HÔM NAY", 3], ["HÔM QUA", 1]])

    def test_history_delete_removes_every_row_of_the_address(self):
        self.open("history")
        self.history("", [
            visit("https://same.example/", "Lần đầu"),
            visit("https://other.example/", "Khác"),
            visit("https://same.example/", "Lần sau"),
        ])
        row = self.driver.find_elements(By.CSS_SELECTOR, "#list .row")[0]
        delete = row.find_element(By.CSS_SELECTOR, ".del")
        self.assertEqual(delete.get_attribute("title"), "Xoá khỏi lịch sử")
        self.hover_click(row, delete)
        self.assertEqual(self.sent(), [{"cmd": "historyDelete", "url": "https://same.example/"}])
        self.assertEqual(self.history_rows(), [["Khác", "other.example"]])

        row = self.driver.find_element(By.CSS_SELECTOR, "#list .row")
        ActionChains(self.driver).key_down(Keys.CONTROL).click(row).key_up(Keys.CONTROL).perform()
        row.click()
        self.assertEqual(self.sent(), [
            {"cmd": "openUrl", "url": "https://other.example/", "newTab": True},
            {"cmd": "openUrl", "url": "https://other.example/", "newTab": False},
        ])

    def choose_clear(self, label):
        self.driver.find_element(By.ID, "clear").click()
        menu = self.driver.find_element(By.ID, "clear-menu")
        self.assertTrue(menu.is_displayed())
        menu.find_element(By.XPATH, f".//button[text()='{label}']").click()
        self.assertFalse(menu.is_displayed())
        return self.sent()

    def test_history_clear_reports_only_what_the_answer_says(self):
        rows = [visit("https://kept.example/", "Còn đây")]
        # (choice, span, search text in the box, answer, toast, rows afterwards)
        cases = [
            ("Giờ qua", 3600000, "", {}, "Đã xoá lịch sử", []),
            ("Toàn bộ thời gian", None, "", {"error": "hỏng"}, "Không xoá được lịch sử", ["Còn đây"]),
            ("7 ngày qua", 604800000, "kept", {}, "Đã xoá lịch sử", ["Còn đây"]),
        ]
        for choice, span, search, answer, toast, after in cases:
            with self.subTest(choice=choice, answer=answer, search=search):
                self.open("history")
                if search:
                    self.type_query(search)
                self.history(search, rows)
                before = now_ms()
                sent = self.choose_clear(choice)
                self.assertEqual([m["cmd"] for m in sent], ["historyClear"])
                if span is None:
                    self.assertEqual(sent[0]["since"], 0)
                else:
                    self.assertLessEqual(before - span, sent[0]["since"])
                    self.assertLessEqual(sent[0]["since"], now_ms() - span)
                self.assertEqual(self.toasts(), [])
                self.assertEqual([t for t, _ in self.history_rows()], ["Còn đây"])

                self.history("", [], **answer)
                self.assertEqual(self.toasts(), [toast])
                self.assertEqual([t for t, _ in self.history_rows()], after)

    def test_history_clear_menu_closes_on_a_click_elsewhere(self):
        self.open("history")
        self.driver.find_element(By.ID, "clear").click()
        menu = self.driver.find_element(By.ID, "clear-menu")
        self.assertTrue(menu.is_displayed())
        self.driver.find_element(By.TAG_NAME, "h1").click()
        self.assertFalse(menu.is_displayed())
        self.assertEqual(self.sent(), [])

    # --- the bookmarks page

    def bookmark_rows(self):
        """The titles of the bookmark rows on screen."""
        return self.js("return Array.from(document.querySelectorAll('#tree .bm .title'))"
                       ".filter(e => e.getClientRects().length).map(e => e.textContent)")

    def tree_text(self):
        return self.js("return document.getElementById('tree').textContent")

    def folder_heads(self):
        return self.js("return Array.from(document.querySelectorAll('#tree .folder-head'))"
                       ".map(h => [h.querySelector('.name').textContent, h.querySelector('.count').textContent])")

    def top_level(self, nodes, total=None):
        self.receive({"type": "bookmarks", "items": [stub(n) for n in nodes],
                      "total": len(nodes) if total is None else total})

    def answer_folders(self):
        """Answers the page's folder questions from FOLDERS, as the browser
        would; the questions."""
        asked = self.sent()
        for cmd in asked:
            self.assertEqual(cmd["cmd"], "bookmarkFolder")
            children = FOLDERS[cmd["id"]]
            window = children[cmd["offset"]:][:cmd.get("limit", 500)]
            self.receive({"type": "bookmarkFolder", "id": cmd["id"], "offset": cmd["offset"],
                          "items": [stub(n) for n in window], "total": len(children)})
        return asked

    def type_search(self, text):
        """Empties the search box, as a user does, then types `text` key by key."""
        self.js("const box = document.getElementById('q'); box.value = '';"
                "box.dispatchEvent(new Event('input', {bubbles: true}))")
        if text:
            self.driver.find_element(By.ID, "q").send_keys(text)

    def found(self, query, items, offset=0, total=None):
        self.receive({"type": "bookmarkSearch", "query": query, "offset": offset, "items": items,
                      "total": len(items) if total is None else total})

    def test_bookmarks_search_asks_the_browser_and_shows_the_answer_to_the_box_text(self):
        self.open("bookmarks")
        self.top_level(TREE)
        self.type_search("ab")
        self.assertEqual(self.sent(), [{"cmd": "bookmarkSearch", "query": "a", "offset": 0},
                                       {"cmd": "bookmarkSearch", "query": "ab", "offset": 0}])
        # Late answers for texts no longer in the box change nothing.
        for late in ["a", "ab ", ""]:
            with self.subTest(late=late):
                self.found(late, [bookmark(3, "Muộn", "https://late.example/")])
                self.assertEqual(self.bookmark_rows(), ["Trang chủ"])
        found = [bookmark(5, "Báo Mới", "https://baomoi.example/"), bookmark(3, "Bóng đá", "https://bongda.example/")]
        self.found("ab", found, total=3)
        self.assertEqual(self.bookmark_rows(), ["Báo Mới", "Bóng đá"])
        self.assertEqual(self.js("return document.querySelectorAll('#tree .folder').length"), 0)

        more = self.driver.find_element(By.CSS_SELECTOR, "#tree .more-rows")
        self.assertEqual(more.text, "Xem thêm")
        more.click()
        self.assertEqual(self.sent(), [{"cmd": "bookmarkSearch", "query": "ab", "offset": 2}])
        self.found("ab", [bookmark(9, "Lạc", "https://stale.example/")], offset=5, total=9)  # not where it left off
        self.found("ab", [bookmark(4, "Quần vợt", "https://tennis.example/")], offset=2, total=3)
        self.assertEqual(self.bookmark_rows(), ["Báo Mới", "Bóng đá", "Quần vợt"])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#tree .more-rows"), [])

        self.type_search("khong")
        self.sent()
        self.found("khong", [])
        self.assertEqual(self.tree_text(), "Không tìm thấy")

        # Blanks are no search: the tree is back at once, and nothing asked.
        self.type_search("   ")
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.bookmark_rows(), ["Trang chủ"])
        self.found("   ", found)
        self.assertEqual(self.bookmark_rows(), ["Trang chủ"])

    def test_bookmarks_folders_show_the_browsers_counts_and_open_on_click(self):
        self.open("bookmarks")
        self.assertEqual(self.tree_text(), "Chưa có dấu trang. Bấm ☆ trên thanh địa chỉ (Ctrl+D) hoặc nhập từ "
                                           "trình duyệt khác trong Cài đặt.")
        self.top_level(TREE)
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.folder_heads(), [["Tin tức", "3"], ["Thư mục", "0"]])
        self.assertEqual(self.bookmark_rows(), ["Trang chủ"])

        head = self.driver.find_element(By.CSS_SELECTOR, "#tree .folder-head")
        head.click()
        self.assertEqual(self.answer_folders(), [{"cmd": "bookmarkFolder", "id": 1, "offset": 0}])
        self.assertEqual(self.bookmark_rows(), ["Báo Mới", "Trang chủ"])
        self.assertEqual(self.folder_heads(), [["Tin tức", "3"], ["Thể thao", "2"], ["Thư mục", "0"]])
        self.driver.find_elements(By.CSS_SELECTOR, "#tree .folder-head")[1].click()
        self.assertEqual(self.answer_folders(), [{"cmd": "bookmarkFolder", "id": 2, "offset": 0}])
        self.assertEqual(self.bookmark_rows(), ["Bóng đá", "Quần vợt", "Báo Mới", "Trang chủ"])
        head.click()
        self.assertEqual(self.bookmark_rows(), ["Trang chủ"])
        head.click()  # what came once is shown again without asking
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.bookmark_rows(), ["Bóng đá", "Quần vợt", "Báo Mới", "Trang chủ"])
        head.click()
        subtitles = self.js("return Array.from(document.querySelectorAll('#tree .bm .sub'))"
                            ".filter(e => e.getClientRects().length).map(e => e.textContent)")
        self.assertEqual(subtitles, ["home.example"])

        self.receive({"type": "bookmarks"})
        self.assertTrue(self.tree_text().startswith("Chưa có dấu trang."))

    def test_bookmarks_a_changed_tree_keeps_open_folders_open_with_their_rows(self):
        self.open("bookmarks")
        self.top_level(TREE)
        self.driver.find_element(By.CSS_SELECTOR, "#tree .folder-head").click()
        self.answer_folders()
        self.driver.find_elements(By.CSS_SELECTOR, "#tree .folder-head")[1].click()
        self.answer_folders()
        # Closed again, a folder is left closed by the change.
        self.driver.find_elements(By.CSS_SELECTOR, "#tree .folder-head")[2].click()
        self.answer_folders()
        self.driver.find_elements(By.CSS_SELECTOR, "#tree .folder-head")[2].click()

        # Another bookmark at the top, as an addition is answered.
        self.top_level(TREE + [bookmark(8, "Mới thêm", "https://new.example/")])
        self.assertEqual(self.answer_folders(), [{"cmd": "bookmarkFolder", "id": 1, "offset": 0, "limit": 2}])
        self.assertEqual(self.answer_folders(), [{"cmd": "bookmarkFolder", "id": 2, "offset": 0, "limit": 2}])
        self.assertEqual(self.bookmark_rows(), ["Bóng đá", "Quần vợt", "Báo Mới", "Trang chủ", "Mới thêm"])
        self.assertEqual(self.js("return document.querySelectorAll('#tree .folder.closed').length"), 1)

    def test_bookmarks_long_lists_come_a_window_at_a_time(self):
        self.open("bookmarks")
        rows = [bookmark(i, f"Dấu {i}", f"https://b{i}.example/") for i in range(1, 8)]
        self.receive({"type": "bookmarks", "items": rows[:3], "total": 7})
        self.assertEqual(self.bookmark_rows(), ["Dấu 1", "Dấu 2", "Dấu 3"])
        self.driver.find_element(By.CSS_SELECTOR, "#tree .more-rows").click()
        self.assertEqual(self.sent(), [{"cmd": "bookmarkFolder", "offset": 3}])
        self.receive({"type": "bookmarkFolder", "id": None, "offset": 3, "items": rows[3:6], "total": 7})
        self.receive({"type": "bookmarkFolder", "id": None, "offset": 3, "items": rows[3:6], "total": 7})  # again
        self.assertEqual(len(self.bookmark_rows()), 6)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#tree .more-rows")), 1)

        # A change shows as many rows again, the first window sent, the
        # rest asked for; a list shown to its end shows what was added.
        self.receive({"type": "bookmarks", "items": rows[1:4], "total": 6})
        self.assertEqual(self.sent(), [{"cmd": "bookmarkFolder", "offset": 3, "limit": 3}])
        self.receive({"type": "bookmarkFolder", "id": None, "offset": 3, "items": rows[4:7], "total": 6})
        self.assertEqual(self.bookmark_rows(), [f"Dấu {i}" for i in range(2, 8)])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#tree .more-rows"), [])
        self.receive({"type": "bookmarks", "items": rows[1:4], "total": 7})
        self.assertEqual(self.sent(), [{"cmd": "bookmarkFolder", "offset": 3, "limit": 4}])

    def test_bookmarks_rename_sends_only_a_new_name(self):
        self.open("bookmarks")
        self.top_level(TREE)
        # The page asks in its own form, never in an engine dialog.
        self.js("window.__asked = [];"
                "window.prompt = window.confirm = window.alert = (...a) => { window.__asked.push(a); return null; };")
        # (answer typed, or None for "Huỷ"; command sent; title shown afterwards)
        cases = [
            ("   ", None, "Trang chủ"),
            ("Trang chủ", None, "Trang chủ"),
            (" Trang chủ  ", None, "Trang chủ"),
            (None, None, "Trang chủ"),
            ("  Nhà  ", {"cmd": "bookmarkRename", "id": 7, "title": "Nhà"}, "Nhà"),
        ]
        for answer, command, shown in cases:
            with self.subTest(answer=answer):
                before = self.bookmark_rows()[0]
                row = self.driver.find_element(By.CSS_SELECTOR, "#tree > .card > .bm")
                rename = row.find_element(By.CSS_SELECTOR, ".rename")
                self.assertEqual(rename.get_attribute("title"), "Đổi tên")
                self.hover_click(row, rename)
                field = wait_until(lambda: row.find_elements(By.CSS_SELECTOR, ".rename-form .input"),
                                   what="the rename field")[0]
                self.assertEqual(field.get_attribute("aria-label"), "Tên mới cho dấu trang")
                self.assertEqual(field.get_attribute("value"), before)
                self.assertEqual(self.js("return document.activeElement === arguments[0]", field), True)
                self.assertEqual(self.bookmark_rows(), [], "the row shows the field in place of its title")
                buttons = [b.text for b in row.find_elements(By.CSS_SELECTOR, ".rename-form button")]
                self.assertEqual(buttons, ["Lưu", "Huỷ"])
                if answer is None:
                    row.find_element(By.XPATH, ".//form//button[text()='Huỷ']").click()
                else:
                    field.send_keys(Keys.CONTROL, "a")
                    field.send_keys(answer, Keys.ENTER)
                wait_until(lambda: not row.find_elements(By.CSS_SELECTOR, ".rename-form"), what="the form gone")
                self.assertEqual(self.sent(), [command] if command else [])
                self.assertEqual(self.bookmark_rows(), [shown])
        # Escape leaves the name as it was; a press in the field opens nothing.
        row = self.driver.find_element(By.CSS_SELECTOR, "#tree > .card > .bm")
        self.hover_click(row, row.find_element(By.CSS_SELECTOR, ".rename"))
        field = wait_until(lambda: row.find_elements(By.CSS_SELECTOR, ".rename-form .input"), what="the field")[0]
        field.click()
        field.send_keys("x", Keys.ESCAPE)
        wait_until(lambda: not row.find_elements(By.CSS_SELECTOR, ".rename-form"), what="the form gone")
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.bookmark_rows(), ["Nhà"])
        self.assertEqual(self.js("return window.__asked"), [])
        # A row renamed among a search's matches is renamed in the tree too.
        self.type_search("nh")
        self.sent()
        self.found("nh", [bookmark(7, "Nhà", "https://www.home.example/a")])
        row = self.driver.find_element(By.CSS_SELECTOR, "#tree > .card > .bm")
        self.hover_click(row, row.find_element(By.CSS_SELECTOR, ".rename"))
        field = wait_until(lambda: row.find_elements(By.CSS_SELECTOR, ".rename-form .input"), what="the field")[0]
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("Nhà mới", Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "bookmarkRename", "id": 7, "title": "Nhà mới"}])
        self.assertEqual(self.bookmark_rows(), ["Nhà mới"])
        self.type_search("")
        self.assertEqual(self.bookmark_rows(), ["Nhà mới"])

    def test_bookmarks_commands(self):
        self.open("bookmarks")
        self.receive({"type": "bookmarks", "items": [bookmark(9, "", "https://www.empty.example/p")], "total": 1})
        self.assertEqual(self.bookmark_rows(), ["https://www.empty.example/p"])
        row = self.driver.find_element(By.CSS_SELECTOR, "#tree .bm")
        remove = row.find_element(By.CSS_SELECTOR, ".remove")
        self.assertEqual(remove.get_attribute("title"), "Xoá")
        self.hover_click(row, remove)
        ActionChains(self.driver).key_down(Keys.CONTROL).click(row).key_up(Keys.CONTROL).perform()
        self.assertEqual(self.sent(), [
            {"cmd": "bookmarkRemove", "id": 9},
            {"cmd": "openUrl", "url": "https://www.empty.example/p", "newTab": True},
        ])

        title = self.driver.find_element(By.ID, "add-title")
        url = self.driver.find_element(By.ID, "add-url")
        title.send_keys("Không địa chỉ")
        url.send_keys("   " + Keys.ENTER)
        self.assertEqual(self.sent(), [])
        title.clear()
        title.send_keys("  Tên  ")
        url.clear()
        url.send_keys("  example.vn ")
        self.driver.find_element(By.ID, "add-btn").click()
        self.assertEqual(self.sent(), [{"cmd": "bookmarkAdd", "title": "Tên", "url": "example.vn"}])
        self.assertEqual([title.get_attribute("value"), url.get_attribute("value")], ["", ""])

        self.receive({"type": "bookmarksChanged"})
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "bookmarks"}])

        # A row deleted among a search's matches goes at once; the changed
        # tree that answers asks for the matches anew.
        self.type_search("e")
        self.sent()
        self.found("e", [bookmark(9, "", "https://www.empty.example/p"), bookmark(10, "Còn", "https://e.example/")])
        row = self.driver.find_element(By.CSS_SELECTOR, "#tree .bm")
        self.hover_click(row, row.find_element(By.CSS_SELECTOR, ".remove"))
        self.assertEqual(self.sent(), [{"cmd": "bookmarkRemove", "id": 9}])
        self.assertEqual(self.bookmark_rows(), ["Còn"])
        self.receive({"type": "bookmarks", "items": [bookmark(10, "Còn", "https://e.example/")], "total": 1})
        self.assertEqual(self.sent(), [{"cmd": "bookmarkSearch", "query": "e", "offset": 0}])
        self.assertEqual(self.bookmark_rows(), ["Còn"])

    # --- outside text

    def assert_no_markup(self, root):
        self.assertEqual(self.js(f"return document.querySelectorAll('{root} img, {root} b').length"), 0)
        self.assertIsNone(self.js("return window.__pwned"))

    def test_outside_text_shows_as_text(self):
        self.open("history")
        self.history("", [visit("https://x.example/" + str(i), t) for i, t in enumerate(HOSTILE_TITLES)])
        self.assertEqual([t for t, _ in self.history_rows()], HOSTILE_TITLES)
        self.assert_no_markup("#list")

        self.open("bookmarks")
        items = [bookmark(i + 1, t, "https://x.example/" + str(i)) for i, t in enumerate(HOSTILE_TITLES)]
        self.top_level([folder(100, HOSTILE_TITLES[0], items[:1])] + items[1:])
        self.assertEqual(self.js("return document.querySelector('#tree .folder-head .name').textContent"),
                         HOSTILE_TITLES[0])
        self.assertEqual(self.bookmark_rows(), HOSTILE_TITLES[1:])
        self.type_search("x.example")
        self.sent()
        self.found("x.example", items)
        self.assertEqual(self.bookmark_rows(), HOSTILE_TITLES)
        self.assert_no_markup("#tree")


if __name__ == "__main__":
    unittest.main()
