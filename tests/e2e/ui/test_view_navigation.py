"""A page's links, its find marks and its history in the real browser, used
with real X pointer events and keys on pages of the test's own server.

A middle click or a Ctrl click on a link opens it in a new tab behind the
page, Ctrl+Shift in front of it, and the page stays where it was; a click
the page's own handler cancelled opens nothing. Closing the find bar
removes the engine's marks from the page. After a link is followed, the
back button is enabled as soon as the engine can go back.

WebDriver reads only what the chrome page drew; the pages report the clicks
they saw to the server."""

import subprocess
import time
import unittest

from orvel_ui import ChromeWindowCase, focus, key, page, type_text, wait_until, xdotool

TARGET_TITLE = "Trang đích"
LINKS_TITLE = "Trang liên kết"

# Three links in bands across the page: a plain one, one with a new-window
# target, and one whose page cancels every click on it. The page reports
# each click it sees (a middle click is an auxclick).
LINKS = page(
    LINKS_TITLE,
    '<style>a{position:fixed;left:0;width:100%;height:30%;display:block;font-size:40px}</style>'
    '<a id="plain" href="/target" style="top:0">Liên kết thường</a>'
    '<a id="blank" href="/target" target="_blank" style="top:33%">Liên kết cửa sổ mới</a>'
    '<a id="cancelled" href="/target" style="top:66%">Liên kết trang tự xử lý</a>',
    "const cancelled = document.getElementById('cancelled');"
    "for (const type of ['click', 'auxclick']) {"
    "  cancelled.addEventListener(type, (e) => {"
    "    e.preventDefault();"
    "    fetch('/report', {method: 'POST', body: JSON.stringify({type, button: e.button, ctrl: e.ctrlKey})});"
    "  });"
    "}",
)
PLAIN_AT, BLANK_AT, CANCELLED_AT = 0.15, 0.48, 0.81

TARGET = page(TARGET_TITLE, "<p>Đích đến.</p>")

# Large text with three matches of the needle and nothing that moves.
FIND = page(
    "Trang tìm kiếm",
    '<p style="font:48px/1.4 sans-serif;margin:40px;color:#000">'
    "needle một, cỏ khô, needle hai, rơm rạ, needle ba.</p>",
)


class ViewNavigation(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/links": LINKS, "/target": TARGET, "/find": FIND})
        focus(cls.window)

    # --- the chrome page

    def chrome_js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def tab_titles(self):
        return self.chrome_js(
            "return Array.from(document.querySelectorAll('#tabsH .tab .t-title')).map(e => e.textContent)")

    def active_title(self):
        return self.chrome_js("const t = document.querySelector('#tabsH .tab.active .t-title');"
                              "return t ? t.textContent : null")

    def content_rect(self):
        """The page's area in the browser window, in pixels."""
        return self.chrome_js(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return {x: Math.round(r.left * s), y: Math.round(r.top * s),"
            "        w: Math.round(r.width * s), h: Math.round(r.height * s)};")

    def show(self, path, title):
        """A new tab without history, alone in the window, shows `path`."""
        self.send({"cmd": "newTab", "url": self.server.url(path)})
        wait_until(lambda: self.tab_titles()[-1:] == [title], timeout=20, what=f"{title} in a new tab")
        newest = self.chrome_js(
            "const tabs = document.querySelectorAll('#tabsH .tab'); return Number(tabs[tabs.length - 1].dataset.id)")
        self.send({"cmd": "closeOtherTabs", "id": newest})
        wait_until(lambda: self.tab_titles() == [title], timeout=20, what=f"{title} alone in the tab strip")
        focus(self.window)

    def in_page(self, fy, fx=0.5):
        r = self.content_rect()
        return round(r["x"] + r["w"] * fx), round(r["y"] + r["h"] * fy)

    def click_in_page(self, fy, button=1, modifiers=()):
        """A real click at a height of the page, with `modifiers` held down."""
        x, y = self.in_page(fy)
        focus(self.window)
        xdotool("mousemove", "--window", self.window, "--sync", x, y)
        for m in modifiers:
            xdotool("keydown", m)
        try:
            xdotool("mousedown", button)
            time.sleep(0.1)
            xdotool("mouseup", button)
        finally:
            for m in reversed(modifiers):
                xdotool("keyup", m)

    def marked_pixels(self):
        """How many pixels of the page's area show the engine's yellow mark
        of a match, as the screen shows it."""
        r = self.content_rect()
        rgb = subprocess.run(
            ["import", "-window", str(self.window), "-crop", f"{r['w']}x{r['h']}+{r['x']}+{r['y']}", "+repage",
             "-depth", "8", "rgb:-"],
            check=True, capture_output=True, timeout=20).stdout
        return sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i] > 230 and rgb[i + 1] > 230 and rgb[i + 2] < 60)

    # --- the cases

    def test_modified_clicks_open_the_link_in_a_new_tab_and_the_page_stays(self):
        cases = [
            ("middle button", PLAIN_AT, 2, (), False),
            ("Ctrl", PLAIN_AT, 1, ("ctrl",), False),
            ("Ctrl+Shift", PLAIN_AT, 1, ("ctrl", "shift"), True),
            ("middle button on a new-window link", BLANK_AT, 2, (), False),
            ("Ctrl+Shift on a new-window link", BLANK_AT, 1, ("ctrl", "shift"), True),
        ]
        for name, at, button, modifiers, front in cases:
            with self.subTest(name):
                self.show("/links", LINKS_TITLE)
                self.click_in_page(at, button, modifiers)
                wait_until(lambda: self.tab_titles() == [LINKS_TITLE, TARGET_TITLE], timeout=20,
                           what=f"the link in a second tab ({name}); tabs: {self.tab_titles()}")
                self.assertEqual(self.active_title(), TARGET_TITLE if front else LINKS_TITLE)
                # Nothing more comes: the page did not go to the link as well.
                time.sleep(0.8)
                self.assertEqual(self.tab_titles(), [LINKS_TITLE, TARGET_TITLE])

    def test_a_click_the_page_cancelled_opens_nothing(self):
        self.show("/links", LINKS_TITLE)
        self.server.reports.clear()
        for button, modifiers, seen in [(2, (), ("auxclick", 1, False)), (1, ("ctrl",), ("click", 0, True))]:
            with self.subTest(button=button, modifiers=modifiers):
                self.click_in_page(CANCELLED_AT, button, modifiers)
                report = self.server.wait_report()
                self.assertEqual((report["type"], report["button"], report["ctrl"]), seen)
                time.sleep(1.0)
                self.assertEqual(self.tab_titles(), [LINKS_TITLE])

    def test_closing_the_find_bar_removes_the_marks(self):
        self.show("/find", "Trang tìm kiếm")
        self.assertEqual(self.marked_pixels(), 0)
        key(self.window, "ctrl+f")
        wait_until(lambda: self.chrome_js("return !document.getElementById('findBar').hidden"),
                   what="the find bar open")
        type_text(self.window, "needle")
        wait_until(lambda: self.chrome_js("return document.getElementById('findCount').textContent") == "3 kết quả",
                   timeout=10, what="three matches counted")
        # The current match is selected, the two others are marked.
        wait_until(lambda: self.marked_pixels() > 2000, timeout=10, step=0.3, what="the matches marked")

        key(self.window, "Escape")
        wait_until(lambda: self.chrome_js("return document.getElementById('findBar').hidden"),
                   what="the find bar closed")
        wait_until(lambda: self.marked_pixels() == 0, timeout=10, step=0.3, what="the marks gone from the page")

    def watch_chrome(self):
        """From now on the chrome page notes, after every change it draws,
        the active tab's title and whether back and forward are enabled."""
        self.chrome_js(
            "window.__seen = [];"
            "const note = () => {"
            "  const t = document.querySelector('#tabsH .tab.active .t-title');"
            "  const now = [t ? t.textContent : null, !document.getElementById('backBtn').disabled,"
            "               !document.getElementById('fwdBtn').disabled];"
            "  const last = window.__seen[window.__seen.length - 1];"
            "  if (!last || last.join() !== now.join()) window.__seen.push(now);"
            "};"
            "if (window.__watch) window.__watch.disconnect();"
            "window.__watch = new MutationObserver(note);"
            "window.__watch.observe(document.body, {subtree: true, childList: true, attributes: true,"
            "                                       characterData: true});"
            "note();")

    def seen(self):
        return [tuple(s) for s in self.chrome_js("return window.__seen")]

    def test_the_back_and_forward_buttons_follow_the_engine_at_once(self):
        # The engine has the new page in its history before the page's
        # title is known: whenever the chrome shows a page's title, its
        # buttons already say where the tab can go.
        self.show("/links", LINKS_TITLE)
        self.watch_chrome()
        self.click_in_page(PLAIN_AT)
        wait_until(lambda: (TARGET_TITLE, True, False) in self.seen(), timeout=20, what="the link followed")
        time.sleep(0.5)
        self.assertEqual([s for s in self.seen() if s[0] == TARGET_TITLE], [(TARGET_TITLE, True, False)])

        self.watch_chrome()
        key(self.window, "alt+Left")
        wait_until(lambda: (LINKS_TITLE, False, True) in self.seen(), timeout=20, what="back on the first page")
        time.sleep(0.5)
        self.assertEqual([s for s in self.seen() if s[0] == LINKS_TITLE], [(LINKS_TITLE, False, True)])


if __name__ == "__main__":
    unittest.main()
