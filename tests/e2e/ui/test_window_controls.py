"""The window's controls the desktop's way, under a window manager: the
toolkit's own minimise, maximise and close buttons sit on the sides the
desktop's button layout names (right by default, left when the layout says
so, moving when the desktop changes it), the chrome page leaves them room
on that side, real clicks on them act on the window, and a double click on
empty strip space maximises it."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from orvel_ui import Browser, start_window_manager, wait_until, windows, xdotool

INSET = 6  # pt between a row of buttons and the window's side

ROOM = """
const css = getComputedStyle(document.documentElement);
const rect = (q) => { const r = document.querySelector(q).getBoundingClientRect(); return [r.left, r.right]; };
return {os: document.documentElement.dataset.os, left: parseFloat(css.getPropertyValue('--wb-left')),
        right: parseFloat(css.getPropertyValue('--wb-right')), width: innerWidth,
        brand: rect('#brand'), buttons: rect('#stripBtns'), area: rect('#stripHome > .drag.grow'),
        strip: document.getElementById('strip').getBoundingClientRect().height};
"""


def maximized(window):
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED_VERT" in out


class ControlsCase(unittest.TestCase):
    LAYOUT = None  # the desktop's gtk-decoration-layout, None: the toolkit's default

    @classmethod
    def setUpClass(cls):
        start_window_manager(cls)
        env = {}
        if cls.LAYOUT is not None:
            config = tempfile.mkdtemp(prefix="orvel-gtk-")
            cls.addClassCleanup(shutil.rmtree, config, True)
            os.makedirs(os.path.join(config, "gtk-3.0"))
            with open(os.path.join(config, "gtk-3.0", "settings.ini"), "w") as f:
                f.write(f"[Settings]\ngtk-decoration-layout={cls.LAYOUT}\n")
            env["XDG_CONFIG_HOME"] = config
        cls.browser = Browser("--automation", env=env).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver
        # The browser's own window, not its popup layer (which shares its title).
        cls.window = wait_until(lambda: windows(classname="^orvel$") and windows(classname="^orvel$")[0], timeout=30,
                                what="the browser window")
        xdotool("windowactivate", "--sync", cls.window)

    def room(self):
        seen = []

        def ready():
            seen[:] = [self.driver.execute_script(ROOM)]
            r = seen[0]
            return r if (r["left"] or 0) + (r["right"] or 0) > 0 else None

        try:
            return wait_until(ready, what="the room for the window buttons")
        except AssertionError:
            raise AssertionError(f"no room for the window buttons: {seen}") from None

    def width(self):
        return int(xdotool("getwindowgeometry", "--shell", self.window).split("WIDTH=")[1].split()[0])

    def click(self, x, y, repeat=1):
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "click", "--repeat", repeat,
                "--delay", 80, 1)

    def set_maximized(self, on):
        wait_until(lambda: maximized(self.window) == on, what="maximised" if on else "restored")
        # The chrome page takes the window's new size.
        wait_until(lambda: self.driver.execute_script("return innerWidth") == self.width(),
                   what="the chrome page at the window's width")


class DefaultLayout(ControlsCase):
    """The toolkit's default: minimise, maximise and close at the right."""

    def test_buttons_at_the_right_act_on_the_window_and_a_double_click_maximises(self):
        r = self.room()
        self.assertEqual(r["os"], "linux")
        self.assertEqual(r["left"], 0)
        self.assertGreater(r["right"], 3 * 16)
        # The strip's own controls keep out of the buttons' corner.
        self.assertLessEqual(r["area"][1], r["width"] - r["right"] + 0.5)
        self.assertLess(r["brand"][0], 20)
        # Three equal buttons, 2 pt apart: maximise is the middle one. Each
        # click on it flips the window between maximised and not.
        button = (r["right"] - 2 * INSET - 4) / 3
        y = r["strip"] / 2
        before = maximized(self.window)
        for state in (not before, before):
            # The buttons sit in the corner of the window as the X server has it.
            self.click(self.width() - INSET - button * 1.5 - 2, y)
            self.set_maximized(state)
        # A double click on empty strip space reaches the page and flips it
        # too; a single press there alone changes nothing.
        r = self.room()
        area = ((r["area"][0] + r["area"][1]) / 2, y)
        self.click(*area)
        time.sleep(1)
        self.assertEqual(maximized(self.window), before)
        self.click(*area, repeat=2)
        self.set_maximized(not before)


class LeftLayout(ControlsCase):
    """A desktop that puts close and maximise at the left."""

    LAYOUT = "close,maximize:"

    def test_buttons_at_the_left_with_room_and_close_closes(self):
        r = self.room()
        self.assertEqual(r["right"], 0)
        self.assertGreater(r["left"], 2 * 16)
        self.assertGreaterEqual(r["brand"][0], r["left"])
        self.assertGreater(r["buttons"][1], r["brand"][0])
        button = (r["left"] - 2 * INSET - 2) / 2
        self.click(INSET + button / 2, r["strip"] / 2)
        wait_until(lambda: self.window not in [int(w) for w in subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True, text=True).stdout.split()],
                   timeout=20, what="the window closed by its close button")


class ChangedLayout(unittest.TestCase):
    """The desktop moves the buttons while the browser runs (its settings
    daemon announces the new layout): the buttons and the room follow."""

    @classmethod
    def setUpClass(cls):
        if not shutil.which("xsettingsd"):
            raise unittest.SkipTest("no settings daemon installed")
        folder = tempfile.mkdtemp(prefix="orvel-xsettings-")
        cls.addClassCleanup(shutil.rmtree, folder, True)
        cls.config = os.path.join(folder, "xsettingsd.conf")
        cls.set_layout("menu:minimize,maximize,close")
        daemon = subprocess.Popen(["xsettingsd", "-c", cls.config], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        cls.daemon = daemon
        cls.addClassCleanup(lambda: (daemon.terminate(), daemon.wait(timeout=10)))
        time.sleep(0.5)
        cls.browser = Browser("--automation").__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver

    @classmethod
    def set_layout(cls, layout):
        with open(cls.config, "w") as f:
            f.write(f'Gtk/DecorationLayout "{layout}"\n')

    def sides(self):
        r = self.driver.execute_script(ROOM)
        return (r["left"] or 0) > 0, (r["right"] or 0) > 0

    def test_the_buttons_move_when_the_desktop_moves_them(self):
        wait_until(lambda: self.sides() == (False, True), what="the buttons at the right")
        self.set_layout("close,minimize,maximize:")
        self.daemon.send_signal(signal.SIGHUP)
        wait_until(lambda: self.sides() == (True, False), what="the buttons at the left")
        brand = self.driver.execute_script("return document.getElementById('brand').getBoundingClientRect().left")
        left = self.driver.execute_script(ROOM)["left"]
        self.assertEqual(left, 3 * 28 + 2 * 2 + 2 * INSET)
        self.assertGreaterEqual(brand, left)


if __name__ == "__main__":
    unittest.main()
