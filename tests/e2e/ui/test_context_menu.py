"""The page menu in the real browser: a right click in a page of the test's
own server opens the browser's menu in the popup window (and never the
engine's own), a click in the page closes it, and its entries act: a link
opens in a background tab and its address goes to the clipboard; a text
field's selection is cut and pasted back. A right click on the chrome page
opens nothing.

The pages are driven with real X pointer events; WebDriver only reads what
the chrome page and the popup page drew."""

import subprocess
import time
import unittest

from orvel_ui import ChromeWindowCase, focus, page, show_alone, tab_titles, wait_until, windows, xdotool

POPUP_CLASS = "orvel-popup"


BARE = page("Trang trống", "<p>Không có gì ở đây.</p>")
LINK = page(
    "Trang liên kết",
    '<a id="l" href="/target" style="position:fixed;inset:0;display:block;font-size:40px">Tới trang đích</a>',
)
TARGET = page("Trang đích")
FIELD = page(
    "Trang ô chữ",
    '<textarea id="t" style="position:fixed;inset:0;width:100%;height:100%;margin:0;border:0;padding:0;'
    'font:200px/1 sans-serif">xin chào</textarea>',
    "const t = document.getElementById('t'); t.focus(); t.select();"
    "const report = () => fetch('/report', {method: 'POST', body: JSON.stringify({value: t.value})});"
    "t.addEventListener('input', report); report();",
)


def clipboard():
    return subprocess.run(
        ["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=5
    ).stdout


def visible_windows():
    """The visible top-level windows: the engine's own menu would be one.
    The root window and the browser window, which a search now and then
    leaves out while the windows change, are never counted."""
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""], capture_output=True, text=True
    )
    root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], capture_output=True, text=True)
    return {int(line) for line in result.stdout.split()} - {int(line) for line in root.stdout.split()} - set(windows())


class ContextMenu(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/bare": BARE, "/link": LINK, "/target": TARGET, "/field": FIELD})
        focus(cls.window)

    def tab_titles(self):
        return tab_titles(self)

    def content_rect(self):
        """The page's area in the browser window, in pixels."""
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return {x: r.left * s, y: r.top * s, right: r.right * s, bottom: r.bottom * s};"
        )

    def show(self, path, title):
        """A new tab without history, alone in the window, shows `path`."""
        show_alone(self, path, title)
        focus(self.window)

    def press(self, x, y, button=1):
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "click", button)

    def in_page(self, fx, fy):
        r = self.content_rect()
        return r["x"] + (r["right"] - r["x"]) * fx, r["y"] + (r["bottom"] - r["y"]) * fy

    def popup_shown(self):
        return bool(windows(classname=POPUP_CLASS))

    def popup_rows(self):
        """Label, disabled, and the middle of each row in the popup window."""
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(
                "const s = devicePixelRatio;"
                "return Array.from(document.querySelectorAll('#root .mi')).map(e => {"
                "  const r = e.getBoundingClientRect();"
                "  return [e.querySelector('.mi-label').textContent, e.getAttribute('aria-disabled') === 'true',"
                "          Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)];"
                "});"
            )
        finally:
            self.driver.switch_to.window(self.chrome)

    def open_menu(self, fx, fy):
        before = visible_windows()
        self.press(*self.in_page(fx, fy), button=3)
        popup = wait_until(lambda: windows(classname=POPUP_CLASS), what="the popup window")[0]
        rows = wait_until(self.popup_rows, what="the menu's rows")
        # Only the browser's own popup appeared: no menu of the engine.
        self.assertEqual(visible_windows() - before - {popup}, set())
        return popup, rows

    def choose(self, popup, rows, label):
        x, y = next((x, y) for text, _, x, y in rows if text == label)
        xdotool("mousemove", "--window", popup, "--sync", x, y, "click", 1)
        wait_until(lambda: not self.popup_shown(), what="the menu closing")

    def setUp(self):
        if self.popup_shown():
            self.send({"cmd": "popupClose"})
        wait_until(lambda: not self.popup_shown(), what="no popup on screen")

    def test_a_bare_page_gets_the_browsers_menu(self):
        self.show("/bare", "Trang trống")
        _, rows = self.open_menu(0.5, 0.6)
        self.assertEqual(
            [(text, disabled) for text, disabled, _, _ in rows],
            [("Quay lại", True), ("Tiến", True), ("Tải lại", False), ("In…", False),
             ("Ẩn phần tử gây phiền…", False), ("Kiểm tra", False)],
        )
        # A click as a hand makes it: the button stays down a moment.
        x, y = self.in_page(0.2, 0.8)
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "mousedown", 1)
        time.sleep(0.2)
        xdotool("mouseup", 1)
        wait_until(lambda: not self.popup_shown(), what="a click in the page closing the menu")
        self.assertIn("đóng popup context: ", self.browser.log())

    def test_a_link_opens_in_a_background_tab_and_its_address_is_copied(self):
        self.show("/link", "Trang liên kết")
        popup, rows = self.open_menu(0.5, 0.5)
        self.assertEqual(rows[0][0], "Mở liên kết trong tab mới")
        self.choose(popup, rows, "Mở liên kết trong tab mới")
        wait_until(lambda: self.tab_titles() == ["Trang liên kết", "Trang đích"], timeout=20,
                   what="the link in a second tab")
        self.driver.switch_to.window(self.chrome)
        active = self.driver.execute_script(
            "return document.querySelector('#tabsH .tab.active .t-title').textContent"
        )
        self.assertEqual(active, "Trang liên kết")

        popup, rows = self.open_menu(0.5, 0.5)
        self.choose(popup, rows, "Sao chép địa chỉ liên kết")
        wait_until(lambda: clipboard() == self.server.url("/target"), what="the link's address on the clipboard")

    def test_a_fields_selection_is_cut_and_pasted_back(self):
        self.server.reports.clear()
        self.show("/field", "Trang ô chữ")
        self.assertEqual(self.server.wait_report(), {"value": "xin chào"})
        popup, rows = self.open_menu(0.15, 0.1)
        self.choose(popup, rows, "Cắt")
        self.assertEqual(self.server.wait_report(), {"value": ""})
        popup, rows = self.open_menu(0.15, 0.1)
        self.choose(popup, rows, "Dán")
        self.assertEqual(self.server.wait_report(), {"value": "xin chào"})

    def test_a_right_click_on_the_chrome_page_opens_nothing(self):
        before = visible_windows()
        r = self.content_rect()
        # The toolbar above the page.
        self.press(r["x"] + 300, max(r["y"] - 20, 5), button=3)
        time.sleep(1)
        # The chrome page may open a popup of its own there; the engine's menu never shows.
        self.assertEqual(visible_windows() - before - set(windows(classname=POPUP_CLASS)), set())
        self.press(r["x"] + 300, max(r["y"] - 20, 5))


if __name__ == "__main__":
    unittest.main()
