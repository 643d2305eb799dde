"""The task manager's figures in the real browser.

Each page's web process reports its id to the browser, which reads memory
(PSS) and processor time from /proc: the task manager's rows carry the pid,
memory and CPU of the live tab and of a pinned side app, the browser's own
process and the network process; the tiles total them; the pid of the tab's
row is the real web process of that page; and the row's stop button ("Kết
thúc tiến trình") ends that process, after which the tab shows as stopped
and is not loaded again by itself.

One session in profile mode: the driver reads the task manager. The engine
ends a WebDriver session when a page it drives crashes, so the page whose
process is ended opens in a private tab, which no driver drives. /big fills
a 300 MiB array, so that its web process is the one above 400 MB."""

import json
import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import Browser, PageServer, _children, page, wait_until
from test_task_manager import alive, descendants, rss_kb

MB = 1024 * 1024
BIG_RSS_KB = 400 * 1024
BIG = page("Trang lớn", "<p id=done></p>",
           "window.big = new Uint8Array(300 * 1024 * 1024); window.big.fill(7);"
           "document.getElementById('done').textContent = 'xong';")
APP = page("Trò chuyện", "<p>tin nhắn</p>")
OWN_STOP = "Dừng trang (kết thúc tiến trình của trang)"

# The page's last tasks message and what its rows and tiles show.
HOOK = "window.__tasks = null; window.Orvel.on('tasks', (m) => { window.__tasks = m; });"
SHOWN = """
const rows = Array.from(document.querySelectorAll('.task')).map((r) => ({
  key: r.dataset.key,
  group: r.closest('.group').dataset.group,
  title: r.querySelector('.main .title').textContent,
  chips: Array.from(r.querySelectorAll('.main .chip')).map((c) => c.textContent),
  memory: r.querySelector('.main .mem .fig').textContent,
  cpu: r.querySelector('.main .cpu').textContent,
  pid: r.querySelector('.main .pid').textContent,
}));
const tile = (name) => {
  const t = document.querySelector('[data-tile="' + name + '"]');
  return [t.querySelector('.tile-value').textContent, t.querySelector('.tile-sub').textContent];
};
return {message: window.__tasks, rows: rows,
        tiles: {memory: tile('memory'), cpu: tile('cpu'), processes: tile('processes')}};"""


def memory_text(total):
    """The tiles' memory figure, as the page writes it in Vietnamese."""
    mb = total / MB
    if mb < 1024:
        return f"{max(1, int(mb)):,} MB".replace(",", ".")
    return f"{mb / 1024:.2f} GB".replace(".", ",")


def stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        text = f.read()
    after = text.rsplit(")", 1)[1].split()
    return text[text.index("(") + 1:text.rindex(")")], int(after[1])


class TaskFigures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        big = (BIG, "text/html; charset=utf-8", {"Cache-Control": "no-store"})
        cls.server = PageServer({"/big": big, "/app": APP}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        # No what's-new page beside the first tab; one pinned app.
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0",
                       "sideApps": [{"id": "chat", "name": "Trò chuyện", "url": cls.server.url("/app")}]}, f)
        cls.browser = Browser("--automation=profile:default", data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver

    def send(self, command):
        self.driver.execute_script("window.Orvel.send(arguments[0])", command)

    def shown(self):
        return self.driver.execute_script(SHOWN)

    def browser_pid(self):
        [pid] = _children(self.browser._service.pid)
        return pid

    def big_process(self):
        def find():
            big = [p for p in descendants(self.browser_pid()) if rss_kb(p) > BIG_RSS_KB]
            return big[0] if len(big) == 1 else None
        return wait_until(find, timeout=30, step=0.2, what="the web process above 400 MB")

    def test_rows_totals_and_ending_a_page_process(self):
        driver = self.driver
        driver.get("orvel://localhost/tasks")
        driver.execute_script(HOOK)
        message = wait_until(lambda: driver.execute_script("return window.__tasks"), timeout=10,
                             what="a tasks message")
        [tasks_tab] = [t["id"] for t in message["tabs"] if t["internal"]]
        self.send({"cmd": "newTab", "url": self.server.url("/big"), "incognito": True})
        self.send({"cmd": "sidePanel", "action": "open", "app": "chat"})
        wait_until(lambda: self.server.hits["/app"] >= 1, timeout=20, what="the side app loaded")
        big = self.big_process()
        # The task manager back in front, where it asks for figures.
        self.send({"cmd": "activateTab", "id": tasks_tab})
        browser = self.browser_pid()

        def ready():
            s = self.shown()
            titles = {r["title"] for r in s["rows"]}
            m = s["message"]
            return (m and m["measured"] and m["totals"]["cpu"] is not None and "Trang lớn" in titles
                    and "Thanh bên: Trò chuyện" in titles and s)

        s = wait_until(ready, timeout=30, step=0.3, what="rows with figures for the tab and the side app")
        m = s["message"]
        rows = {r["title"]: r for r in s["rows"]}
        sent = {r["key"]: r for r in m["rows"]}

        # Every row that stands for a process shows its figures; the live
        # tab's and the side app's come from their own web processes.
        for title, group in [("Trang lớn", "tabs"), ("Trình quản lý tác vụ", "tabs"),
                             ("Thanh bên: Trò chuyện", "browser"), ("Orvel", "browser"),
                             ("Dịch vụ nền 1", "browser")]:
            with self.subTest(row=title):
                row = rows[title]
                self.assertEqual(row["group"], group)
                self.assertTrue(row["key"].startswith("p"), row)
                pid = int(row["pid"])
                self.assertEqual(pid, sent[row["key"]]["pid"])
                self.assertGreater(sent[row["key"]]["memory"], 0)
                self.assertNotIn(row["memory"], ("—", "không có"))
                self.assertNotEqual(row["cpu"], "—")
                comm, parent = stat(pid)
                if title == "Orvel":
                    self.assertEqual(pid, browser)
                else:
                    self.assertEqual(parent, browser)
                    self.assertEqual(comm, "WebKitNetworkPr" if title.startswith("Dịch vụ") else "WebKitWebProces")
        self.assertEqual(int(rows["Trang lớn"]["pid"]), big)
        self.assertGreater(sent[rows["Trang lớn"]["key"]]["memory"], 300 * MB)
        self.assertEqual(rows["Thanh bên: Trò chuyện"]["title"], "Thanh bên: Trò chuyện")
        # The rows of the browser's own views are one "Giao diện Orvel" row
        # per process, never tabs.
        self.assertNotIn("Trang phụ", [r["title"] for r in s["rows"] if r["group"] == "browser"][:1])

        # The tiles total every process of the message.
        processes = [r for r in m["rows"] if r["pid"] > 0]
        self.assertEqual(m["totals"]["processes"], len(processes))
        self.assertEqual(m["totals"]["memory"], sum(r["memory"] for r in processes))
        self.assertAlmostEqual(m["totals"]["cpu"], min(100, sum(r["cpu"] or 0 for r in processes)), places=3)
        self.assertEqual(s["tiles"]["memory"], [memory_text(m["totals"]["memory"]), "Orvel cùng mọi thẻ đang mở"])
        self.assertEqual(s["tiles"]["cpu"][1], "trên toàn bộ CPU của máy")
        self.assertEqual(s["tiles"]["processes"][0], str(len(processes)))

        # The tab's stop button ends that very process; the tab shows as
        # stopped and is not loaded again by itself.
        key = rows["Trang lớn"]["key"]
        driver.find_element(By.CSS_SELECTOR, f'.task[data-key="{key}"] .main button[title="{OWN_STOP}"]').click()
        wait_until(lambda: not alive(big), timeout=10, what="the page's process to end")
        stopped = wait_until(lambda: next((r for r in self.shown()["rows"] if "Đã dừng" in r["chips"]), None),
                             timeout=10, what="the tab shown as stopped")
        self.assertTrue(stopped["key"].startswith("t"), stopped)
        self.assertEqual(stopped["memory"], "—")
        tab = int(stopped["key"][1:])
        log = self.browser.log()
        self.assertIn(f"đã dừng tiến trình trang {big} (tab: [{tab}])", log)
        self.assertIn(f"tiến trình trang của tab {tab} đã dừng", log)
        time.sleep(3)
        self.assertEqual(self.server.hits["/big"], 1)
        self.assertTrue(alive(browser))
        self.assertIn("Đã dừng", next(r for r in self.shown()["rows"] if r["key"] == stopped["key"])["chips"])


if __name__ == "__main__":
    unittest.main()
