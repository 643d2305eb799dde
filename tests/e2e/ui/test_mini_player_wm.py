"""The mini player under a real window manager: it opens without taking the
focus from the browser, and stays above the browser window when the user
brings that window to the front.

The test starts its own window manager on the test's display."""

import os
import shutil
import subprocess
import unittest

from orvel_ui import Browser, browser_window, wait_until, windows, xdotool

MINI_CLASS = "orvel-mini"


def root_property(name):
    """The window ids of a root window property, as integers."""
    out = subprocess.run(["xprop", "-root", name], capture_output=True, text=True).stdout
    if "#" not in out:
        return []
    return [int(v.strip(), 16) for v in out.split("#", 1)[1].split(",") if v.strip().startswith("0x")]


def start_window_manager(case):
    """Starts openbox on the test's display for the class `case`, ended
    with it; skips the class where none is installed."""
    if not shutil.which("openbox"):
        raise unittest.SkipTest("no window manager installed")
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          env=dict(os.environ, HOME=os.environ.get("TMPDIR", "/tmp")))
    case.addClassCleanup(lambda: (wm.terminate(), wm.wait(timeout=10)))
    wait_until(lambda: root_property("_NET_SUPPORTING_WM_CHECK"), timeout=20, what="the window manager")


class MiniPlayerUnderAWindowManager(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        start_window_manager(cls)
        cls.browser = Browser("--automation").__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.window = browser_window(timeout=30)

    def test_the_mini_player_stays_above_the_activated_browser(self):
        xdotool("windowactivate", "--sync", self.window)
        wait_until(lambda: root_property("_NET_ACTIVE_WINDOW") == [self.window], what="the browser active")
        self.browser.driver.execute_script(
            "window.ipc.postMessage(JSON.stringify({cmd: 'miniPlayer', action: 'open'}))")
        mini = wait_until(lambda: windows(classname=MINI_CLASS), timeout=20, what="the mini player")[0]
        wait_until(lambda: mini in root_property("_NET_CLIENT_LIST_STACKING"), what="the mini player managed")
        self.assertEqual(root_property("_NET_ACTIVE_WINDOW"), [self.window])

        for _ in range(2):
            xdotool("windowactivate", "--sync", self.window)
            wait_until(lambda: root_property("_NET_ACTIVE_WINDOW") == [self.window], what="the browser active")
            stacking = root_property("_NET_CLIENT_LIST_STACKING")  # bottom to top
            self.assertGreater(stacking.index(mini), stacking.index(self.window), stacking)


if __name__ == "__main__":
    unittest.main()
