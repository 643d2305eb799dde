"""Downloads in the real browser: files that pages hand over land in
~/Downloads under safe, free names with the bytes the server sent; the
toolbar's downloads popup opens by itself and follows them; failures read
"Lỗi mạng"; "Huỷ" really stops a transfer; two transfers of one address
each complete their own record; a tab closed mid-download still gets its
file.

One browser session on a fresh data folder and home; each download begins
as the user begins one from another program, with a second launch
`orvel URL` that hands the address to the running browser."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from download_server import KB, MB, DownloadServer, pattern
from selenium.webdriver.common.by import By

from orvel_ui import POPUP_URL, Browser, binary, click_fresh, offline, wait_until, windows

POPUP_CLASS = "orvel-popup"
FILE_BIN = pattern(2621440, seed=1)
SAME_SLOW = pattern(1 * MB, seed=2)
SAME_FAST = pattern(64 * KB, seed=3)
SLOW = pattern(10 * MB, seed=4)
CLOSED = pattern(2 * MB, seed=5)
LONG_NAME = "ệ" * 150 + ".txt"


# The first answer of /same stops halfway until the second is done, so a
# busy machine cannot let it finish first.
SAME_GATE = threading.Event()


def same(index):
    """The first answer of /same is slow, the second quick, with other bytes."""
    return ("same.bin", SAME_SLOW, 2, SAME_GATE) if index == 1 else ("same.bin", SAME_FAST, 0)


class Downloads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="orvel-home-")
        cls.addClassCleanup(shutil.rmtree, cls.home, True)
        cls.folder = os.path.join(cls.home, "Downloads")
        cls.server = DownloadServer({
            "/file.bin": ("12:30 báo cáo.bin", FILE_BIN, 3),
            "/slow": ("slow.bin", SLOW, 40),
            "/same": same,
            "/con": ("CON.txt", b"con", 0),
            "/long": (LONG_NAME, b"long", 0),
            "/a": ("a.bin", b"new", 0),
            "/closed": ("closed.bin", CLOSED, 5),
        }).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        env = {"HOME": cls.home, "XDG_CONFIG_HOME": os.path.join(cls.home, ".config")}
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        # Links from other programs open as tabs, not small windows; no
        # what's-new page beside the first tab.
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"smallWindowLinks": False, "lastRunVersion": "999.0.0"}, f)
        cls.browser = Browser("--automation", env=env, data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.env = offline(dict(os.environ, **env, ORVEL_DATA_DIR=cls.browser.data_dir))
        cls.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(cls.browser.data_dir, "no-bus")
        driver = cls.driver = cls.browser.driver
        cls.chrome = driver.current_window_handle
        cls.popup_page = next(h for h in driver.window_handles if cls.url_of(h) == POPUP_URL)
        driver.switch_to.window(cls.chrome)

    @classmethod
    def url_of(cls, handle):
        cls.driver.switch_to.window(handle)
        return cls.driver.current_url

    # --- the browser

    def launch(self, path):
        """`orvel URL` from another program: the running browser opens it."""
        done = subprocess.run([binary(), self.server.url(path)], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(done.returncode, 0)

    def chrome_js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def tab_count(self):
        return self.chrome_js("return document.querySelectorAll('#tabsH .tab').length")

    def popup_js(self, script, *args):
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(script, *args)
        finally:
            self.driver.switch_to.window(self.chrome)

    def downloads_popup_shown(self):
        return bool(windows(classname=POPUP_CLASS)) and self.popup_js(
            "return !!document.querySelector('#root .dl-head')")

    def open_downloads_popup(self):
        """Shown, or asked for once more. The message toggles the popup, so it
        goes only when the shell holds no downloads popup: a window search that
        misses the popup on a loaded machine must not close it."""
        if self.downloads_popup_shown():
            return True
        if self.chrome_js("return shell.popup") != "downloads":
            self.chrome_js("window.__orvelReceive({type: 'openDownloads'})")
        return False

    def items(self):
        """The downloads popup's rows, {name: status}; opened when it is not."""
        wait_until(self.open_downloads_popup, timeout=20, step=0.5, what="the downloads popup")
        return dict(self.popup_js("return Array.from(document.querySelectorAll('#root .dl-item')).map(e =>"
                                  " [e.querySelector('.dl-name').textContent,"
                                  "  e.querySelector('.dl-status').textContent])"))

    def status(self, name):
        return self.items().get(name)

    def wait_status(self, name, check, timeout=60, what=None):
        return wait_until(lambda: (s := self.status(name)) is not None and check(s) and s, timeout=timeout,
                          step=0.2, what=what or f"the status of {name}")

    def saved(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def leftovers(self, name):
        """What of a download is on disk: its file and the engine's."""
        return [n for n in (name, name + ".wkdownload") if os.path.exists(os.path.join(self.folder, n))]

    # --- the cases

    def test_a_file_lands_under_a_safe_name_and_the_popup_follows_it(self):
        tabs = self.tab_count()
        self.launch("/file.bin")
        name = "12_30 báo cáo.bin"
        # The popup opens by itself and shows the bytes coming in.
        wait_until(self.downloads_popup_shown, timeout=60, what="the popup to open by itself")
        seen = []
        while True:
            status = self.status(name)
            if status and status not in seen:
                seen.append(status)
            if status and status.endswith("· Xong"):
                break
            self.assertLess(len(seen), 200)
            time.sleep(0.1)
        progress = [s for s in seen[:-1] if "Xong" not in s]
        self.assertGreaterEqual(len(progress), 2, seen)
        self.assertEqual(self.saved(name), FILE_BIN)
        self.assertEqual(self.leftovers(name + ".wkdownload"), [])
        # The tab opened only for the download has gone.
        wait_until(lambda: self.tab_count() == tabs, timeout=20, what="the download's tab to close")

    def test_failures_read_network_error_and_leave_nothing(self):
        self.launch("/404")
        self.launch("/drop")
        for name in ("missing.bin", "drop.bin"):
            self.wait_status(name, lambda s: s == "Lỗi mạng")
            self.assertEqual(self.leftovers(name), [])

    def test_cancel_stops_the_transfer_and_leaves_nothing(self):
        self.launch("/slow")
        wait_until(lambda: (t := self.server.transfer("/slow")) and t.sent >= MB, timeout=60, what="1 MiB sent")
        self.assertTrue(self.status("slow.bin"))
        self.driver.switch_to.window(self.popup_page)
        # The popup redraws its rows as bytes come in: a button found just
        # before a redraw is gone by the click, or even before the driver
        # holds it, and is looked up again.
        clicked = time.monotonic()
        click_fresh(lambda: self.driver.find_element(
            By.XPATH, "//div[contains(@class,'dl-item')][.//div[@class='dl-name' and text()='slow.bin']]"
                      "//button[normalize-space()='Huỷ']"))
        self.driver.switch_to.window(self.chrome)
        self.wait_status("slow.bin", lambda s: s == "Đã huỷ", timeout=15)
        transfer = self.server.transfer("/slow")
        wait_until(lambda: transfer.closed_at, timeout=15, what="the server to see the close")
        # Well before the 40 s the whole body takes, with room for a busy machine.
        self.assertLess(transfer.closed_at - clicked, 5.0)
        self.assertFalse(transfer.finished)
        time.sleep(10)
        self.assertEqual(self.status("slow.bin"), "Đã huỷ")
        self.assertEqual(self.leftovers("slow.bin"), [])

    def test_two_transfers_of_one_address_each_complete_their_own(self):
        self.launch("/same")
        wait_until(lambda: self.server.transfer("/same"), timeout=60, what="the first transfer")
        # The first has its name before the second asks for one.
        self.wait_status("same.bin", lambda s: True)
        self.launch("/same")
        # The second, quick one is done while the first still runs.
        self.wait_status("same (1).bin", lambda s: s.endswith("· Xong"))
        self.assertFalse(self.status("same.bin").endswith("· Xong"))
        self.assertFalse(self.server.transfer("/same").finished)
        SAME_GATE.set()
        self.wait_status("same.bin", lambda s: s.endswith("· Xong"))
        self.assertEqual(self.saved("same.bin"), SAME_SLOW)
        self.assertEqual(self.saved("same (1).bin"), SAME_FAST)

    def test_names_from_servers_are_made_safe_short_and_free(self):
        os.makedirs(self.folder, exist_ok=True)
        taken = ["a.bin"] + [f"a ({n}).bin" for n in range(1, 1000)]
        for name in taken:
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(name.encode())
        before = set(os.listdir(self.folder))
        for path in ("/con", "/long", "/a"):
            self.launch(path)
        wait_until(lambda: len(set(os.listdir(self.folder)) - before) >= 3, timeout=60, what="three new files")
        time.sleep(1)
        new = sorted(set(os.listdir(self.folder)) - before)
        self.assertIn("_CON.txt", new)
        long = [n for n in new if n.startswith("ệ")]
        self.assertEqual(len(long), 1, new)
        self.assertTrue(long[0].endswith(".txt"))
        self.assertLessEqual(len(long[0].encode()), 200)
        random = [n for n in new if n.startswith("a (")]
        self.assertEqual(len(random), 1, new)
        self.assertRegex(random[0], r"^a \([0-9a-f]{8}\)\.bin$")
        self.assertEqual(self.saved(random[0]), b"new")
        for name in taken:
            self.assertEqual(self.saved(name), name.encode())

    def test_a_tab_closed_mid_download_still_gets_its_file(self):
        self.launch("/a-page-first")  # a page the tab keeps
        wait_until(lambda: self.server.transfer("/a-page-first"), timeout=60, what="the page")
        time.sleep(1)
        tabs = self.tab_count()
        self.chrome_js("window.ipc.postMessage(JSON.stringify(arguments[0]))",
                       {"cmd": "navigate", "input": self.server.url("/closed")})
        wait_until(lambda: (t := self.server.transfer("/closed")) and t.sent >= 256 * KB, timeout=60,
                   what="the download to run")
        self.assertEqual(self.tab_count(), tabs)
        active = self.chrome_js("return Number(document.querySelector('#tabsH .tab.active').dataset.id)")
        self.chrome_js("window.ipc.postMessage(JSON.stringify(arguments[0]))", {"cmd": "closeTab", "id": active})
        wait_until(lambda: self.tab_count() == tabs - 1, timeout=20, what="the tab to close")
        self.wait_status("closed.bin", lambda s: s.endswith("· Xong"))
        self.assertEqual(self.saved("closed.bin"), CLOSED)


if __name__ == "__main__":
    unittest.main()
