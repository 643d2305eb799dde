"""The popup layer in the real browser: the main menu's window beside its
button, the keyboard left where it was, the window owned by the browser
window; a second press hiding it, a row running its command; in a window
too low for it, the menu still below its button, so that the second press
still only hides it; the moves,
resizes and other applications that close it, each named in the log; and
the tab menu a right click opens.

The chrome page and the popup page are driven as the user would, with real
X pointer events; WebDriver only reads what they drew."""

import re
import subprocess
import time
import unittest

from orvel_ui import ChromeWindowCase, browser_windows, focus, page, wait_until, windows, xdotool

POPUP_CLASS = "orvel-popup"


def window_info(window):
    """Position (root), size and whether the window is mapped, from xwininfo."""
    out = subprocess.run(["xwininfo", "-id", str(window)], check=True, capture_output=True, text=True).stdout

    def field(name):
        return re.search(rf"^\s*{name}:\s*(.+)$", out, re.M).group(1).strip()

    return {
        "x": int(field("Absolute upper-left X")),
        "y": int(field("Absolute upper-left Y")),
        "w": int(field("Width")),
        "h": int(field("Height")),
        "mapped": field("Map State") == "IsViewable",
    }


def transient_for(window):
    out = subprocess.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
    found = re.search(r"window id # (0x[0-9a-f]+)", out)
    return int(found.group(1), 16) if found else None


class PopupWindow(ChromeWindowCase):
    # When the popup window was last seen hiding.
    hidden_at = 0.0

    @classmethod
    def setUpClass(cls):
        # Tall enough for the main menu below its button: in a lower window
        # it goes up to the window's top edge instead.
        cls.start_session({"/a": page("Trang A"), "/b": page("Trang B")}, height=1000)
        # The first tab shows /a, a second /b: pages of the web, as the user has.
        cls.send({"cmd": "navigate", "input": cls.server.url("/a")})
        cls.send({"cmd": "newTab", "url": cls.server.url("/b")})
        wait_until(lambda: cls.tab_titles() == ["Trang A", "Trang B"], timeout=20, what="both pages in the tab strip")
        focus(cls.window)

    @classmethod
    def tab_titles(cls):
        return cls.driver.execute_script(
            "return Array.from(document.querySelectorAll('#tabsH .tab .t-title')).map(e => e.textContent)"
        )

    def setUp(self):
        self.driver.switch_to.window(self.chrome)
        focus(self.window)
        # A case that failed half-way may have left its popup open.
        if self.popup_shown():
            self.send({"cmd": "popupClose"})
        wait_until(lambda: not self.popup_shown(), what="no popup on screen")

    # --- the pages

    def chrome_rect(self, selector):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect(), s = devicePixelRatio;"
            "return {x: r.left * s, y: r.top * s, right: r.right * s, bottom: r.bottom * s};",
            selector,
        )

    def popup_rows(self):
        """The labels of the popup page's menu rows, and where each row's
        middle is in the popup window."""
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(
                "const s = devicePixelRatio;"
                "return Array.from(document.querySelectorAll('#root .mi')).map(e => {"
                "  const r = e.getBoundingClientRect();"
                "  return [e.querySelector('.mi-label').textContent,"
                "          Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)];"
                "});"
            )
        finally:
            self.driver.switch_to.window(self.chrome)

    # --- the windows

    def popup_window(self):
        # The popup page draws before its window shows: slow on a loaded machine.
        return wait_until(lambda: windows(classname=POPUP_CLASS), timeout=30, what="the popup window")[0]

    def popup_shown(self):
        return bool(windows(classname=POPUP_CLASS))

    def press(self, x, y, button=1):
        """A real click at (x, y) of the browser window, which keeps the keyboard."""
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "click", button)

    def click_menu_button(self):
        r = self.chrome_rect("#menuBtn")
        self.press((r["x"] + r["right"]) / 2, (r["y"] + r["bottom"]) / 2)

    def open_menu(self):
        """Opens the main menu; its rows once the page drew them."""
        # A press within 350 ms of the menu's close report is taken for the
        # press that closed it, and opens nothing: a user is never that quick.
        time.sleep(max(0.0, PopupWindow.hidden_at + 0.4 - time.monotonic()))
        self.click_menu_button()
        self.popup_window()
        return wait_until(self.popup_rows, what="the menu's rows")

    def click_row(self, label):
        rows = {text: (x, y) for text, x, y in self.popup_rows()}
        x, y = rows[label]
        # On the popup window, without focusing it: the pointer alone.
        xdotool("mousemove", "--window", self.popup_window(), "--sync", x, y, "click", 1)

    def wait_hidden(self):
        wait_until(lambda: not self.popup_shown(), what="the popup window to hide")
        PopupWindow.hidden_at = time.monotonic()

    def wait_log(self, line, since, timeout=5.0):
        wait_until(lambda: self.browser.log().count(line) > since, timeout, step=0.02, what=f"the log line {line!r}")

    # --- the cases

    def test_the_main_menu_opens_beside_its_button_and_keeps_the_keyboard(self):
        button = self.chrome_rect("#menuBtn")
        labels = [text for text, _, _ in self.open_menu()]
        popup = self.popup_window()
        at, home = window_info(popup), window_info(self.window)
        self.assertEqual(at["w"], 316)
        self.assertEqual(at["x"] + at["w"], home["x"] + round(button["right"]))
        self.assertEqual(at["y"], home["y"] + round(button["bottom"]) + 6)
        self.assertEqual(labels[:5], ["Tab mới", "Cửa sổ mới", "Cửa sổ nhỏ mới", "Tab ẩn danh mới", "Space mới"])
        self.assertEqual(labels[-3:], ["Cài đặt", "Giới thiệu Orvel", "Thoát"])
        self.assertEqual(int(xdotool("getwindowfocus")), self.window)
        self.assertEqual(transient_for(popup), self.window)
        # The page fills the window: a view left without a size shows nothing.
        self.driver.switch_to.window(self.popup_page)
        viewport = self.driver.execute_script("return [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio]")
        self.driver.switch_to.window(self.chrome)
        self.assertEqual(viewport, [at["w"], at["h"]])

        # The press that hides it must not open it again.
        self.click_menu_button()
        self.wait_hidden()
        time.sleep(0.5)
        self.assertFalse(self.popup_shown())
        self.assertFalse(window_info(popup)["mapped"])
        self.assertIsNone(transient_for(popup))

    def test_in_the_default_window_the_menu_opens_below_its_button(self):
        # 1280 × 820, the size a first start opens with: the main menu fits
        # neither below nor above its button inside it.
        home = window_info(self.window)
        xdotool("windowsize", "--sync", self.window, 1280, 820)
        self.addCleanup(xdotool, "windowsize", "--sync", self.window, home["w"], home["h"])
        wait_until(lambda: window_info(self.window)["h"] == 820, what="the window 820 high")
        home = window_info(self.window)
        button = self.chrome_rect("#menuBtn")
        rows = self.open_menu()
        at = window_info(self.popup_window())
        self.assertEqual(at["y"], home["y"] + round(button["bottom"]) + 6)
        # Every row is in the popup's window, the last one too.
        last = [y for text, _, y in rows if text == "Thoát"][0]
        self.assertLess(last, at["h"])

        before = browser_windows()
        self.click_menu_button()
        self.wait_hidden()
        time.sleep(1.0)
        self.assertFalse(self.popup_shown())
        self.assertEqual(browser_windows(), before)

    def test_a_row_runs_its_command_and_closes_the_menu(self):
        before = len(self.tab_titles())
        self.open_menu()
        self.click_row("Tab mới")
        wait_until(lambda: len(self.tab_titles()) == before + 1, what="a new tab in the strip")
        self.wait_hidden()
        # The new tab goes again; the strip keeps following the browser.
        active = self.driver.execute_script("return Number(document.querySelector('#tabsH .tab.active').dataset.id)")
        self.send({"cmd": "closeTab", "id": active})
        wait_until(lambda: len(self.tab_titles()) == before, what="the new tab gone from the strip")

    def test_the_browser_window_moving_resizing_or_losing_the_focus_closes_the_menu(self):
        home = window_info(self.window)
        moved, resized = "đóng popup menu: cửa sổ di chuyển", "đóng popup menu: cửa sổ đổi kích thước"
        lost = "đóng popup menu: ứng dụng khác được kích hoạt"

        since = self.browser.log().count(moved)
        self.open_menu()
        xdotool("windowmove", "--sync", self.window, home["x"] + 40, home["y"] + 30)
        self.wait_log(moved, since)
        self.wait_hidden()
        xdotool("windowmove", "--sync", self.window, home["x"], home["y"])

        since = self.browser.log().count(resized)
        self.open_menu()
        xdotool("windowsize", "--sync", self.window, home["w"] - 60, home["h"] - 40)
        self.wait_log(resized, since)
        self.wait_hidden()
        xdotool("windowsize", "--sync", self.window, home["w"], home["h"])

        other = subprocess.Popen(["xmessage", "-geometry", "+1500+900", "another application"])
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        found = wait_until(lambda: windows(classname="xmessage"), what="the other application's window")[0]
        since = self.browser.log().count(lost)
        focus(self.window)
        self.open_menu()
        started = time.monotonic()
        focus(found)
        self.wait_log(lost, since, timeout=3)
        self.assertLess(time.monotonic() - started, 2.5)  # the focus check, not a wait for the next event
        self.wait_hidden()

    def test_a_right_click_on_a_tab_opens_its_menu_and_pins_it(self):
        first = self.chrome_rect("#tabsH .tab")
        tab_id = self.driver.execute_script("return Number(document.querySelector('#tabsH .tab').dataset.id)")
        self.press((first["x"] + first["right"]) / 2, (first["y"] + first["bottom"]) / 2, button=3)
        self.popup_window()
        labels = [text for text, _, _ in wait_until(self.popup_rows, what="the tab menu's rows")]
        self.assertEqual(labels[0], "Tab mới")
        self.assertIn("Ghim tab", labels)
        self.click_row("Ghim tab")
        wait_until(
            lambda: self.driver.execute_script(
                "const e = document.querySelector(`#tabsH .tab[data-id=\"${arguments[0]}\"]`);"
                "return !!e && e.classList.contains('pinned');",
                tab_id,
            ),
            what="the tab pinned",
        )
        self.wait_hidden()


if __name__ == "__main__":
    unittest.main()
