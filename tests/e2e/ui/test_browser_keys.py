"""The browser's keys act whoever has the keyboard: pressed in a page that
cancels every key it gets, they still open, close, reopen and step through
tabs, reload, go back, take the address bar, change the tab layout and put
the window in full screen; the page never sees them. Ctrl+Q ends the
browser cleanly.

Real X key presses (xdotool) on the real window; WebDriver only reads the
chrome page. Before each key a real click gives a page the keyboard, and
the page itself confirms that it has it: it reports the keys it saw to the
test's server."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from orvel_ui import (Browser, PageServer, binary, browser_window, focus, give_page_keyboard, keys_page, offline,
                      wait_until, windows, xdotool)

# Every key these pages get is cancelled and reported.
KEYS_PAGE = keys_page("Phím", cancel=True)
PAGE_A = keys_page("Trang A", cancel=True)
PAGE_B = keys_page("Trang B", cancel=True)
# A page that reports the keys it gets and leaves them to the browser.
PLAIN = keys_page("Trang thường")
# A cancelling keys page that also reports its height, now and on a resize.
INSPECT = keys_page("Trang soi", cancel=True, script=(
    "const height = () => fetch('/height', {method: 'POST', body: String(innerHeight)});"
    "height(); addEventListener('resize', height);"))
ACTIVE_TAB = "document.querySelector('#tabsH .tab.active, #tabsV .tab.active')"
ACTIVE_TITLE = f"const t = {ACTIVE_TAB}; return t && t.querySelector('.t-title').textContent"
ACTIVE_ID = f"return Number({ACTIVE_TAB}.dataset.id)"


class BrowserKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer({"/keys": KEYS_PAGE, "/a": PAGE_A, "/b": PAGE_B, "/plain": PLAIN, "/inspect": INSPECT}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.browser = Browser("--automation").__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver
        cls.window = browser_window()

    def send(self, command):
        self.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def tabs(self):
        """The strip's titles, and the index of the active tab."""
        return self.driver.execute_script(
            "const t = Array.from(document.querySelectorAll('#tabsH .tab, #tabsV .tab'));"
            "return [t.map(e => e.querySelector('.t-title').textContent), t.findIndex(e => e.classList.contains('active'))];"
        )

    def wait_tabs(self, titles, active, what):
        try:
            # A sanitised browser among others on a loaded machine can fall
            # seconds behind the keys.
            return wait_until(lambda: self.tabs() == [titles, active], timeout=60, what=what)
        except AssertionError:
            field = self.driver.execute_script("return document.getElementById('omniInput').value")
            self.fail(f"timed out waiting for {what}: the tabs {self.tabs()}, the address field {field!r}, "
                      f"the page's keys {self.keys_seen()}\n{self.browser.log()[-3000:]}")

    def press(self, *chords):
        focus(self.window)
        xdotool("key", "--clearmodifiers", *chords)

    def keys_seen(self):
        return self.server.page_keys()

    def click_page(self):
        """A click in the middle of the page gives it the keyboard, which
        the page confirms (an "x" it reports)."""
        r = self.driver.execute_script(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return [(r.left + r.width / 2) * s, (r.top + r.height / 2) * s]")
        give_page_keyboard(self.window, self.server, int(r[0]), int(r[1]))

    def type_address(self, url):
        """Ctrl+L, then the address once the address bar has the keyboard
        (keys typed before it has would go to the page), then Enter."""
        self.press("ctrl+l")
        wait_until(
            lambda: self.driver.execute_script(
                "return document.hasFocus() && document.activeElement === document.getElementById('omniInput')"
            ),
            timeout=60,
            what="the address bar's focus",
        )
        # Straight on, without giving the window the focus again: that
        # would take it from the field for a moment.
        xdotool("type", "--delay", "20", url)
        wait_until(
            lambda: self.driver.execute_script("return document.getElementById('omniInput').value") == url,
            timeout=60,
            what="the typed address in the field",
        )
        xdotool("key", "Return")

    def body_has(self, name):
        return self.driver.execute_script("return document.body.classList.contains(arguments[0])", name)

    def test_keys_act_while_a_page_that_cancels_them_has_the_keyboard(self):
        keys, a, b = self.server.url("/keys"), self.server.url("/a"), self.server.url("/b")
        earlier = len(self.keys_seen())
        self.send({"cmd": "navigate", "input": keys})
        self.wait_tabs(["Phím"], 0, "the keys page")

        with self.subTest("Ctrl+T opens a tab; the page never sees the T"):
            self.click_page()
            self.press("ctrl+t")
            self.wait_tabs(["Phím", "Tab mới"], 1, "a new tab")
            time.sleep(0.3)
            self.assertNotIn("ctrl+t", self.keys_seen())
            self.assertNotIn("ctrl+shift+T", self.keys_seen())

        with self.subTest("Ctrl+L and typing load an address"):
            self.send({"cmd": "navigate", "input": a})
            self.wait_tabs(["Phím", "Trang A"], 1, "a page in the new tab")
            self.click_page()
            self.type_address(b)
            self.wait_tabs(["Phím", "Trang B"], 1, "the typed address")

        with self.subTest("Ctrl+W closes, Ctrl+Shift+T reopens"):
            self.click_page()
            self.press("ctrl+w")
            self.wait_tabs(["Phím"], 0, "the tab closed")
            self.click_page()
            self.press("ctrl+shift+t")
            self.wait_tabs(["Phím", "Trang B"], 1, "the tab reopened")

        with self.subTest("Ctrl+Shift+Tab on the first tab activates the last"):
            self.click_page()
            self.press("ctrl+1")
            self.wait_tabs(["Phím", "Trang B"], 0, "the first tab")
            self.click_page()
            self.press("ctrl+shift+Tab")
            self.wait_tabs(["Phím", "Trang B"], 1, "the last tab")

        with self.subTest("F5 reloads"):
            self.click_page()
            before = self.server.hits["/b"]
            self.press("F5")
            wait_until(lambda: self.server.hits["/b"] == before + 1, timeout=60, what="a second request")

        with self.subTest("Alt+Left goes back"):
            self.click_page()
            self.type_address(a)
            self.wait_tabs(["Phím", "Trang A"], 1, "the next page")
            self.click_page()
            self.press("alt+Left")
            self.wait_tabs(["Phím", "Trang B"], 1, "the page before")

        with self.subTest("Ctrl+Shift+Comma makes the layout vertical"):
            self.click_page()
            self.press("ctrl+shift+comma")
            wait_until(lambda: self.body_has("vertical"), what="the vertical layout")

        with self.subTest("F11 puts the window in full screen"):
            self.click_page()
            self.press("F11")
            wait_until(lambda: self.body_has("fullscreen"), what="the full-screen chrome")
            self.click_page()
            self.press("F11")
            wait_until(lambda: not self.body_has("fullscreen"), what="the window out of full screen")

        # Of all these keys the page saw only the ones meant for it (x,
        # pressed until it arrived), and the modifiers on their own.
        self.assertEqual(set(self.keys_seen()[earlier:]) - {"Control", "Shift", "Alt"}, {"x"})


    def titles(self):
        return self.tabs()[0]

    def key_in_page_opens(self, chord, title):
        """`chord` pressed in a page that has the keyboard (and cancels
        nothing) makes `title` the active tab, which then closes again."""
        self.send({"cmd": "navigate", "input": self.server.url("/plain")})
        wait_until(lambda: "Trang thường" in self.titles(), timeout=60, what="the plain keys page")
        self.click_page()
        self.press(chord)
        try:
            wait_until(lambda: self.driver.execute_script(ACTIVE_TITLE) == title, timeout=20, what=f"{title} from {chord}")
        finally:
            if self.driver.execute_script(ACTIVE_TITLE) == title:
                self.send({"cmd": "closeTab", "id": self.driver.execute_script(ACTIVE_ID)})

    def test_keys_of_internal_pages_act_while_a_page_has_the_keyboard(self):
        # Shift+Esc has no menu item, so only the window's own key table can
        # take it from the page.
        # (the key pressed, as the page would report it, the page it opens)
        for chord, seen, title in [("shift+Escape", "shift+Escape", "Trình quản lý tác vụ"),
                                   ("ctrl+h", "ctrl+h", "Lịch sử"), ("ctrl+j", "ctrl+j", "Tải xuống"),
                                   ("ctrl+comma", "ctrl+,", "Cài đặt")]:
            with self.subTest(chord):
                self.key_in_page_opens(chord, title)
                self.assertNotIn(seen, self.keys_seen())

    def test_f12_in_a_page_that_cancels_it_opens_the_inspector_beside_it(self):
        self.send({"cmd": "setSetting", "key": "devTools", "value": True})
        self.addCleanup(self.send, {"cmd": "setSetting", "key": "devTools", "value": False})
        # The inspector is configured with the view: a tab opened now.
        self.send({"cmd": "newTab", "url": self.server.url("/inspect")})
        wait_until(lambda: self.driver.execute_script(ACTIVE_TITLE) == "Trang soi", timeout=60, what="the page")
        self.addCleanup(lambda: self.send({"cmd": "closeTab", "id": self.driver.execute_script(ACTIVE_ID)}))
        height = self.server.wait_report("/height")
        self.click_page()
        self.press("F12")
        # The inspector docks in the tab's view and takes part of its height.
        wait_until(lambda: self.server.wait_report("/height", timeout=30) < height, timeout=30,
                   what="the inspector beside the page")
        self.assertNotIn("F12", self.keys_seen())


class QuitKey(unittest.TestCase):
    def test_ctrl_q_ends_the_browser_with_status_0_and_a_clean_run_state(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        env = offline(dict(os.environ, ORVEL_DATA_DIR=data_dir,
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(data_dir, "no-bus")))
        errors = open(os.path.join(data_dir, "stderr.txt"), "w+b")
        self.addCleanup(errors.close)
        browser = subprocess.Popen([binary()], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        self.addCleanup(lambda: browser.poll() is None and browser.kill())
        try:
            window = browser_window(timeout=60)
        except AssertionError as missing:
            raise AssertionError(f"{missing}; {self.what_it_did(browser, data_dir, errors)}") from None
        # The chrome page tells the browser it is up once it has drawn.
        wait_until(lambda: os.path.exists(os.path.join(data_dir, "run-state.json")), timeout=30, what="the run state")
        focus(window)
        xdotool("key", "--clearmodifiers", "ctrl+q")
        self.assertEqual(browser.wait(timeout=60), 0)
        with open(os.path.join(data_dir, "run-state.json"), encoding="utf-8") as f:
            self.assertFalse(json.load(f)["running"])
        self.assertFalse(windows())

    @staticmethod
    def what_it_did(browser, data_dir, errors):
        """The browser's state, its log's end and its errors' end, for a
        start that showed no window."""
        errors.flush()
        errors.seek(0)
        try:
            with open(os.path.join(data_dir, "Logs", "orvel.log"), encoding="utf-8", errors="replace") as f:
                log = f.read()[-3000:]
        except OSError:
            log = "(no log)"
        return (f"exit status {browser.poll()}; log: {log}; "
                f"errors: {errors.read()[-3000:].decode('utf-8', 'replace')}")


if __name__ == "__main__":
    unittest.main()
