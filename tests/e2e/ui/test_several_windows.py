"""A second launch with --new-window hands its wish to the browser already
running on the same data folder, which opens a second window; closing one
window leaves the browser running, closing the last ends it cleanly.

The browser runs as the user starts it, without the driver: the test reads
its windows from X and closes them as a window manager would, with
WM_DELETE_WINDOW."""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from orvel_ui import PageServer, binary, offline, page, wait_until, windows

POPUP_CLASS = "orvel-popup"
FORWARDED = "đã chuyển tham số cho phiên bản đang chạy"


class XClientMessageEvent(ctypes.Structure):
    # Padded to the 24 longs of an XEvent, which XSendEvent copies whole.
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
        ("pad", ctypes.c_long * 12),
    ]


def request_close(window):
    """What a window manager sends when the user closes the window."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        event = XClientMessageEvent()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.l[1] = 0  # CurrentTime
        if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("the close request could not be sent")
        x.XFlush(display)
    finally:
        x.XCloseDisplay(display)


def browser_windows():
    """The visible browser windows, without the popup layers (which share
    their title), in the order X lists them."""
    popups = set(windows(classname=POPUP_CLASS))
    return [w for w in windows() if w not in popups]


class SeveralWindows(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.env = offline(dict(os.environ))
        # Both launches on one data folder: the second finds the first there.
        self.env["ORVEL_DATA_DIR"] = self.data_dir
        # Without a session bus there is no keyring prompt that nobody answers.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.data_dir, "no-bus")
        self.server = PageServer(
            {"/a": page("Trang A", script="fetch('/report', {method: 'POST', body: '\"a\"'})")}
        ).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def launch(self, name, *args):
        """The browser's executable with `args`; its output goes to `name`.txt."""
        out = open(os.path.join(self.data_dir, name + ".txt"), "wb")
        process = subprocess.Popen([binary(), *args], env=self.env, stdout=out, stderr=subprocess.STDOUT)
        out.close()
        return process

    def log(self):
        try:
            with open(os.path.join(self.data_dir, "Logs", "orvel.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def test_a_second_launch_opens_a_window_and_closing_the_last_window_ends_the_browser(self):
        browser = self.launch("first", self.server.url("/a"))

        def stop():
            # Only when the test failed half-way: the browser is ours.
            if browser.poll() is None:
                browser.kill()
                browser.wait()

        self.addCleanup(stop)
        first = wait_until(browser_windows, timeout=60, what="the first window")
        self.assertEqual(len(first), 1)
        # The page loaded: the browser is up and listens for later launches.
        self.assertEqual(self.server.wait_report(timeout=60), "a")

        second = self.launch("second", "--new-window")
        self.assertEqual(second.wait(timeout=60), 0)
        self.assertIn(FORWARDED, self.log())
        both = wait_until(lambda: len(browser_windows()) == 2 and browser_windows(), timeout=60, what="two windows")
        self.assertIn(first[0], both)
        other = next(w for w in both if w != first[0])

        request_close(first[0])
        wait_until(lambda: browser_windows() == [other], timeout=30, what="the first window to close")
        time.sleep(1.5)
        self.assertIsNone(browser.poll(), "the browser ended with a window still open\n" + self.log()[-4000:])
        self.assertEqual(browser_windows(), [other])

        request_close(other)
        try:
            code = browser.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.fail("the browser still runs after its last window closed\n" + self.log()[-4000:])
        self.assertEqual(code, 0, self.log()[-4000:])


if __name__ == "__main__":
    unittest.main()
