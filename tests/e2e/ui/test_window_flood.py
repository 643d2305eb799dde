"""Pages that ask for windows over and over, in the real browser: one real
click on a page whose click handler calls window.open 5,000 times opens one
tab, and the pop-up button counts one blocked window. The same through a
frame's window.open, which the page's guard does not wrap: the browser's
own gate holds. A loop without any click, on a site the user allowed
pop-ups, opens three tabs and no more; on a site not allowed, none.

WebDriver reads only what the chrome page drew; the pages report to the
server when their loop has run."""

import time
import unittest

from orvel_ui import ChromeWindowCase, click, focus, page, show_alone, tab_titles, wait_until

OPENER_TITLE = "Trang mở cửa sổ"
TARGET_TITLE = "Trang đích"
CALLS = 5000
# What a page may open without a gesture, as the browser documents it.
WITHOUT_GESTURE = 3

# The whole page is one button; its handler asks for CALLS windows of the
# same site through `open`, then tells the server.
CLICKED = page(
    OPENER_TITLE,
    '<button id="go" style="position:fixed;inset:0;width:100%;height:100%;font-size:40px">Mở</button>',
    "const opens = { page: (u) => window.open(u), frame: (u) => frame.contentWindow.open(u) };"
    "const frame = document.body.appendChild(document.createElement('iframe'));"
    "const how = new URLSearchParams(location.search).get('via');"
    "document.getElementById('go').addEventListener('click', () => {"
    f"  for (let i = 0; i < {CALLS}; i++) opens[how](location.origin + '/target?' + i);"
    "  fetch('/report', {method: 'POST', body: JSON.stringify({ran: how})});"
    "});",
)

# No click ever happens on this page: a timer asks for windows in a loop.
LOOP = page(
    OPENER_TITLE,
    "<p>Trang tự mở cửa sổ.</p>",
    "setTimeout(() => {"
    "  for (let i = 0; i < 200; i++) window.open('/target?' + i);"
    "  fetch('/report', {method: 'POST', body: JSON.stringify({ran: 'loop'})});"
    "}, 800);",
)

TARGET = page(TARGET_TITLE)


class WindowFlood(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/clicked": CLICKED, "/loop": LOOP, "/target": TARGET})
        cls.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));")

    def chrome_js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def tab_state(self, title):
        """The chrome's record of the tab titled `title`."""
        return self.chrome_js("return ((window.__lastState || {}).tabs || []).find(t => t.title === arguments[0])"
                              " || null", title)

    def ran(self, how):
        return any(path == "/report" and body == {"ran": how} for path, body in self.server.reports)

    def settled_targets(self, quiet=3.0):
        """The tabs showing the target once the strip held still for `quiet` seconds."""
        seen = {"titles": None, "since": time.monotonic()}

        def still():
            titles = tab_titles(self)
            if titles != seen["titles"]:
                seen.update(titles=titles, since=time.monotonic())
            return time.monotonic() - seen["since"] >= quiet

        wait_until(still, timeout=60, step=0.2, what="the tab strip to settle")
        return seen["titles"].count(TARGET_TITLE)

    def click_page(self):
        r = self.chrome_js(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return [Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)];")
        focus(self.window)
        click(self.window, r[0], r[1])

    def test_one_click_opens_one_window_however_often_its_handler_asks(self):
        for how in ("page", "frame"):
            with self.subTest(via=how):
                self.server.hits.clear()
                self.server.reports.clear()
                show_alone(self, f"/clicked?via={how}", OPENER_TITLE)
                self.click_page()
                wait_until(lambda: self.ran(how), timeout=60, what="the click handler's loop")
                self.assertEqual(self.settled_targets(), 1)
                self.assertEqual(self.server.hits["/target"], 1)
                opener = self.tab_state(OPENER_TITLE)
                self.assertEqual(len(opener["popups"]), 1)
                self.assertEqual(opener["blocked"], 1)
                # The opener's own pop-up button, with no number for one window.
                self.send({"cmd": "activateTab", "id": opener["id"]})
                shown = wait_until(lambda: self.chrome_js(
                    "const b = document.getElementById('popupsBtn');"
                    "return !b.hidden && b.offsetParent ? b.querySelector('.count').textContent : null") is not None,
                    timeout=10, what="the pop-up button")
                self.assertTrue(shown)
                self.assertEqual(self.chrome_js("return document.querySelector('#popupsBtn .count').textContent"), "")

    def test_a_loop_without_a_click_opens_a_few_on_an_allowed_site_and_none_elsewhere(self):
        self.addCleanup(self.send, {"cmd": "setSetting", "key": "popupAllow", "value": []})
        for allowed, opened in ((True, WITHOUT_GESTURE), (False, 0)):
            with self.subTest(allowed=allowed):
                self.send({"cmd": "setSetting", "key": "popupAllow", "value": ["127.0.0.1"] if allowed else []})
                self.server.hits.clear()
                self.server.reports.clear()
                show_alone(self, "/loop", OPENER_TITLE)
                wait_until(lambda: self.ran("loop"), timeout=30, what="the page's loop")
                self.assertEqual(self.settled_targets(), opened)
                self.assertEqual(self.server.hits["/target"], opened)


if __name__ == "__main__":
    unittest.main()
