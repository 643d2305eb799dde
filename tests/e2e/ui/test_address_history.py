"""The address bar remembers, as a new user would find it: after visiting
two pages of a local site, typing "loc" completes the host in place and
the suggestions list a visited page; after quitting and starting again the
same typing gives the same, and so it does after a crash once the
browser's periodic save had its round. The history is kept sealed with the
data key of a keyring of the test's own.

Real X key presses (xdotool) on the real window; WebDriver reads the
chrome page and the popup page."""

import os
import shutil
import subprocess
import tempfile
import unittest

from orvel_ui import Browser, PageServer, browser_window, chrome_and_popup, focus, page, wait_until, xdotool


def keyring_env(scratch):
    """A Secret Service with an unlocked login keyring in a throw-away home
    folder, on the session bus the test runs in."""
    env = {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}
    for name in ("HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
        path = os.path.join(scratch, name.lower())
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"pw",
                   env=dict(os.environ, **env), stdout=subprocess.DEVNULL, check=True, timeout=30)
    return env


class AddressHistory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer({"/a": page("Trang A"), "/b": page("Trang B")}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.scratch = tempfile.mkdtemp(prefix="orvel-history-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.data_dir = os.path.join(cls.scratch, "data")
        os.makedirs(cls.data_dir)
        cls.env = keyring_env(cls.scratch)

    def start(self, data_dir=None):
        browser = Browser("--automation", data_dir=data_dir or self.data_dir, env=self.env).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        chrome, popup = chrome_and_popup(browser.driver)
        return browser, chrome, popup

    def send(self, driver, command):
        driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def titles(self, driver):
        return driver.execute_script(
            "return Array.from(document.querySelectorAll('#tabsH .tab .t-title, #tabsV .tab .t-title'))"
            ".map(e => e.textContent)")

    def type_loc(self, driver, window):
        """Ctrl+L, then "loc" once the address bar has the keyboard; gives
        the field's text and its selection once the completion shows: the
        user's three letters stay and the rest of the host is selected."""
        focus(window)
        xdotool("key", "--clearmodifiers", "ctrl+l")
        wait_until(lambda: driver.execute_script(
            "return document.hasFocus() && document.activeElement === document.getElementById('omniInput')"),
            timeout=60, what="the address bar's focus")
        xdotool("type", "--delay", "60", "loc")
        host = f"localhost:{self.server.port}"
        field = "const i = document.getElementById('omniInput'); return [i.value, i.selectionStart, i.selectionEnd];"
        # The completion shows after two letters already; the third keeps it.
        want = [host, 3, len(host)]
        try:
            wait_until(lambda: driver.execute_script(field) == want, timeout=60, what="the completed host")
        except AssertionError:
            self.fail(f"the field shows {driver.execute_script(field)!r}")
        return driver.execute_script(field)

    def suggestion_titles(self, driver, popup, chrome):
        driver.switch_to.window(popup)
        try:
            return driver.execute_script(
                "return Array.from(document.querySelectorAll('.sr .sr-title')).map(e => e.textContent)")
        finally:
            driver.switch_to.window(chrome)

    def check_typing(self, driver, chrome, popup, window):
        host = f"localhost:{self.server.port}"
        self.type_loc(driver, window)
        wait_until(lambda: {"Trang A", "Trang B"} & set(self.suggestion_titles(driver, popup, chrome)),
                   timeout=30, what="a visited page among the suggestions")
        rows = self.suggestion_titles(driver, popup, chrome)
        self.assertEqual(rows[0], host, rows)
        xdotool("key", "Escape")

    def test_typing_completes_a_visited_host_before_and_after_a_restart(self):
        browser, chrome, popup = self.start()
        driver = browser.driver
        window = browser_window()
        for path, title in (("/a", "Trang A"), ("/b", "Trang B")):
            self.send(driver, {"cmd": "navigate", "input": f"http://localhost:{self.server.port}{path}"})
            wait_until(lambda: title in self.titles(driver), timeout=60, what=title)

        with self.subTest("first run"):
            self.check_typing(driver, chrome, popup, window)

        browser.quit()
        history = os.path.join(self.data_dir, "Profiles", "default", "history.orvel")
        wait_until(lambda: os.path.exists(history), timeout=30, what="the history image")
        with open(history, "rb") as f:
            self.assertTrue(f.read(7) == b"ORVENC1", "the history image is not sealed with the data key")
        browser.__exit__(None, None, None)

        with self.subTest("after a restart"):
            browser, chrome, popup = self.start()
            self.check_typing(browser.driver, chrome, popup, browser_window())

    def test_the_periodic_save_keeps_the_history_through_a_crash(self):
        data_dir = os.path.join(self.scratch, "crash")
        os.makedirs(data_dir)
        browser, chrome, popup = self.start(data_dir)
        driver = browser.driver
        for path, title in (("/a", "Trang A"), ("/b", "Trang B")):
            self.send(driver, {"cmd": "navigate", "input": f"http://localhost:{self.server.port}{path}"})
            wait_until(lambda: title in self.titles(driver), timeout=60, what=title)
        # The tick's round comes some twenty seconds after the start; its
        # copy and write come in the ticks after it.
        history = os.path.join(data_dir, "Profiles", "default", "history.orvel")
        wait_until(lambda: os.path.exists(history), timeout=90, step=0.5, what="the periodic history save")
        with open(history, "rb") as f:
            self.assertTrue(f.read(7) == b"ORVENC1", "the history image is not sealed with the data key")
        # The page still answers while and after the image is written.
        self.assertIn("Trang B", self.titles(driver))
        browser.crash()
        browser.__exit__(None, None, None)

        browser, chrome, popup = self.start(data_dir)
        self.check_typing(browser.driver, chrome, popup, browser_window())


if __name__ == "__main__":
    unittest.main()
