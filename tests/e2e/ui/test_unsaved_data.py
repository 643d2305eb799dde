"""A save that fails is told: with the profile's folder on a file system
that may only be read, Ctrl+D on a page logs the failed write and tells the
user, a quit asks first and "Không" keeps the browser running, and once the
folder takes writes again the quit writes the bookmark and ends without a
question.

The folder is made read-only by a read-only bind mount of itself (the tests
run as root, whom a file mode does not stop), undone at the end; without
the right to mount, the test is skipped. The browser runs as the user
starts it, without the driver, so that its exit status is its own."""

import contextlib
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from orvel_ui import PageServer, ask_to_quit, binary, browser_log, browser_window, key, offline, page, wait_until

QUESTION = "Chưa lưu được dữ liệu — Orvel Browser"


def mount(*args):
    return subprocess.run(["mount", *args], capture_output=True, text=True).returncode == 0


class ReadOnlyProfileFolder(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.profile = os.path.join(self.data_dir, "Profiles", "default")
        os.makedirs(self.profile)
        if not mount("--bind", self.profile, self.profile):
            self.skipTest("no right to mount a folder here")
        self.addCleanup(self.writable_again)
        if not mount("-o", "remount,bind,ro", self.profile, self.profile):
            self.fail("the bind mount could not be made read-only")
        self.env = offline(dict(os.environ, ORVEL_DATA_DIR=self.data_dir))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.data_dir, "no-bus")
        self.server = PageServer({"/a": page("Trang A")}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def writable_again(self):
        # Lazily: a process still in the folder must not keep the mount.
        with contextlib.suppress(Exception):
            subprocess.run(["umount", "-l", self.profile], capture_output=True, timeout=30)

    def log(self):
        return browser_log(self.data_dir)

    def ask_to_quit(self, window):
        try:
            return ask_to_quit(window, QUESTION, self.log)
        except AssertionError as e:
            self.fail(str(e))

    def test_a_bookmark_that_cannot_be_saved_is_told_and_the_quit_asks(self):
        url = self.server.url("/a")
        browser = subprocess.Popen([binary(), url], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: browser.poll() is None and browser.kill())
        try:
            window = browser_window(timeout=60)
        except AssertionError as e:
            self.fail(f"{e}; the browser's exit status {browser.poll()}, its log:\n{self.log()[-3000:]}")
        wait_until(lambda: self.server.hits["/a"] >= 1, timeout=60, what="the page to load")

        told = "báo người dùng: chưa lưu được dấu trang của hồ sơ “Cá nhân” (thư mục dữ liệu chỉ cho phép đọc)"
        for _ in range(5):
            key(window, "ctrl+d")
            with contextlib.suppress(AssertionError):
                wait_until(lambda: told in self.log(), timeout=10, what="the notice")
                break
        else:
            self.fail("no notice after five tries of Ctrl+D\n" + self.log()[-4000:])
        failed = [line for line in self.log().splitlines() if "lưu bookmarks thất bại: " in line]
        self.assertTrue(failed and all("Read-only file system" in line for line in failed), failed)

        key(self.ask_to_quit(window), "Escape")  # "Không"
        wait_until(lambda: "): ở lại" in self.log(), timeout=40, what="the answer")
        self.assertIsNone(browser.poll())
        self.assertIn("thoát khi chưa lưu được dấu trang của hồ sơ “Cá nhân” (thư mục dữ liệu chỉ cho phép đọc)",
                      self.log())

        # Room again: the quit writes the bookmark and asks nothing.
        self.writable_again()
        key(window, "ctrl+q")
        try:
            self.assertEqual(browser.wait(timeout=90), 0, self.log()[-4000:])
        except subprocess.TimeoutExpired:
            self.fail("the browser still runs after the quit\n" + self.log()[-4000:])
        with open(os.path.join(self.profile, "bookmarks.json"), encoding="utf-8") as f:
            self.assertIn(url, [b.get("url") for b in json.load(f)["items"]])


if __name__ == "__main__":
    unittest.main()
