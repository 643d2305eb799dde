"""Crashed tabs and the task manager in the real browser.

A page whose web process is killed loads again by itself, twice within a
minute; the third crash of the minute leaves it crashed. The task manager
(orvel://localhost/tasks) lists one row per tab, shows a page's hostile
title as text, marks the crashed tab "Đã dừng" and reloads it when the
user switches to it; "Đóng thẻ" takes a row away; and no pid a page sends
with taskEndProcess is ever signalled unless it is a page's web process
(test_task_figures ends one). The browser's own page in a tab loads again
by itself too when its web process is killed. A tab stopped from the task
manager sleeps without its page's process and wakes from its row.

One session in profile mode for the file: the driver's first window is the
active tab, the task manager; a later one, a new tab with the hostile
title. The engine ends a WebDriver session when a page it drives crashes,
so the page /big opens in a private tab, which no driver drives, by the
task manager's own newTab command. /big fills a 300 MiB array, so that its
web process is the one of the browser's descendants above 400 MB."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import HOSTILE, Browser, PageServer, _children, click_fresh, page, wait_until

BIG_RSS_KB = 400 * 1024
BIG = page("Trang lớn", "<p id=done></p>",
           "window.big = new Uint8Array(300 * 1024 * 1024); window.big.fill(7);"
           "document.getElementById('done').textContent = 'xong';")
EVIL_TITLE = HOSTILE[0]
ENDED = re.compile(r"tiến trình trang của tab (\d+) đã dừng")

ROWS = """
return Array.from(document.querySelectorAll('#sec-tabs .task')).map((r) => ({
  key: r.dataset.key,
  tab: (r.querySelector('.main[data-tab]') || {dataset: {}}).dataset.tab,
  title: r.querySelector('.main .title').textContent,
  chips: Array.from(r.querySelectorAll('.main .chip')).map((c) => c.textContent),
  markup: r.querySelectorAll('.main .title *').length,
}));"""

# Every tab's line, with the process the browser measured for it.
LINES = """
return Array.from(document.querySelectorAll('#sec-tabs .line[data-tab]')).map((l) => ({
  tab: l.dataset.tab,
  title: l.querySelector('.title').textContent,
  chips: Array.from(l.querySelectorAll('.chip')).map((c) => c.textContent),
  pid: l.querySelector('.pid').textContent.trim().replace(/\\D/g, ''),
}));"""
# The row of one tab (arguments[0]), as the user reads it.
ROW_TEXTS = """
const main = document.querySelector(`#sec-tabs .task .main[data-tab="${arguments[0]}"]`);
if (!main) return null;
return {
  key: main.closest('.task').dataset.key,
  detail: (main.querySelector('.detail') || {}).textContent,
  chips: Array.from(main.querySelectorAll('.chip')).map((c) => c.textContent),
  buttons: Array.from(main.querySelectorAll('button')).map((b) => b.title),
};"""
ABOUT_TITLE = "Giới thiệu Orvel Browser"
TASKS_TITLE = "Trình quản lý tác vụ"


def _proc_stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        after = f.read().rsplit(")", 1)[1].split()
    return int(after[1])  # the parent


def descendants(root):
    """Every process below `root`, found by walking /proc."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                parents[int(name)] = _proc_stat(int(name))
            except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child, parent in parents.items():
            if parent == pid:
                found.append(child)
                todo.append(child)
    return found


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return 0


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class TaskManager(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        # No what's-new page beside the first tab.
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        # Never from a cache: each load of /big is a request.
        big = (BIG, "text/html; charset=utf-8", {"Cache-Control": "no-store"})
        cls.server = PageServer({"/big": big, "/evil": page(EVIL_TITLE)}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.browser = Browser("--automation=profile:default", data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver
        cls.big_tab = None
        cls.tasks_window = None
        cls.killed = set()

    # --- the browser's processes

    def browser_pid(self):
        pids = _children(self.browser._service.pid)
        self.assertEqual(len(pids), 1, pids)
        return pids[0]

    def big_process(self, timeout=30):
        """The web process of /big once its array is filled; never one
        killed before, which may still be on its way out."""
        root = self.browser_pid()

        def find():
            big = [p for p in descendants(root) if p not in self.killed and self.comm(p).startswith("WebKitWeb")
                   and rss_kb(p) > BIG_RSS_KB]
            return big[0] if len(big) == 1 else None

        return wait_until(find, timeout=timeout, step=0.2, what="the web process above 400 MB")

    @staticmethod
    def comm(pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                return f.read().strip()
        except FileNotFoundError:
            return ""

    def kill_big(self):
        """Kills /big's web process; the tab id the browser logs for it."""
        pid = self.big_process()
        seen = len(ENDED.findall(self.browser.log()))
        os.kill(pid, signal.SIGKILL)
        self.killed.add(pid)
        ids = wait_until(lambda: (found := ENDED.findall(self.browser.log())) and len(found) > seen and found,
                         timeout=10, what="the crash in the log")
        return int(ids[-1])

    # --- the tests, in order

    def test_1_a_killed_page_reloads_twice_then_stays_crashed(self):
        driver = self.driver
        driver.get("orvel://localhost/tasks")
        self.__class__.tasks_window = driver.current_window_handle
        driver.switch_to.new_window("window")
        driver.get(self.server.url("/evil"))
        driver.switch_to.window(self.tasks_window)
        self.send({"cmd": "newTab", "url": self.server.url("/big"), "incognito": True})
        wait_until(lambda: self.server.hits["/big"] == 1, timeout=10, what="/big opened")
        started = time.monotonic()

        for expected in (2, 3):
            tab = self.kill_big()
            if self.big_tab is not None:
                self.assertEqual(tab, self.big_tab)
            self.__class__.big_tab = tab
            wait_until(lambda: self.server.hits["/big"] >= expected, timeout=3, what="/big requested again")

        self.kill_big()
        time.sleep(10)
        self.assertEqual(self.server.hits["/big"], 3)
        self.assertLess(time.monotonic() - started, 60)
        self.assertIn(f"tab {self.big_tab} hỏng 3 lần trong một phút: không tự tải lại nữa", self.browser.log())

    def test_2_the_task_manager_lists_switches_closes_and_refuses_other_pids(self):
        driver = self.driver
        self.assertIsNotNone(self.big_tab, "the crash test runs first")
        driver.switch_to.window(self.tasks_window)
        self.assertEqual(driver.title, "Trình quản lý tác vụ")

        big = str(self.big_tab)

        def listed():
            rows = driver.execute_script(ROWS)
            titles = {r["title"] for r in rows}
            tabs = {r["tab"] for r in rows}
            return len(rows) == 3 and {EVIL_TITLE, "Trình quản lý tác vụ"} <= titles and big in tabs and rows

        rows = wait_until(listed, timeout=20, what="a row per tab, with the pages' titles")
        by_title = {r["title"]: r for r in rows}
        # The task manager comes to the front, as the user would bring it.
        self.click_button(by_title["Trình quản lý tác vụ"]["key"], "Chuyển tới thẻ này")
        wait_until(lambda: driver.execute_script("return document.visibilityState") == "visible", timeout=10,
                   what="the task manager in front")
        rows = wait_until(lambda: (r := driver.execute_script(ROWS)) and "Đang xem" in {
            c for row in r if row["title"] == "Trình quản lý tác vụ" for c in row["chips"]} and r, timeout=10,
            what="the task manager marked as the tab in view")
        by_title = {r["title"]: r for r in rows}
        # The hostile title is text, in a row of its own.
        self.assertEqual(by_title[EVIL_TITLE]["markup"], 0)
        self.assertIsNone(driver.execute_script("return window.__pwned"))
        # The crashed page keeps the name it told before its process ended.
        # On a loaded machine the kill can come before the reloaded page
        # has told its name, and the row is then named by its host.
        crashed = next(r for r in rows if r["tab"] == big)
        self.assertIn(crashed["title"], ("Trang lớn", "127.0.0.1"))
        self.assertIn("Đã dừng", crashed["chips"])
        self.assertIn("Ẩn danh", crashed["chips"])

        # "Đóng thẻ" takes the row away within 2.5 s.
        evil_key = by_title[EVIL_TITLE]["key"]
        self.click_button(evil_key, "Đóng thẻ")
        wait_until(lambda: evil_key not in [r["key"] for r in driver.execute_script(ROWS)], timeout=2.5,
                   what="the closed tab's row to go")

        # Switching to the crashed tab loads its page again.
        self.click_button(crashed["key"], "Chuyển tới thẻ này")
        wait_until(lambda: self.server.hits["/big"] >= 4, timeout=10, what="/big loaded again")
        big = self.big_process()

        # No pid a page names is signalled unless it is the web process of
        # a page: not a process of the test's own, the browser or init.
        sleeper = subprocess.Popen(["sleep", "60"])
        self.addCleanup(sleeper.wait)
        self.addCleanup(sleeper.kill)
        browser = self.browser_pid()
        pids = [sleeper.pid, browser, 1]
        for pid in pids:
            seen = self.browser.log().count(self.refused(pid))
            self.send({"cmd": "taskEndProcess", "pid": pid})
            wait_until(lambda: self.browser.log().count(self.refused(pid)) > seen, timeout=10,
                       what=f"the refusal for {pid}")
        time.sleep(1)
        for pid in pids:
            self.assertTrue(alive(pid), pid)
        self.assertIsNone(sleeper.poll())
        self.assertEqual(self.big_process(timeout=2), big)

    def test_3_the_browsers_own_page_loads_again_after_its_process_dies(self):
        # In front, the page loads again by itself; behind, it shows as
        # stopped until it is brought forward. The task manager measures
        # only in front, so the page's process is read from there.
        driver = self.driver
        driver.switch_to.window(self.tasks_window)
        tasks = self.own_line(TASKS_TITLE, lambda line: True)["tab"]
        self.send({"cmd": "newTab", "url": "orvel://localhost/about", "incognito": True})
        self.wait_hidden()
        self.bring_forward(tasks)
        first = wait_until(lambda: self.own_line(ABOUT_TITLE, lambda line: int(line["pid"] or 0) > 0),
                           timeout=20, what="the about page's process")
        about, pid = first["tab"], int(first["pid"])
        self.send({"cmd": "activateTab", "id": int(about)})
        self.wait_hidden()
        self.kill_own_page(pid, about)
        time.sleep(3)
        self.bring_forward(tasks)
        pid = self.about_loaded_again(about, pid)

        self.kill_own_page(pid, about)
        wait_until(lambda: "Đã dừng" in self.tab_line(about)["chips"], timeout=10,
                   what="the about page shown as stopped")
        time.sleep(3)
        self.assertIn("Đã dừng", self.tab_line(about)["chips"])
        self.send({"cmd": "activateTab", "id": int(about)})
        self.wait_hidden()
        time.sleep(3)
        self.bring_forward(tasks)
        self.about_loaded_again(about, pid)
        self.assertNotIn(f"tab {about}: trang web định mở trang nội bộ", self.browser.log())

    def test_4_a_stopped_tab_sleeps_without_its_process_and_wakes_from_its_row(self):
        driver = self.driver
        self.assertIsNotNone(self.big_tab, "the crash test runs first")
        driver.switch_to.window(self.tasks_window)
        self.bring_forward(self.tasks_tab())
        big = str(self.big_tab)
        pid = self.big_process()
        hits = self.server.hits["/big"]

        self.send({"cmd": "stopTab", "id": self.big_tab})
        row = wait_until(lambda: (r := self.row_texts(big)) and "Đang ngủ" in r["chips"] and r, timeout=10,
                         what="the stopped tab's row shown asleep")
        self.assertEqual(row["detail"], "Đang ngủ — không dùng bộ nhớ")
        self.assertNotIn("Đã dừng", row["chips"])
        self.assertIn("Đánh thức và chuyển tới thẻ này", row["buttons"])
        self.assertNotIn("Tải lại", row["buttons"])
        self.assertIn(f"dừng tab {big}: kết thúc tiến trình trang", self.browser.log())
        # It costs no memory: its page's process is gone.
        wait_until(lambda: not alive(pid), timeout=10, what="the stopped page's process to end")
        self.killed.add(pid)
        time.sleep(1)
        self.assertEqual(self.server.hits["/big"], hits)
        self.assertIn("Đang ngủ", self.row_texts(big)["chips"])

        # Woken from its row like any sleeping tab: its page loads again.
        self.click_button(row["key"], "Đánh thức và chuyển tới thẻ này")
        wait_until(lambda: self.server.hits["/big"] == hits + 1, timeout=10, what="/big loaded again")
        self.big_process()
        self.bring_forward(self.tasks_tab())
        row = wait_until(lambda: (r := self.row_texts(big)) and "Đang ngủ" not in r["chips"] and r, timeout=10,
                         what="the woken tab's row")
        self.assertNotIn("Đã dừng", row["chips"])

    def tasks_tab(self):
        return self.own_line(TASKS_TITLE, lambda line: True)["tab"]

    def row_texts(self, tab):
        """The row of `tab` as the page shows it: its key, detail, chips and
        the titles of its buttons."""
        return self.driver.execute_script(ROW_TEXTS, tab)

    def kill_own_page(self, pid, tab):
        seen = len(ENDED.findall(self.browser.log()))
        os.kill(pid, signal.SIGKILL)
        self.killed.add(pid)
        ended = wait_until(lambda: (found := ENDED.findall(self.browser.log())) and len(found) > seen and found,
                           timeout=10, what="the crash in the log")
        self.assertEqual(ended[-1], tab)

    def about_loaded_again(self, tab, killed):
        """The about page's process once it is back in a fresh one, titled
        by its page again and no longer marked stopped."""
        line = wait_until(lambda: self.own_line(ABOUT_TITLE, lambda line: line["tab"] == tab and "Đã dừng" not in line[
            "chips"] and int(line["pid"] or 0) not in (0, killed)), timeout=20, what="the about page loaded again")
        return int(line["pid"])

    def wait_hidden(self):
        wait_until(lambda: self.driver.execute_script("return document.visibilityState") == "hidden", timeout=10,
                   what="another tab in front of the task manager")

    # --- the page

    def bring_forward(self, tab):
        self.send({"cmd": "activateTab", "id": int(tab)})
        wait_until(lambda: self.driver.execute_script("return document.visibilityState") == "visible", timeout=10,
                   what="the task manager in front")

    def tab_line(self, tab):
        return next(line for line in self.driver.execute_script(LINES) if line["tab"] == tab)

    def own_line(self, title, check):
        """The tab line titled `title` once `check` holds for it."""
        lines = self.driver.execute_script(LINES)
        return next((line for line in lines if line["title"] == title and check(line)), None)

    def send(self, command):
        """A command from the task manager's page, as its buttons send them."""
        self.driver.execute_script("window.Orvel.send(arguments[0])", command)

    def click_button(self, key, title):
        # A row is drawn anew when its state changes, which may come
        # between the lookup and the click.
        click_fresh(lambda: self.driver.find_element(
            By.CSS_SELECTOR, f'.task[data-key="{key}"] .main button[title="{title}"]'))

    @staticmethod
    def refused(pid):
        return f"từ chối dừng tiến trình {pid}: không phải tiến trình trang đang chạy"


if __name__ == "__main__":
    unittest.main()
