"""Keys on the real browser that arrive while a page is busy: the first
window's address field has the keyboard though its page was still loading
when the browser asked for it; and a press a page leaves unused, which the
engine hands back to the window after the page answered, must not leave
its view deaf to the next key typed into it when a browser key moved the
keyboard to another view in the meantime.

A page whose handler is slow to answer a bare Control press plays the
busy page (or the loaded machine); the browser's own keys go through
xdotool, as the user's do."""

import contextlib
import json
import os
import tempfile
import time
import unittest

from orvel_ui import Browser, PageServer, browser_window, click, key, page, type_text, wait_until

# A field that reports what it holds, and a Control press answered late.
SLOW_PAGE = page(
    "Trang chậm",
    body='<input id=f style="position:fixed;left:0;top:0;width:400px;height:60px;font-size:30px">',
    script=(
        "addEventListener('keydown', (e) => { if (e.key === 'Control') { const t = Date.now();"
        " while (Date.now() - t < 400); } });"
        "f.addEventListener('input', () => fetch('/report', {method: 'POST', body: JSON.stringify({v: f.value})}));"
    ),
)


class KeyHandback(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stack = contextlib.ExitStack()
        try:
            cls.server = cls.stack.enter_context(PageServer({"/slow": SLOW_PAGE}))
            data = cls.stack.enter_context(tempfile.TemporaryDirectory(prefix="orvel-ui-data-"))
            with open(os.path.join(data, "settings.json"), "w") as f:
                json.dump({"lastRunVersion": "999.0.0"}, f)
            cls.browser = cls.stack.enter_context(Browser("--automation", env={"ORVEL_DATA_DIR": data}))
            cls.driver = cls.browser.driver
            cls.window = browser_window(timeout=30)
        except BaseException:
            cls.stack.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()

    def tab_count(self):
        return self.driver.execute_script("return document.querySelectorAll('#tabsH .tab').length")

    def test_a_first_the_new_window_s_address_field_has_the_keyboard(self):
        # The first tab of a start is a new-tab page, whose field takes the
        # keyboard though the chrome page was still loading when asked.
        focused = "return document.hasFocus() && document.activeElement === document.getElementById('omniInput')"
        wait_until(lambda: self.driver.execute_script(focused), timeout=30, what="the address field's keyboard")
        type_text(self.window, "abc")
        wait_until(lambda: self.driver.execute_script("return document.getElementById('omniInput').value") == "abc",
                   timeout=30, what="the typed text in the field")
        key(self.window, "Escape")
        key(self.window, "Escape")

    def test_a_late_answer_leaves_the_page_the_next_key(self):
        self.driver.execute_script(
            "window.ipc.postMessage(JSON.stringify({cmd: 'navigate', input: arguments[0]}))", self.server.url("/slow")
        )
        wait_until(
            lambda: self.driver.execute_script(
                "const t = document.querySelector('#tabsH .tab.active .t-title'); return t && t.textContent"
            )
            == "Trang chậm",
            timeout=30,
            what="the slow page",
        )
        # The page's field takes the keyboard from a real click.
        top = self.driver.execute_script("return document.getElementById('content').getBoundingClientRect()")
        click(self.window, round(top["left"]) + 100, round(top["top"]) + 30)
        type_text(self.window, "x")
        self.assertEqual(self.server.wait_report(timeout=30)["v"], "x")

        # Ctrl+T moves the keyboard to the new tab's address field while
        # the page still thinks over its Control; Ctrl+W brings it back.
        count = self.tab_count()
        key(self.window, "ctrl+t")
        wait_until(lambda: self.tab_count() == count + 1, timeout=30, what="the new tab")
        # The page answers while the keyboard is in the new tab's field.
        time.sleep(1.5)
        key(self.window, "ctrl+w")
        wait_until(lambda: self.tab_count() == count, timeout=30, what="the new tab closed")

        type_text(self.window, "abc")
        values = []

        def typed():
            with contextlib.suppress(AssertionError):
                values.append(self.server.wait_report(timeout=0.5)["v"])
            return values and values[-1] == "xabc"

        try:
            wait_until(typed, timeout=30, what="the typed keys in the page's field")
        except AssertionError:
            self.fail(f"the page's field held {values}, not 'xabc'")


if __name__ == "__main__":
    unittest.main()
