"""Quitting while a file downloads asks first: "Không" keeps the browser
and the transfer running, "Có" ends it with status 0, and the next start
shows the cut-off download as such.

The browser runs as the user starts it, without the driver, so that its
exit status is its own; the question is answered with real keys."""

import os
import shutil
import subprocess
import tempfile
import threading
import unittest

from download_server import KB, MB, DownloadServer, pattern
from orvel_ui import Browser, ask_to_quit, binary, browser_log, browser_window, focus, key, offline, wait_until, xdotool

QUESTION = "Đang tải tệp — Orvel Browser"
FIRST = pattern(3 * MB, seed=6)
SECOND = pattern(10 * MB, seed=7)


class QuitWhileDownloading(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.home = tempfile.mkdtemp(prefix="orvel-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.folder = os.path.join(self.home, "Downloads")
        self.extra_env = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config")}
        self.env = offline(dict(os.environ, **self.extra_env, ORVEL_DATA_DIR=self.data_dir))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.data_dir, "no-bus")
        # Each transfer waits halfway until the test lets it go on, so that it
        # still runs however long the question takes to come.
        self.first_gate = threading.Event()
        self.server = DownloadServer({"/first": ("first.bin", FIRST, 2, self.first_gate),
                                      "/second": ("second.bin", SECOND, 4, threading.Event())}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def log(self):
        return browser_log(self.data_dir)

    def download(self, path):
        """Begins a download with `orvel URL`, and waits until it runs and
        the browser knows of it."""
        started = self.log().count("bắt đầu tải một tệp")
        done = subprocess.run([binary(), self.server.url(path)], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(done.returncode, 0)
        wait_until(lambda: (t := self.server.transfer(path)) and t.sent >= 256 * KB, timeout=60,
                   what=f"{path} to run")
        wait_until(lambda: self.log().count("bắt đầu tải một tệp") > started, timeout=60,
                   what=f"the browser to begin {path}")

    def ask_to_quit(self, window):
        try:
            return ask_to_quit(window, QUESTION, self.log)
        except AssertionError as e:
            self.fail(str(e))

    def test_no_keeps_the_transfer_and_yes_quits(self):
        browser = subprocess.Popen([binary()], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: browser.poll() is None and browser.kill())
        try:
            window = browser_window(timeout=60)
        except AssertionError as e:
            self.fail(f"{e}; the browser's exit status {browser.poll()}, its log:\n{self.log()[-3000:]}")
        wait_until(lambda: os.path.exists(os.path.join(self.data_dir, "run-state.json")), timeout=30,
                   what="the run state")

        self.download("/first")
        key(self.ask_to_quit(window), "Escape")  # "Không"
        wait_until(lambda: "thoát khi đang tải 1 tệp: ở lại" in self.log(), timeout=40, what="the answer")
        self.assertIsNone(browser.poll())
        self.first_gate.set()
        wait_until(lambda: self.server.transfer("/first").finished, timeout=60, what="the first file")
        path = os.path.join(self.folder, "first.bin")
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == len(FIRST), timeout=30,
                   what="the first file on disk")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), FIRST)

        self.download("/second")
        question = self.ask_to_quit(window)
        focus(question)
        xdotool("key", "--clearmodifiers", "Tab", "Return")  # from "Không" to "Có"
        try:
            self.assertEqual(browser.wait(timeout=90), 0, self.log()[-4000:])
        except subprocess.TimeoutExpired:
            self.fail("the browser still runs after the question was answered\n" + self.log()[-4000:])
        self.assertIn("thoát khi đang tải 1 tệp: đồng ý", self.log())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "second.bin.wkdownload")))

        # The next start shows the download cut off, on the downloads page.
        with Browser("--automation=profile:default", data_dir=self.data_dir, env=self.extra_env) as again:
            driver = again.driver
            driver.get("orvel://localhost/downloads")
            rows = wait_until(lambda: driver.execute_script(
                "return Array.from(document.querySelectorAll('#list .row')).map(r =>"
                " [r.querySelector('.name').textContent, r.querySelector('.status').textContent])"),
                timeout=30, what="the downloads page's rows")
            self.assertIn(["second.bin", "Orvel đã đóng khi đang tải"], rows)
            self.assertIn("first.bin", [name for name, _ in rows])


if __name__ == "__main__":
    unittest.main()
