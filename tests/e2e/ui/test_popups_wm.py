"""The popup layer under a real window manager without a compositor, as
many desktops run it: the page menu takes the keyboard from the page it
opened over, whatever a popup covered shows again at once when it closes,
and a tooltip of the chrome gives way to the popup its button opens.

Everything goes through real X events (xdotool); the screen is read back
from the X server. WebDriver only reads what the chrome and popup pages drew,
and the page under test reports the keys it received to the test's server."""

import ctypes
import ctypes.util
import subprocess
import time
import unittest

from orvel_ui import (ChromeWindowCase, focus, page, show_alone, start_window_manager, tab_titles, wait_until, windows,
                      xdotool)

POPUP_CLASS = "orvel-popup"
# The page's colour, far from any grey a blank window shows.
PAGE_RGB = (30, 110, 190)
KEY_REPORT = (
    "addEventListener('keydown', (e) => fetch('/report', {method: 'POST', body: JSON.stringify({key: e.key})}), true);"
)
COLOURED = page(
    "Trang màu",
    f'<style>html, body {{ margin: 0; height: 100%; background: rgb{PAGE_RGB}; }}</style>',
    KEY_REPORT,
)
LINK = page(
    "Trang liên kết",
    f'<style>html, body {{ margin: 0; height: 100%; background: rgb{PAGE_RGB}; }}</style>'
    '<a id="l" href="/target" style="position:fixed;inset:0;display:block;font-size:40px;color:#fff">Tới trang đích</a>',
    KEY_REPORT,
)
TARGET = page("Trang đích")


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class Screen:
    """What the X server shows: pixels of the root window and the windows
    that no window manager handles (tooltips)."""

    IS_VIEWABLE = 2
    Z_PIXMAP = 2

    def __init__(self):
        x = self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # Windows come and go between two requests; the default handler of
        # a request about a window that is gone ends the process.
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = handler(lambda display, error: 0)
        x.XSetErrorHandler.argtypes = [handler]
        x.XSetErrorHandler(self._ignore)
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")
        self.root = x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def pixels(self, left, top, width, height, step=6):
        """The colours (r, g, b) of a grid of points inside the rectangle."""
        self.x.XSync(self.display, 0)
        image = self.x.XGetImage(self.display, self.root, left, top, width, height, 0xFFFFFFFF, self.Z_PIXMAP)
        if not image:
            raise RuntimeError("the screen could not be read")
        try:
            out = []
            for y in range(step // 2, height, step):
                for x in range(step // 2, width, step):
                    p = self.x.XGetPixel(image, x, y)
                    out.append(((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
            return out
        finally:
            self.x.XDestroyImage(image)

    def tooltips(self):
        """The tooltip windows on screen."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x.XSync(self.display, 0)
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        found = []
        try:
            for i in range(count.value):
                attrs = _XWindowAttributes()
                if not self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attrs)):
                    continue
                if attrs.map_state != self.IS_VIEWABLE or not attrs.override_redirect:
                    continue
                kind = subprocess.run(["xprop", "-id", str(children[i]), "_NET_WM_WINDOW_TYPE"],
                                      capture_output=True, text=True).stdout
                if "_NET_WM_WINDOW_TYPE_TOOLTIP" in kind:
                    found.append(children[i])
        finally:
            if children:
                self.x.XFree(children)
        return found


def geometry(window):
    """(x, y, width, height) of a window on the screen."""
    out = xdotool("getwindowgeometry", "--shell", window)
    v = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])


def near(rgb, want, slack=12):
    return all(abs(a - b) <= slack for a, b in zip(rgb, want))


class PopupsUnderAWindowManager(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        start_window_manager(cls)
        # Nothing composites this display: what a closed window uncovers is
        # the browser's to repaint.
        cls.start_session({"/coloured": COLOURED, "/link": LINK, "/target": TARGET})
        cls.screen = Screen()
        cls.addClassCleanup(cls.screen.close)
        xdotool("windowactivate", "--sync", cls.window)

    # --- reading the browser

    def tab_titles(self):
        return tab_titles(self)

    def content_rect(self):
        """The page's area on the screen, in pixels."""
        self.driver.switch_to.window(self.chrome)
        r = self.driver.execute_script(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return {x: r.left * s, y: r.top * s, right: r.right * s, bottom: r.bottom * s};"
        )
        wx, wy, _, _ = geometry(self.window)
        return {k: v + (wx if k in ("x", "right") else wy) for k, v in r.items()}

    def chrome_element(self, selector):
        """The middle of a chrome element on the screen, once it is shown."""
        wx, wy, _, _ = geometry(self.window)

        def middle():
            self.driver.switch_to.window(self.chrome)
            return self.driver.execute_script(
                "const e = document.querySelector(arguments[0]);"
                "if (!e || !e.offsetParent) return null;"
                "const r = e.getBoundingClientRect(), s = devicePixelRatio;"
                "return [(r.left + r.width / 2) * s, (r.top + r.height / 2) * s];", selector)

        x, y = wait_until(middle, what=f"{selector} shown")
        return round(wx + x), round(wy + y)

    def popup_window(self):
        found = windows(classname=POPUP_CLASS)
        return found[0] if found else None

    def popup_rows(self):
        """Label and the middle (on the screen) of each row of the open popup."""
        popup = self.popup_window()
        if not popup:
            return None
        px, py, _, _ = geometry(popup)
        self.driver.switch_to.window(self.popup_page)
        try:
            rows = self.driver.execute_script(
                "if (!document.querySelector('#root.placed')) return null;"
                "const s = devicePixelRatio;"
                "return Array.from(document.querySelectorAll('#root .mi')).map(e => {"
                "  const r = e.getBoundingClientRect(), l = e.querySelector('.mi-label');"
                "  return [l ? l.textContent : '', Math.round((r.left + r.width / 2) * s),"
                "          Math.round((r.top + r.height / 2) * s), e.classList.contains('sel')];"
                "});"
            )
        finally:
            self.driver.switch_to.window(self.chrome)
        return [(label, px + x, py + y, sel) for label, x, y, sel in rows] if rows else None

    def page_painted(self, rect):
        """Whether every sampled point of the rectangle shows the page's colour."""
        x, y, w, h = rect
        return all(near(p, PAGE_RGB) for p in self.screen.pixels(x, y, w, h))

    # --- acting as a person

    def pointer_to(self, x, y):
        xdotool("mousemove", "--sync", x, y)

    def right_click_page(self, fx, fy, read_rows=True):
        """The menu's window and rows after a right click at a fraction of
        the page. Reading the rows through WebDriver moves the browser
        window's own focus to the chrome page; without, only X is asked."""
        r = self.content_rect()
        x = round(r["x"] + (r["right"] - r["x"]) * fx)
        y = round(r["y"] + (r["bottom"] - r["y"]) * fy)
        xdotool("mousemove", "--sync", x, y, "click", 3)
        popup = wait_until(self.popup_window, what="the page menu's window")
        rows = wait_until(self.popup_rows, what="the page menu's rows") if read_rows else None
        return popup, rows

    def setUp(self):
        if self.popup_window():
            self.send({"cmd": "popupClose"})
        wait_until(lambda: not self.popup_window(), what="no popup on screen")
        self.server.reports.clear()

    def keys_the_page_got(self):
        time.sleep(0.3)
        got = [r[1]["key"] for r in self.server.reports if r[0] == "/report"]
        self.server.reports.clear()
        return got

    # --- the tests

    def test_the_page_menu_takes_the_keyboard_from_the_page(self):
        show_alone(self, "/link", "Trang liên kết")
        focus(self.window)
        popup, rows = self.right_click_page(0.5, 0.5)
        self.assertEqual(rows[0][0], "Mở liên kết trong tab mới")
        # The menu's window holds the X keyboard focus, not the page's.
        wait_until(lambda: int(xdotool("getwindowfocus").strip()) == popup, what="the keyboard in the menu")
        xdotool("key", "Down", "Down")
        wait_until(lambda: [sel for _, _, _, sel in self.popup_rows() or []][:2] == [False, True],
                   what="the second row selected")
        xdotool("key", "Up")
        wait_until(lambda: [sel for _, _, _, sel in self.popup_rows() or []][:2] == [True, False],
                   what="the first row selected again")
        xdotool("key", "Return")
        wait_until(lambda: not self.popup_window(), what="the menu closing after Enter")
        wait_until(lambda: self.tab_titles() == ["Trang liên kết", "Trang đích"], timeout=20,
                   what="the chosen row opening the link in a new tab")
        # The arrows and Enter went to the menu only.
        self.assertEqual(self.keys_the_page_got(), [])

        # Escape closes the menu; the page has the keyboard back afterwards.
        popup, _ = self.right_click_page(0.5, 0.5, read_rows=False)
        wait_until(lambda: int(xdotool("getwindowfocus").strip()) == popup, what="the keyboard in the menu")
        time.sleep(0.3)  # the menu is drawn
        xdotool("key", "Escape")
        wait_until(lambda: not self.popup_window(), what="Escape closing the menu")
        wait_until(lambda: int(xdotool("getwindowfocus").strip()) == self.window, what="the keyboard back")
        self.assertEqual(self.keys_the_page_got(), [])
        xdotool("key", "x")
        self.assertEqual(self.keys_the_page_got(), ["x"])

    def test_a_closed_popup_leaves_the_page_painted(self):
        show_alone(self, "/coloured", "Trang màu")
        focus(self.window)
        for how in ("Escape", "a click elsewhere"):
            with self.subTest(how=how):
                popup, _ = self.right_click_page(0.3, 0.3)
                time.sleep(0.4)  # the entrance animation is over
                area = geometry(popup)
                self.assertFalse(self.page_painted(area), "the menu is drawn over the page")
                if how == "Escape":
                    xdotool("key", "Escape")
                else:
                    r = self.content_rect()
                    xdotool("mousemove", "--sync", round(r["right"] - 40), round(r["bottom"] - 40), "click", 1)
                wait_until(lambda: not self.popup_window(), what="the menu closing")
                # The pointer stays where it is: nothing but the close repaints.
                # (A loaded machine may take a moment; left alone, the area never repaints.)
                wait_until(lambda: self.page_painted(area), timeout=3, what=f"the page under the closed menu at {area}")

    def test_the_group_editor_takes_the_name_typed_into_it(self):
        show_alone(self, "/coloured", "Trang màu")
        self.driver.switch_to.window(self.chrome)
        tab = self.driver.execute_script("return Number(document.querySelector('#tabsH .tab').dataset.id)")
        self.send({"cmd": "createGroup", "tabIds": [tab], "name": ""})
        x, y = self.chrome_element("#tabsH .chip-group")
        xdotool("mousemove", "--sync", x, y, "click", 3)
        popup = wait_until(self.popup_window, what="the group editor")
        # Its name field has the caret, and its window the keyboard.
        wait_until(lambda: int(xdotool("getwindowfocus").strip()) == popup, what="the keyboard in the editor")
        time.sleep(0.3)
        area = geometry(popup)
        xdotool("type", "--delay", "40", "docs")
        xdotool("key", "Return")
        wait_until(lambda: not self.popup_window(), what="Enter closing the editor")
        # The chip's own tooltip may come up below it now; the pointer rests
        # on the page, away from what the editor covered.
        r = self.content_rect()
        self.pointer_to(round(r["right"] - 40), round(r["bottom"] - 40))

        def name():
            self.driver.switch_to.window(self.chrome)
            return self.driver.execute_script(
                "const n = document.querySelector('#tabsH .chip-group .name'); return n && n.textContent")

        wait_until(lambda: name() == "docs", what="the group named as typed")
        # What the editor covered of the page shows the page again.
        top = round(self.content_rect()["y"]) + 2
        x0, y0, w, h = area
        if y0 + h > top:
            below = (x0, max(y0, top), w, y0 + h - max(y0, top))
            wait_until(lambda: self.page_painted(below), timeout=3, what=f"the page under the closed editor at {below}")

    def test_a_chrome_tooltip_gives_way_to_the_popup_of_its_button(self):
        show_alone(self, "/coloured", "Trang màu")
        for button, kind in (("menuBtn", "menu"), ("dlBtn", "downloads")):
            with self.subTest(button=button):
                x, y = self.chrome_element("#" + button)
                self.pointer_to(x - 3, y - 3)
                self.pointer_to(x, y)
                wait_until(self.screen.tooltips, timeout=10, what=f"the tooltip of #{button}")
                xdotool("click", 1)
                wait_until(self.popup_rows, what=f"the {kind} popup")
                wait_until(lambda: not self.screen.tooltips(), timeout=2, what="the tooltip hidden")
                # It stays hidden while the popup is open and the hand on the
                # pointer stirs over the button.
                for i in range(8):
                    self.pointer_to(x + i % 3, y + 1 - i % 2)
                    time.sleep(0.25)
                    self.assertEqual(self.screen.tooltips(), [], f"a tooltip over the {kind} popup")
                self.assertTrue(self.popup_window())
                xdotool("key", "Escape")
                self.send({"cmd": "popupClose"})
                wait_until(lambda: not self.popup_window(), what="the popup closing")
                self.pointer_to(x, y + 200)

        # A row under where the tooltip was answers the click.
        x, y = self.chrome_element("#menuBtn")
        self.pointer_to(x, y)
        wait_until(self.screen.tooltips, timeout=10, what="the menu button's tooltip")
        xdotool("click", 1)
        rows = wait_until(self.popup_rows, what="the main menu")
        label, rx, ry, _ = rows[0]
        self.assertEqual(label, "Tab mới")
        xdotool("mousemove", "--sync", rx, ry, "click", 1)
        wait_until(lambda: len(self.tab_titles()) == 2, timeout=20, what="the first row opening a new tab")


if __name__ == "__main__":
    unittest.main()
