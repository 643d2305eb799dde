"""Hung and stopped tabs in the real browser.

A page whose script loops for ever, and a page whose web process is
stopped with SIGSTOP, are both found hung within seconds without anyone
touching them: the log names the tab, the popup layer's hung-page card
comes up over it and the task manager (orvel://localhost/tasks) marks its
row "Không phản hồi". The stopped process sent SIGCONT answers again and
its row recovers. "Dừng trang" in the task manager's card ends the page's
web process and puts the tab to sleep: the row shows "Đang ngủ", nothing
loads by itself, and "Đánh thức và chuyển tới thẻ này" brings the page
back. "Dừng trang rồi tải lại" ends the stopped
process and loads the page in a fresh one.

One session in profile mode: the driver's window is the task manager. The
hung pages open in private tabs by the task manager's own newTab command:
no driver drives those, so a page that never answers holds up no driver
command. /big fills a 300 MiB array, so that its web process is the one of
the browser's descendants above 400 MB."""

import json
import os
import re
import shutil
import signal
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import Browser, PageServer, click_fresh, page, wait_until, windows

# Every tab's line in the task manager, whether it heads its row or sits
# under the row of the process it shares.
TAB_LINES = """
return Array.from(document.querySelectorAll('#sec-tabs .line[data-tab]')).map((l) => ({
  tab: l.dataset.tab,
  title: l.querySelector('.title').textContent,
  chips: Array.from(l.querySelectorAll('.chip')).map((c) => c.textContent),
}));"""
from test_task_manager import BIG_RSS_KB, alive, descendants, rss_kb

# Loops once it has shown its title, so that the tab is named by it.
LOOP = page("Vòng lặp", "<p>vòng lặp</p>", "setTimeout(() => { for (;;) {} }, 1000);")
CALM = page("Vòng lặp", "<p>yên</p>")
BIG = page("Trang lớn", "<p id=done></p>",
           "window.big = new Uint8Array(300 * 1024 * 1024); window.big.fill(7);"
           "document.getElementById('done').textContent = 'xong';")
HUNG = re.compile(r"tab (\d+) không phản hồi")
# The watch asks every page every 2 s and calls it hung after 5 s without
# an answer; the tick runs twice a second. A page that begins to hang is
# therefore reported within 7.5 s, here with room for a loaded machine.
REPORTED_WITHIN = 10
POPUP_CLASS = "orvel-popup"


class HungTabs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        # No what's-new page beside the first tab.
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        no_store = {"Cache-Control": "no-store"}
        cls.server = PageServer({
            "/loop": (LOOP, "text/html; charset=utf-8", no_store),
            "/big": (BIG, "text/html; charset=utf-8", no_store),
        }).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.browser = Browser("--automation=profile:default", data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver
        cls.driver.get("orvel://localhost/tasks")
        cls.stopped = []
        cls.addClassCleanup(cls.continue_stopped)

    @classmethod
    def continue_stopped(cls):
        for pid in cls.stopped:
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass

    # --- the tests, in order

    def test_1_a_looping_page_is_noticed_stopped_and_reloaded(self):
        self.open_private("/loop")
        started = time.monotonic()
        tab = self.next_hung(0)
        self.assertLess(time.monotonic() - started, REPORTED_WITHIN + 1)
        # The notice: the hung-page card over the page, which is in front.
        wait_until(lambda: windows(classname=POPUP_CLASS), timeout=5, what="the hung-page card")
        self.wait_chips(tab, lambda chips: "Không phản hồi" in chips, "the row marked hung")

        self.bring_task_manager_forward()
        card = wait_until(lambda: self.alert_button("Dừng trang"), timeout=5, what="the hung tab's card")
        card.click()
        self.wait_chips(tab, lambda chips: "Đang ngủ" in chips and not {"Đã dừng", "Không phản hồi"} & set(chips),
                        "the row marked asleep")
        log = self.browser.log()
        self.assertIn(f"dừng tab {tab}: kết thúc tiến trình trang", log)
        self.assertIn(f"tiến trình trang của tab {tab} đã dừng", log)
        self.assertNotIn(f"tab {tab} hỏng", log)
        # Stopped stays asleep: nothing loads by itself, no card lingers.
        time.sleep(3)
        self.assertEqual(self.server.hits["/loop"], 1)
        self.assertIn("Đang ngủ", self.chips(tab))
        self.assertIsNone(self.alert_button("Dừng trang"))

        # Woken on request, the page comes back and answers.
        self.server.pages["/loop"] = CALM
        self.click_row_button(tab, "Đánh thức và chuyển tới thẻ này")
        wait_until(lambda: self.server.hits["/loop"] == 2, timeout=10, what="/loop loaded again")
        self.bring_task_manager_forward()
        self.wait_chips(tab, lambda chips: not {"Đang ngủ", "Đã dừng", "Không phản hồi"} & set(chips),
                        "the row back to normal")
        seen = len(HUNG.findall(self.browser.log()))
        time.sleep(REPORTED_WITHIN)
        self.assertEqual(len(HUNG.findall(self.browser.log())), seen)
        self.click_row_button(tab, "Đóng thẻ")
        wait_until(lambda: tab not in self.tab_ids(), timeout=5, what="the tab closed")

    def test_2_a_stopped_process_is_noticed_recovers_and_is_stopped_and_reloaded(self):
        hung_before = len(HUNG.findall(self.browser.log()))
        self.open_private("/big")
        pid = self.big_process()
        os.kill(pid, signal.SIGSTOP)
        self.stopped.append(pid)
        started = time.monotonic()
        tab = self.next_hung(hung_before)
        self.assertLess(time.monotonic() - started, REPORTED_WITHIN)
        wait_until(lambda: windows(classname=POPUP_CLASS), timeout=5, what="the hung-page card")
        self.wait_chips(tab, lambda chips: "Không phản hồi" in chips, "the row marked hung")

        # Going on, it answers again and its row recovers.
        os.kill(pid, signal.SIGCONT)
        wait_until(lambda: f"tab {tab} đã phản hồi trở lại" in self.browser.log(), timeout=5,
                   what="the tab answering again")
        self.wait_chips(tab, lambda chips: "Không phản hồi" not in chips, "the row back to normal")
        self.assertEqual(self.server.hits["/big"], 1)

        # Stopped again, it is stopped and loaded again from the task manager.
        os.kill(pid, signal.SIGSTOP)
        wait_until(lambda: len(HUNG.findall(self.browser.log())) > hung_before + 1, timeout=REPORTED_WITHIN,
                   what="the second hang in the log")
        self.wait_chips(tab, lambda chips: "Không phản hồi" in chips, "the row marked hung again")
        self.bring_task_manager_forward()
        self.click_row_button(tab, "Dừng trang rồi tải lại")
        wait_until(lambda: not alive(pid), timeout=10, what="the stopped process to end")
        wait_until(lambda: self.server.hits["/big"] == 2, timeout=10, what="/big loaded again")
        fresh = self.big_process()
        self.assertNotEqual(fresh, pid)
        self.wait_chips(tab, lambda chips: not {"Đã dừng", "Không phản hồi"} & set(chips), "the row back to normal")
        self.assertNotIn(f"tab {tab} hỏng", self.browser.log())

    # --- the browser and its pages

    def send(self, command):
        """A command from the task manager's page, as its buttons send them."""
        self.driver.execute_script("window.Orvel.send(arguments[0])", command)

    def open_private(self, path):
        before = self.server.hits[path]
        self.send({"cmd": "newTab", "url": self.server.url(path), "incognito": True})
        wait_until(lambda: self.server.hits[path] > before, timeout=10, what=f"{path} opened")

    def next_hung(self, seen):
        """The tab of the first hang the log reports after `seen` of them."""
        found = wait_until(lambda: (ids := HUNG.findall(self.browser.log())) and len(ids) > seen and ids,
                           timeout=REPORTED_WITHIN + 5, what="a hung tab in the log")
        return int(found[seen])

    def big_process(self, timeout=30):
        root = self.browser_pid()

        def find():
            big = [p for p in descendants(root) if alive(p) and rss_kb(p) > BIG_RSS_KB and self.is_web_process(p)]
            return big[0] if len(big) == 1 else None

        return wait_until(find, timeout=timeout, step=0.2, what="the web process above 400 MB")

    def browser_pid(self):
        with open(f"/proc/{self.browser._service.pid}/task/{self.browser._service.pid}/children") as f:
            pids = [int(p) for p in f.read().split()]
        self.assertEqual(len(pids), 1, pids)
        return pids[0]

    @staticmethod
    def is_web_process(pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                return f.read().startswith("WebKitWeb")
        except FileNotFoundError:
            return False

    def bring_task_manager_forward(self):
        own = next(r for r in self.driver.execute_script(TAB_LINES) if r["title"] == "Trình quản lý tác vụ")
        self.send({"cmd": "activateTab", "id": int(own["tab"])})
        wait_until(lambda: self.driver.execute_script("return document.visibilityState") == "visible", timeout=10,
                   what="the task manager in front")

    def tab_ids(self):
        return [int(r["tab"]) for r in self.driver.execute_script(TAB_LINES)]

    def chips(self, tab):
        line = next((r for r in self.driver.execute_script(TAB_LINES) if r["tab"] == str(tab)), None)
        return line["chips"] if line else None

    def wait_chips(self, tab, check, what):
        wait_until(lambda: (chips := self.chips(tab)) is not None and check(chips), timeout=5, what=what)

    def click_row_button(self, tab, title):
        # A row is drawn anew when its state changes, as when a hang is
        # reported again just before the click.
        click_fresh(lambda: self.driver.find_element(
            By.CSS_SELECTOR, f'#sec-tabs .line[data-tab="{tab}"] button[title="{title}"]'))

    def alert_button(self, text):
        for button in self.driver.find_elements(By.CSS_SELECTOR, "#alerts button"):
            if button.text == text:
                return button
        return None


if __name__ == "__main__":
    unittest.main()
