"""A web page's alert, confirm and prompt, under a window manager: each is
asked in the browser's own dialog, titled in Vietnamese with the site's
host and over the browser's window; the answers given with real keys reach
the page, which reports them to the test's server. The dialog belongs to its
tab: another tab is used meanwhile (its page runs and takes a real click),
and the dialog is back when its tab is. A page that asks question after
question in a loop does not hold its tab: an address typed with real keys,
the reload button and the back button each end the question on screen and
go ahead."""

import subprocess
import unittest

from orvel_ui import (ChromeWindowCase, click, click_chrome_element, page, show_alone, start_window_manager, tab_titles,
                      wait_until, windows, xdotool)

TELL = "const tell = (what, value) => fetch('/report', {method: 'POST', body: JSON.stringify({what, value})});"
# Each question waits for a moment after the one before, so that each
# report leaves before the page stops at the next question.
ASKING = page(
    "Trang hỏi",
    '<button style="position:fixed;inset:0;font-size:40px" onclick="ask()">Hỏi</button>',
    TELL + """
const steps = [
  () => tell('alert', alert('Xin chào <b>bạn</b>')),
  () => tell('confirm', confirm('Đồng ý không?')),
  () => tell('confirm', confirm('Chắc chứ?')),
  () => tell('prompt', prompt('Tên bạn là gì?', 'mặc định')),
  () => tell('prompt', prompt('Còn tên nữa?', 'bỏ')),
];
function ask() { const step = steps.shift(); if (step) { step(); setTimeout(ask, 400); } }
""")
OTHER = page(
    "Trang khác",
    '<button style="position:fixed;inset:0;font-size:40px" onclick="tell(\'click\', 1)">Bấm</button>',
    TELL + "tell('loaded', 1);")

# Tells it loaded, then asks on and on: each answer only brings the next.
LOOPING = page(
    "Trang lặp", "<p>lặp</p>",
    TELL + "tell('loaded', location.pathname); setTimeout(() => { let i = 0; for (;;) alert('A' + i++); }, 300);")
AFTER = page("Trang sau", "<p>sau</p>", TELL + "tell('loaded', location.pathname);")


def transient_for(window):
    out = subprocess.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
    return int(out.split("#", 1)[1].strip(), 16) if "#" in out else None


class PageDialogs(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        start_window_manager(cls)
        cls.start_session({"/ask": ASKING, "/other": OTHER, "/loop": LOOPING, "/after": AFTER})

    def tab_ids(self):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#tabsH .tab')).map((t) => Number(t.dataset.id))")

    def dialog(self):
        title = "127.0.0.1 cho biết"
        return wait_until(lambda: windows(title=title), timeout=20, what=f"the dialog “{title}”")[0]

    def answer(self, *keys):
        dialog = self.dialog()
        xdotool("windowactivate", "--sync", dialog)
        xdotool("key", "--clearmodifiers", *keys)
        wait_until(lambda: dialog not in windows(title="127.0.0.1 cho biết"), what="the dialog closed")

    def activate_window(self):
        xdotool("windowactivate", "--sync", self.window)

    def type_address(self, url):
        """Ctrl+L, the address and Enter, as real keys on the browser window."""
        self.activate_window()
        xdotool("key", "--clearmodifiers", "ctrl+l")
        self.driver.switch_to.window(self.chrome)
        wait_until(lambda: self.driver.execute_script("return document.activeElement.id") == "omniInput",
                   what="the address bar to take the keyboard")
        xdotool("type", "--delay", "20", url)
        xdotool("key", "--clearmodifiers", "Return")

    def press_button(self, element_id):
        self.activate_window()
        self.driver.switch_to.window(self.chrome)
        click_chrome_element(self.driver, self.chrome, self.window, element_id)

    def test_a_page_asking_in_a_loop_lets_the_user_navigate_away(self):
        show_alone(self, "/after", "Trang sau")
        self.assertEqual(self.server.wait_report(timeout=20), {"what": "loaded", "value": "/after"})
        # (what the user does while the loop asks, the page that then loads)
        cases = [
            ("an address typed in the address bar", lambda: self.type_address(self.server.url("/after")), "/after"),
            ("the back button", lambda: self.press_button("backBtn"), "/after"),
            ("the reload button", lambda: self.press_button("reloadBtn"), "/loop"),
        ]
        for name, act, loaded in cases:
            with self.subTest(name):
                self.send({"cmd": "navigate", "input": self.server.url("/loop")})
                self.assertEqual(self.server.wait_report(timeout=20), {"what": "loaded", "value": "/loop"})
                asking = self.dialog()
                act()
                # The request reached the server and its page runs.
                self.assertEqual(self.server.wait_report(timeout=30), {"what": "loaded", "value": loaded})
                if loaded == "/after":
                    wait_until(lambda: tab_titles(self) == ["Trang sau"], timeout=20, what="the page after it shown")
                    wait_until(lambda: not windows(title="127.0.0.1 cho biết"), what="no question left on screen")
                else:
                    # The page reloaded asks anew, in a dialog of its own.
                    wait_until(lambda: asking not in windows(title="127.0.0.1 cho biết"), what="the old question gone")
                    self.dialog()
        self.send({"cmd": "navigate", "input": self.server.url("/after")})
        self.assertEqual(self.server.wait_report(timeout=30), {"what": "loaded", "value": "/after"})

    def test_questions_are_asked_in_the_browser_s_dialog_for_their_tab_only(self):
        show_alone(self, "/ask", "Trang hỏi")
        asking_tab = self.tab_ids()[0]
        click(self.window, 640, 600)
        dialog = self.dialog()
        self.assertEqual(transient_for(dialog), self.window)

        # Another tab meanwhile: its page runs and takes a real click, and
        # the question stays with its own tab.
        self.send({"cmd": "newTab", "url": self.server.url("/other")})
        self.assertEqual(self.server.wait_report(timeout=20), {"what": "loaded", "value": 1})
        wait_until(lambda: not windows(title="127.0.0.1 cho biết"), what="the dialog hidden with its tab")
        click(self.window, 640, 600)
        self.assertEqual(self.server.wait_report(timeout=20), {"what": "click", "value": 1})
        self.send({"cmd": "activateTab", "id": asking_tab})
        self.assertEqual(self.dialog(), dialog)

        # (keys, what the page reports)
        cases = [
            (["Return"], {"what": "alert"}),  # alert gives undefined: no value
            (["Return"], {"what": "confirm", "value": True}),
            (["Escape"], {"what": "confirm", "value": False}),
            (["ctrl+a", "L", "a", "n", "Return"], {"what": "prompt", "value": "Lan"}),
            (["Escape"], {"what": "prompt", "value": None}),
        ]
        for keys, report in cases:
            with self.subTest(report=report):
                self.answer(*keys)
                self.assertEqual(self.server.wait_report(timeout=20), report)
        self.assertEqual(tab_titles(self), ["Trang hỏi", "Trang khác"])


if __name__ == "__main__":
    unittest.main()
