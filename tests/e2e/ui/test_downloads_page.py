"""The downloads page: the status and buttons of every state, the summary,
filters and search, the commands its buttons send, rows updated in place
while a download runs, and names, addresses, paths and errors from outside
shown as text.

A bare view of the page whose message channel is a stub that keeps what
the page posts from its first script on; the browser's `downloads`
messages are played by calling the page's entry point `__orvelReceive`."""

import datetime
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from orvel_ui import HOSTILE, wait_until
from test_settings_pages import PagesCase

KB = 1024
MB = 1024 * KB
GB = 1024 * MB

MISSING = "Tệp đã bị xoá hoặc chuyển đi nơi khác"

# A name put in as markup would run its alert, which stops the session.
HOSTILE_TEXTS = ["<img src=x onerror=alert(1)>"] + HOSTILE


def now_ms():
    return int(time.time() * 1000)


def today_at(hour, minute):
    return int(datetime.datetime.combine(datetime.date.today(), datetime.time(hour, minute)).timestamp() * 1000)


def yesterday_noon_ms():
    day = datetime.date.today() - datetime.timedelta(days=1)
    return int(datetime.datetime.combine(day, datetime.time(12)).timestamp() * 1000)


def record(id, state, file="tep.zip", received=0, total=0, speed=0.0, **more):
    """One record in the form the browser sends."""
    started = more.pop("started", today_at(9, 0))
    return {"id": id, "url": f"https://www.files.example/{id}/{file}", "path": f"/home/u/Downloads/{file}",
            "file": file, "received": received, "total": total, "state": state, "error": "", "started": started,
            "ended": 0 if state == "progress" else started, "speed": speed, "missing": False,
            "recent": True, **more}


def downloads(items, dir="/home/u/Downloads"):
    return {"type": "downloads", "items": items, "dir": dir, "now": now_ms()}


# The buttons of each kind of row: (class, label or tooltip).
RUNNING = [("cancel", "Huỷ tải")]
PRESENT = [("show", "Hiện trong thư mục"), ("copy", "Sao chép liên kết tải"),
           ("remove", "Xoá khỏi danh sách (tệp vẫn còn)")]
GONE = [("retry", "Tải lại"), ("copy", "Sao chép liên kết tải"), ("remove", "Xoá khỏi danh sách")]


class DownloadsPage(PagesCase):
    def open_page(self, message=None):
        self.open("downloads")
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "downloads"}])
        if message is not None:
            self.receive(message)

    def rows(self):
        """Each row on screen: badge, name, host, status, whether the name
        is a button, the bar (None, "moving" or its width) and the buttons."""
        return self.js("""
return Array.from(document.querySelectorAll('#list .row')).map((r) => {
  const bar = r.querySelector('.bar');
  return {
    badge: r.querySelector('.badge').textContent,
    name: r.querySelector('.name').textContent,
    opens: r.querySelector('.name').tagName === 'BUTTON',
    host: r.querySelector('.host').textContent,
    status: r.querySelector('.status').textContent,
    bar: !bar ? null : bar.classList.contains('moving') ? 'moving' : bar.firstChild.style.width,
    buttons: Array.from(r.querySelectorAll('.actions button'))
      .map((b) => [b.classList[1], b.classList.contains('act') ? b.title : b.textContent]),
  };
});""")

    def statuses(self):
        return [r["status"] for r in self.rows()]

    def list_text(self):
        return self.js("return Array.from(document.querySelectorAll('#list .empty div'))"
                       ".map((d) => d.textContent)")

    def choose(self, name):
        self.find(f'#filters button[data-filter="{name}"]').click()

    def search(self, text):
        box = self.find("#q")
        box.clear()
        if text:
            box.send_keys(text)

    def clear_toasts(self):
        self.js("document.querySelectorAll('.toast').forEach((t) => t.remove())")

    def row_button(self, index, cls):
        return self.driver.find_elements(By.CSS_SELECTOR, "#list .row")[index].find_element(By.CSS_SELECTOR,
                                                                                           "." + cls)

    # --- rows

    def test_each_state_shows_its_status_bar_and_buttons(self):
        ended = today_at(9, 5)
        # (record, status, name opens the file, bar, buttons)
        cases = [
            (record(1, "progress"), "đang bắt đầu…", False, "moving", RUNNING),
            (record(2, "progress", received=1500), "1 KB · đang tải…", False, "moving", RUNNING),
            (record(3, "progress", received=5 * MB, total=10 * MB), "5,0 MB / 10,0 MB · 50% · đang tải…", False,
             "50%", RUNNING),
            (record(4, "progress", received=MB, total=10 * MB, speed=MB),
             "1,0 MB / 10,0 MB · 10% · 1,0 MB/giây · còn 9 giây", False, "10%", RUNNING),
            (record(5, "progress", received=3 * MB, speed=512 * KB), "3,0 MB · 512 KB/giây", False, "moving",
             RUNNING),
            (record(6, "progress", received=2 * KB, total=2 * KB), "2 KB · đang hoàn tất…", False, "100%", RUNNING),
            (record(9, "done", "bao-cao.pdf", received=3 * MB, total=3 * MB, ended=ended), "3,0 MB · 09:05", True,
             None, PRESENT),
            (record(10, "done", received=700, ended=ended), "700 B · 09:05", True, None, PRESENT),
            (record(11, "done", received=MB, total=MB, missing=True), MISSING, False, None, GONE),
            (record(12, "failed", error="Lỗi mạng"), "Lỗi mạng", False, None, GONE),
            (record(13, "failed"), "Không tải được", False, None, GONE),
            (record(14, "cancelled"), "Đã huỷ", False, None, GONE),
            (record(15, "odd", error=""), "Không tải được", False, None, GONE),
        ]
        self.open_page(downloads([c[0] for c in cases]))
        rows = self.rows()
        self.assertEqual(len(rows), len(cases))
        for (rec, status, opens, bar, buttons), row in zip(cases, rows):
            with self.subTest(id=rec["id"], state=rec["state"]):
                self.assertEqual(row["status"], status)
                self.assertEqual(row["opens"], opens)
                self.assertEqual(row["bar"], bar)
                self.assertEqual(row["buttons"], [list(b) for b in buttons])
                self.assertEqual(row["host"], "files.example")
                self.assertEqual(row["name"], rec["file"])
        self.assertEqual(rows[6]["badge"], "PDF")
        self.assertEqual(self.find("#list .row .name.open").get_attribute("title"), "Mở /home/u/Downloads/bao-cao.pdf")

    def test_sizes_times_left_badges_and_hosts(self):
        # (received, total, speed, status): sizes in steps of 1024 and the
        # time left at the speed given.
        progress = [
            (0, 1000 * GB, 0, "0 B / 1.000,0 GB · 0% · đang bắt đầu…"),
            (MB, 10 * MB, 100 * MB, "1,0 MB / 10,0 MB · 10% · 100,0 MB/giây · còn 1 giây"),
            (0, 59 * KB, KB, "0 B / 59 KB · 0% · 1 KB/giây · còn 59 giây"),
            (0, 90 * KB, KB, "0 B / 90 KB · 0% · 1 KB/giây · còn 1 phút 30 giây"),
            (0, 120 * KB, KB, "0 B / 120 KB · 0% · 1 KB/giây · còn 2 phút"),
            (0, 750 * KB, KB, "0 B / 750 KB · 0% · 1 KB/giây · còn 12 phút"),
            (0, 3720 * KB, KB, "0 B / 3,6 MB · 0% · 1 KB/giây · còn 1 giờ 2 phút"),
            (999, 1000, 0, "999 B / 1.000 B · 99% · đang tải…"),
        ]
        done = [
            (1023, "1.023 B"),
            (1536 * MB, "1,5 GB"),
            (2 * 1024 * GB, "2,0 TB"),
            (3000 * 1024 * GB, "3.000,0 TB"),
        ]
        items = [record(i + 1, "progress", received=r, total=t, speed=s) for i, (r, t, s, _) in enumerate(progress)]
        items += [record(100 + i, "done", total=size, ended=today_at(9, 5)) for i, (size, _) in enumerate(done)]
        self.open_page(downloads(items))
        self.assertEqual(self.statuses(), [s for *_, s in progress] + [t + " · 09:05" for _, t in done])

        # (file, address, badge, host)
        names = [
            ("a.tar.gz", "https://www.mirror.example/a.tar.gz", "GZ", "mirror.example"),
            ("photo.jpeg", "http://cdn.www.example:8080/p", "JPEG", "cdn.www.example"),
            ("noext", "https://files.example/noext", "TỆP", "files.example"),
            ("long.abcdef", "data:text/plain,hi", "TỆP", "data:text/plain,hi"),
            ("bản.đồ", "https://x.example/", "TỆP", "x.example"),
            ("v2.7z", "blob:https://x.example/1", "7Z", "blob:https://x.example/1"),
        ]
        self.receive(downloads([record(i + 1, "done", f, url=u) for i, (f, u, _, _) in enumerate(names)]))
        self.assertEqual([[r["badge"], r["host"]] for r in self.rows()], [[b, h] for _, _, b, h in names])
        self.assertEqual(self.js("return document.querySelectorAll('#list a').length"), 0)

    # --- the summary, filters and search

    def summary(self):
        return self.text("#summary")

    def test_summary_badge_days_and_filters(self):
        items = [
            record(1, "progress", "a.bin", received=MB, total=4 * MB, speed=MB),
            record(2, "progress", "b.bin", received=MB, speed=512 * KB),
            record(3, "progress", "c.bin", received=MB),
            record(4, "done", "d.bin", total=2 * MB, received=2 * MB),
            record(5, "done", "e.bin", received=MB, started=yesterday_noon_ms()),
            record(6, "failed", "f.bin", error="Ổ đĩa đã đầy", started=yesterday_noon_ms()),
            record(7, "cancelled", "g.bin", started=yesterday_noon_ms()),
        ]
        self.open_page(downloads(items))
        self.assertEqual(self.summary(), "Đang tải 3 tệp · 1,5 MB/giây")
        badge = self.find("#active-count")
        self.assertTrue(badge.is_displayed())
        self.assertEqual(badge.text, "3")
        self.assertTrue(self.find("#clear").is_enabled())
        days = self.js("return Array.from(document.querySelectorAll('#list .day'))"
                       ".map(c => [c.querySelector('.day-title').textContent, c.querySelectorAll('.row').length])")
        self.assertEqual(days, [["Hôm nay", 4], ["Hôm qua", 3]])

        # (filter, names shown)
        for name, shown in [
            ("active", ["a.bin", "b.bin", "c.bin"]),
            ("done", ["d.bin", "e.bin"]),
            ("unfinished", ["f.bin", "g.bin"]),
            ("all", ["a.bin", "b.bin", "c.bin", "d.bin", "e.bin", "f.bin", "g.bin"]),
        ]:
            with self.subTest(filter=name):
                self.choose(name)
                self.assertEqual([r["name"] for r in self.rows()], shown)
                self.assertEqual(self.js("return Array.from(document.querySelectorAll('#filters button.on'))"
                                         ".map(b => b.dataset.filter)"), [name])
        self.choose("active")

        # (items, summary, "Xoá danh sách" enabled)
        cases = [
            (items[3:], "4 lượt tải · 3,0 MB", True),
            (items[5:], "2 lượt tải", True),
            (items[2:3], "Đang tải 1 tệp", False),
            ([], "", False),
        ]
        for shown, text, clearable in cases:
            with self.subTest(summary=text):
                self.receive(downloads(shown))
                self.assertEqual(self.summary(), text)
                self.assertEqual(self.find("#clear").is_enabled(), clearable)
                running = sum(1 for it in shown if it["state"] == "progress")
                self.assertEqual(self.find("#active-count").is_displayed(), running > 0)
        self.assertEqual(self.list_text(), ["Chưa có tệp nào được tải",
                                            "Tệp bạn tải bằng Orvel sẽ nằm ở đây, kể cả sau khi đóng trình duyệt."])

    def test_search_matches_names_and_addresses_and_says_when_nothing_does(self):
        items = [
            record(1, "done", "Report-2024.PDF", url="https://www.mirror.example/r"),
            record(2, "failed", "anh.png", url="https://img.example/Tai-Ve/anh.png"),
            record(3, "progress", "video.mp4", url="https://media.example/v"),
        ]
        self.open_page(downloads(items))
        no_match = ["Không có lượt tải nào khớp", "Thử từ khoá khác hoặc chọn “Tất cả”."]
        # (search, filter, names shown; None: the no-match text)
        cases = [
            ("report", "all", ["Report-2024.PDF"]),
            ("  MIRROR.example ", "all", ["Report-2024.PDF"]),
            ("tai-ve", "all", ["anh.png"]),
            (".example", "all", ["Report-2024.PDF", "anh.png", "video.mp4"]),
            (".example", "done", ["Report-2024.PDF"]),
            ("anh", "active", None),
            ("không-có", "all", None),
            ("", "unfinished", ["anh.png"]),
            ("", "all", ["Report-2024.PDF", "anh.png", "video.mp4"]),
        ]
        for text, name, shown in cases:
            with self.subTest(search=text, filter=name):
                self.search(text)
                self.choose(name)
                if shown is None:
                    self.assertEqual(self.rows(), [])
                    self.assertEqual(self.list_text(), no_match)
                else:
                    self.assertEqual([r["name"] for r in self.rows()], shown)
        self.assertEqual(self.sent(), [])

        # "/" outside the box takes the focus there without typing itself;
        # inside the box it is typed.
        self.find("h1").click()
        ActionChains(self.driver).send_keys("/").perform()
        self.assertEqual(self.js("return document.activeElement.id"), "q")
        self.assertEqual(self.find("#q").get_attribute("value"), "")
        ActionChains(self.driver).send_keys("/v").perform()
        self.assertEqual(self.find("#q").get_attribute("value"), "/v")
        self.assertEqual([r["name"] for r in self.rows()], ["video.mp4"])

    # --- what the page sends

    def test_buttons_send_their_commands(self):
        items = [
            record(41, "progress", received=10, total=100),
            record(42, "done", "xong.zip", total=100, received=100),
            record(43, "failed", error="Lỗi mạng"),
            record(9007199254740991, "progress", received=1),
        ]
        self.open_page(downloads(items))
        # (row, button, command sent)
        cases = [
            (0, "cancel", {"cmd": "downloadAction", "id": 41, "action": "cancel"}),
            (1, "open", {"cmd": "downloadAction", "id": 42, "action": "open"}),
            (1, "show", {"cmd": "downloadAction", "id": 42, "action": "show"}),
            (1, "remove", {"cmd": "downloadAction", "id": 42, "action": "remove"}),
            (2, "retry", {"cmd": "downloadAction", "id": 43, "action": "retry"}),
            (2, "remove", {"cmd": "downloadAction", "id": 43, "action": "remove"}),
            (3, "cancel", {"cmd": "downloadAction", "id": 9007199254740991, "action": "cancel"}),
        ]
        for index, cls, command in cases:
            with self.subTest(row=index, button=cls):
                self.row_button(index, cls).click()
                self.assertEqual(self.sent(), [command])
        # The page only asks: the rows stay until the browser sends the list.
        self.assertEqual(len(self.rows()), 4)

        self.button("Mở thư mục").click()
        self.assertEqual(self.sent(), [{"cmd": "downloadsMenu", "action": "folder"}])
        self.button("Xoá danh sách").click()
        self.assertEqual(self.sent(), [{"cmd": "downloadsMenu", "action": "clearAll"}])
        self.assertEqual(self.toasts(), ["Đã xoá danh sách — các tệp đã tải vẫn còn trên máy"])

    def test_copy_writes_the_address_and_says_how_it_went(self):
        self.open_page(downloads([record(1, "done"), record(2, "failed")]))
        self.js("""
window.__copied = [];
window.__copyFails = false;
Object.defineProperty(navigator, 'clipboard', {configurable: true, value: {writeText: (text) => {
  window.__copied.push(text);
  return window.__copyFails ? Promise.reject(new Error('denied')) : Promise.resolve();
}}});""")
        # (row, copy fails, toast)
        for index, fails, toast in [(0, False, "Đã sao chép liên kết tải"), (1, True, "Không sao chép được")]:
            with self.subTest(fails=fails):
                self.js("window.__copyFails = arguments[0]", fails)
                self.clear_toasts()
                self.row_button(index, "copy").click()
                wait_until(lambda: self.toasts() == [toast], what=f"the toast {toast!r}")
                self.assertEqual(self.js("return window.__copied.splice(0)"),
                                 [f"https://www.files.example/{index + 1}/tep.zip"])
        # Without a clipboard at all the copy fails the same way.
        self.js("Object.defineProperty(navigator, 'clipboard', {configurable: true, value: undefined})")
        self.clear_toasts()
        self.row_button(0, "copy").click()
        wait_until(lambda: self.toasts() == ["Không sao chép được"], what="the failure toast")
        self.assertEqual(self.sent(), [])

    def test_a_visible_page_asks_for_the_list_again(self):
        self.open_page(downloads([]))
        self.js("window.__state = 'hidden';"
                "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => window.__state})")
        for state, sent in [("hidden", []), ("visible", [{"cmd": "downloadsRequest"}]), ("hidden", []),
                            ("visible", [{"cmd": "downloadsRequest"}])]:
            with self.subTest(state=state):
                self.js("window.__state = arguments[0]; document.dispatchEvent(new Event('visibilitychange'))", state)
                self.assertEqual(self.sent(), sent)

    # --- drawing

    def test_same_rows_update_in_place_and_new_rows_are_marked(self):
        running = record(1, "progress", "a.bin", received=MB, total=4 * MB)
        done = record(2, "done", "b.bin", total=MB, received=MB)
        self.open_page(downloads([running, done]))
        self.assertEqual(self.js("return document.querySelectorAll('#list .row.new').length"), 0)
        self.js("window.__first = document.querySelectorAll('#list .row')")

        def same_elements():
            return self.js("const now = document.querySelectorAll('#list .row');"
                           "return now.length === window.__first.length"
                           " && Array.from(now).every((r, i) => r === window.__first[i])")

        # More bytes and a speed: the same elements, new texts and bar.
        self.receive(downloads([{**running, "received": 2 * MB, "speed": MB}, done]))
        self.assertTrue(same_elements())
        self.assertEqual(self.rows()[0]["status"], "2,0 MB / 4,0 MB · 50% · 1,0 MB/giây · còn 2 giây")
        self.assertEqual(self.rows()[0]["bar"], "50%")

        # A change of shape rebuilds the list; a record seen before is not new.
        # (change, records sent, names of the rows marked new)
        cases = [
            ("state", [{**running, "state": "done", "ended": running["started"]}, done], []),
            ("new record", [record(3, "progress", "c.bin"), running, done], ["c.bin"]),
            ("order", [running, record(3, "progress", "c.bin"), done], []),
            ("name", [{**running, "file": "a2.bin"}, record(3, "progress", "c.bin"), done], []),
            ("missing", [running, record(3, "progress", "c.bin"), {**done, "missing": True}], []),
        ]
        for change, sent, marked in cases:
            with self.subTest(change=change):
                self.js("window.__first = document.querySelectorAll('#list .row')")
                self.receive(downloads(sent))
                self.assertFalse(same_elements())
                self.assertEqual(self.texts("#list .row.new .name"), marked)

        # A filter that shows fewer rows rebuilds; those rows were seen.
        self.choose("done")
        self.assertEqual(self.texts("#list .row .name"), ["b.bin"])
        self.assertEqual(self.texts("#list .row.new .name"), [])

    # --- outside text

    def test_outside_text_shows_as_text(self):
        items = [
            {**record(i + 1, "failed", t, error=t), "url": "https://x.example/" + t, "path": "/tmp/" + t}
            for i, t in enumerate(HOSTILE_TEXTS)
        ]
        items.append({**record(50, "done", HOSTILE_TEXTS[0]), "url": "javascript:alert(1)",
                      "path": '/tmp/"><img src=x onerror=alert(1)>'})
        items.append({**record(51, "progress", "x"), "url": HOSTILE_TEXTS[0]})
        self.open_page(downloads(items, dir=HOSTILE_TEXTS[0]))
        rows = self.rows()
        self.assertEqual([r["name"] for r in rows], HOSTILE_TEXTS + [HOSTILE_TEXTS[0], "x"])
        self.assertEqual([r["status"] for r in rows[:len(HOSTILE_TEXTS)]], HOSTILE_TEXTS)
        self.assertEqual([r["host"] for r in rows[-2:]], ["javascript:alert(1)", HOSTILE_TEXTS[0]])
        self.assertEqual(self.find("#list .name.open").get_attribute("title"), 'Mở /tmp/"><img src=x onerror=alert(1)>')
        self.assertEqual(self.text("#footer"),
                         f"Tệp được lưu vào {HOSTILE_TEXTS[0]}. Đổi nơi lưu trong Cài đặt › Tải xuống.")
        self.search("<img")
        self.assertEqual(len(self.rows()), 4)
        self.assert_no_markup()
        self.assertEqual(self.js("return document.querySelectorAll('main a, main [onerror]').length"), 0)

        # No folder, no footer.
        self.receive(downloads(items, dir=""))
        self.assertFalse(self.find("#footer").is_displayed())


if __name__ == "__main__":
    unittest.main()
