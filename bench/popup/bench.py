#!/usr/bin/env python3
"""How long the main menu takes to show: from a press of the menu button to
the popup window mapped, for a first opening (the popup page has not
reported the menu's size yet) and with the size kept from an earlier one.

Each run starts the browser fresh, with a data folder of its own and no
session bus, on a virtual display of the bench's own, driven through
WebKitWebDriver only to find where the chrome page drew the menu button.
Its window is made 1000 px tall, so that the menu opens below the button
and a second press reaches the button. The press and its release are X
test events, as xdotool sends them; the time runs on one monotonic clock
from the press to the popup window's MapNotify, read from the X server
with SubstructureNotify on the root window. After each opening the menu is
closed with a second press and the next waits until it has faded and the
chrome page's guard against reopening has passed.

Per run: one first opening. In the first run after it, a warm-up, then the
counted openings with the size kept. Prints each figure, then the medians
against the targets.

    bench/popup/bench.py BINARY [--runs 5] [--opens 30]
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The harness of the UI tests, imported without leaving compiled files in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "ui"))
sys.path.insert(0, os.path.join(HERE, "..", "xdisplay"))

from xdisplay import Display  # noqa: E402

# Milliseconds: a first opening, an opening with the size kept.
TARGETS = {"first": 150, "cached": 50}
POPUP_CLASS = b"orvel-popup"
WARM_UP = 3
# The chrome page ignores a press on the button for 350 ms after its popup
# closed; the fade takes 140 ms.
BETWEEN = 0.45
START_SETTLE = 1.5

MAP_NOTIFY, UNMAP_NOTIFY = 19, 18
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XEvent(ctypes.Structure):
    # XMapEvent and XUnmapEvent share this head; the union is 24 longs.
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("pad", ctypes.c_long * 18),
    ]


class XClassHint(ctypes.Structure):
    # Pointers, not strings: the library's copies are freed with XFree.
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class X:
    """A connection to the display that presses buttons and hears windows map."""

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.tst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.lib.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]
        self.lib.XFree.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.tst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_ulong]
        self.tst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.lib.XOpenDisplay(None)
        if not self.dpy:
            raise RuntimeError("no X display")
        self.lib.XSelectInput(self.dpy, self.lib.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XFlush(self.dpy)
        self.fd = self.lib.XConnectionNumber(self.dpy)
        self.popups = set()

    def close(self):
        self.lib.XCloseDisplay(self.dpy)

    def is_popup(self, window):
        if window in self.popups:
            return True
        hint = XClassHint()
        if not self.lib.XGetClassHint(self.dpy, window, ctypes.byref(hint)):
            return False
        found = bool(hint.res_name) and ctypes.string_at(hint.res_name) == POPUP_CLASS
        for text in (hint.res_name, hint.res_class):
            if text:
                self.lib.XFree(text)
        if found:
            self.popups.add(window)
        return found

    def drain(self):
        event = XEvent()
        while self.lib.XPending(self.dpy):
            self.lib.XNextEvent(self.dpy, ctypes.byref(event))

    def move(self, x, y):
        self.tst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.lib.XFlush(self.dpy)

    def click(self):
        """Press and release of the first button; the monotonic time of the press."""
        self.drain()
        at = time.monotonic()
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.lib.XFlush(self.dpy)
        return at

    def wait_popup(self, kind, timeout=5.0):
        """The monotonic time the popup window next maps (or unmaps)."""
        deadline = time.monotonic() + timeout
        event = XEvent()
        while True:
            while self.lib.XPending(self.dpy):
                self.lib.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == kind and self.is_popup(event.window):
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("the popup window did not " + ("map" if kind == MAP_NOTIFY else "unmap"))
            select.select([self.fd], [], [], left)


def menu_button(driver, window):
    """The middle of the menu button in root coordinates, once the chrome
    page drew the first state."""
    from orvel_ui import wait_until, xdotool

    wait_until(lambda: driver.execute_script("return !!document.querySelector('#tabsH .tab, #tabsV .tab')"),
               timeout=30, what="the first state")
    r = driver.execute_script(
        "const r = document.getElementById('menuBtn').getBoundingClientRect(), s = devicePixelRatio;"
        "return [(r.left + r.right) / 2 * s, (r.top + r.bottom) / 2 * s];")
    at = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split() if "=" in line)
    return int(at["X"]) + round(r[0]), int(at["Y"]) + round(r[1])


def one_run(x, opens):
    """A fresh browser: its first opening, then `opens` with the size kept
    (in ms)."""
    from orvel_ui import Browser, browser_window, focus, xdotool

    with Browser("--automation") as browser:
        window = browser_window(timeout=30)
        # Tall enough for the menu below its button; in a lower window it
        # would cover the button, and the press that closes it would miss.
        xdotool("windowsize", "--sync", window, 1280, 1000)
        focus(window)
        bx, by = menu_button(browser.driver, window)
        x.move(bx, by)
        time.sleep(START_SETTLE)

        def open_and_close():
            pressed = x.click()
            shown = x.wait_popup(MAP_NOTIFY)
            time.sleep(0.1)
            x.click()
            x.wait_popup(UNMAP_NOTIFY)
            time.sleep(BETWEEN)
            return (shown - pressed) * 1000

        first = open_and_close()
        cached = []
        if opens:
            for _ in range(WARM_UP):
                open_and_close()
            cached = [open_and_close() for _ in range(opens)]
        return first, cached


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5, help="fresh starts, each measuring a first opening")
    parser.add_argument("--opens", type=int, default=30, help="openings with the size kept, after a warm-up")
    args = parser.parse_args()

    display = Display()
    os.environ["DISPLAY"] = display.name
    os.environ["ORVEL_BINARY"] = os.path.abspath(args.binary)
    os.environ["NO_AT_BRIDGE"] = "1"
    x = X()
    firsts, cached = [], []
    try:
        for run in range(args.runs):
            first, more = one_run(x, args.opens if run == 0 else 0)
            firsts.append(first)
            cached += more
            print(f"run {run + 1}: first opening {first:.1f} ms" +
                  (f"; with the size kept: {', '.join(f'{v:.1f}' for v in more)} ms" if more else ""), flush=True)
    finally:
        x.close()
        display.close()

    print()
    ok = True
    for name, values, label in (("first", firsts, "first opening"), ("cached", cached, "size kept")):
        median = statistics.median(values)
        met = median <= TARGETS[name]
        ok &= met
        print(f"{label:>14}: median {median:6.1f} ms over {len(values):2d} (min {min(values):.1f}, "
              f"max {max(values):.1f}), target ≤ {TARGETS[name]} ms: {'met' if met else 'MISSED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
