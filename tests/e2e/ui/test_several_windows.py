"""A second launch with --new-window hands its wish to the browser already
running on the same data folder, which opens a second window; closing one
window leaves the browser running, closing the last ends it cleanly.

The browser runs as the user starts it, without the driver: the test reads
its windows from X and closes them as a window manager would, with
WM_DELETE_WINDOW."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from orvel_ui import PageServer, binary, browser_windows, offline, page, request_close, wait_until

FORWARDED = "đã chuyển tham số cho phiên bản đang chạy"


class SeveralWindows(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.env = offline(dict(os.environ))
        # Both launches on one data folder: the second finds the first there.
        self.env["ORVEL_DATA_DIR"] = self.data_dir
        # Without a session bus there is no keyring prompt that nobody answers.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.data_dir, "no-bus")
        self.server = PageServer(
            {"/a": page("Trang A", script="fetch('/report', {method: 'POST', body: '\"a\"'})")}
        ).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def launch(self, name, *args):
        """The browser's executable with `args`; its output goes to `name`.txt."""
        out = open(os.path.join(self.data_dir, name + ".txt"), "wb")
        process = subprocess.Popen([binary(), *args], env=self.env, stdout=out, stderr=subprocess.STDOUT)
        out.close()
        return process

    def output(self, name):
        with open(os.path.join(self.data_dir, name + ".txt"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def log(self):
        try:
            with open(os.path.join(self.data_dir, "Logs", "orvel.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def test_a_second_launch_opens_a_window_and_closing_the_last_window_ends_the_browser(self):
        browser = self.launch("first", self.server.url("/a"))

        def stop():
            # Only when the test failed half-way: the browser is ours.
            if browser.poll() is None:
                browser.kill()
                browser.wait()

        self.addCleanup(stop)
        try:
            first = wait_until(browser_windows, timeout=60, what="the first window")
        except AssertionError:
            self.fail(f"no window; the browser {'runs' if browser.poll() is None else f'ended ({browser.poll()})'}\n"
                      + self.log()[-3000:] + self.output("first")[-3000:])
        self.assertEqual(len(first), 1)
        # The page loaded: the browser is up and listens for later launches.
        self.assertEqual(self.server.wait_report(timeout=60), "a")

        second = self.launch("second", "--new-window")
        self.assertEqual(second.wait(timeout=60), 0)
        self.assertIn(FORWARDED, self.log())
        both = wait_until(lambda: len(browser_windows()) == 2 and browser_windows(), timeout=60, what="two windows")
        self.assertIn(first[0], both)
        other = next(w for w in both if w != first[0])

        request_close(first[0])
        wait_until(lambda: browser_windows() == [other], timeout=30, what="the first window to close")
        time.sleep(1.5)
        self.assertIsNone(browser.poll(), "the browser ended with a window still open\n" + self.log()[-4000:])
        self.assertEqual(browser_windows(), [other])

        request_close(other)
        try:
            code = browser.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.fail("the browser still runs after its last window closed\n" + self.log()[-4000:])
        self.assertEqual(code, 0, self.log()[-4000:])


if __name__ == "__main__":
    unittest.main()
