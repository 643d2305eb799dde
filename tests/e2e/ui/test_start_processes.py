"""The web processes a start costs, and the browser's own views on the one
they share.

A launch with an address shows the new-tab tab first and the address's tab
in front of it: the new-tab page is built only once the tab is chosen, so
the start runs the chrome's process and the page's, no third one. The
chrome page and the popup page share one web process; when it ends, both
come back by themselves and go on answering the browser."""

import os
import signal
import subprocess
import time
import unittest

from orvel_ui import Browser, PageServer, browser_window, key, page, tab_titles, wait_until, xdotool


def descendants(pid):
    """Every process below `pid`."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], list(children.get(pid, []))
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def started_at(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[19])


def web_processes(browser):
    """The browser's live web processes, oldest first."""
    found = []
    for pid in descendants(browser._service.pid):
        try:
            name = os.path.basename(os.readlink(f"/proc/{pid}/exe"))
            with open(f"/proc/{pid}/stat") as f:
                zombie = f.read().rsplit(")", 1)[1].split()[0] == "Z"
        except OSError:
            continue
        if name == "WebKitWebProcess" and not zombie:
            found.append(pid)
    return sorted(found, key=started_at)


class Case(unittest.TestCase):
    def start(self, *args):
        server = PageServer({"/a": page("Trang A")}).__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        if not args or not args[0].startswith("--automation"):
            args = ("--automation",) + args
        browser = Browser(*[server.url(a) if a.startswith("/") else a for a in args]).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        self.server, self.browser, self.driver = server, browser, browser.driver
        self.chrome = self.driver.current_window_handle
        return browser

    def send(self, command):
        self.driver.switch_to.window(self.chrome)
        self.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def tab_ids(self):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#tabsH .tab')).map(e => Number(e.dataset.id))"
        )

    def settled_count(self, expected, what):
        """The count of web processes once it has held `expected` for a
        moment; fails with the count seen when it never does."""
        seen = []

        def holds():
            seen.append(len(web_processes(self.browser)))
            return len(seen) >= 10 and all(n == expected for n in seen[-10:])

        try:
            wait_until(holds, timeout=30, step=0.2, what=what)
        except AssertionError:
            self.fail(f"{what}: web processes seen {seen[-10:]}, expected {expected}")


class LaunchAddress(Case):
    def test_new_tab_behind_the_launch_address_waits_for_its_page(self):
        self.start("/a")
        wait_until(lambda: tab_titles(self) == ["Tab mới", "Trang A"], timeout=30, what="the two first tabs")
        # The chrome page's process and the page's.
        self.settled_count(2, "the start with one address")
        first, _ = self.tab_ids()
        self.send({"cmd": "activateTab", "id": first})
        # Chosen, the new-tab tab gets its page, in a process of its own.
        self.settled_count(3, "the new-tab tab once chosen")
        self.assertEqual(tab_titles(self), ["Tab mới", "Trang A"])
        self.assertNotIn("tạo tab", self.browser.log())


def strip_pixels(window, height=80):
    """The RGB bytes of the window's top `height` rows, where the chrome page
    draws the tabs and the toolbar."""
    width = int(dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())["WIDTH"])
    out = subprocess.run(["import", "-window", str(window), "-crop", f"{width}x{height}+0+0", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return out


def differing(a, b):
    """The share of pixels that differ between two captures of one size."""
    if len(a) != len(b) or not a:
        return 1.0
    pixels = len(a) // 3
    return sum(a[i:i + 3] != b[i:i + 3] for i in range(0, len(a), 3)) / pixels


def colours(pixels):
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)})


class OwnViewsProcess(Case):
    def test_chrome_and_popup_share_a_process_that_comes_back_after_a_crash(self):
        # The driver takes the tab's page, which lives on through the crash
        # of the browser's own views' process; their pages are checked on
        # the screen.
        self.start("--automation=profile:default")
        window = browser_window()
        xdotool("windowsize", "--sync", window, 1100, 700)
        # The chrome page and the popup page in one process, the new-tab
        # page in the other.
        self.settled_count(2, "the browser's own views beside one tab")
        shown = wait_until(lambda: (lambda a, b: a if a == b else None)(strip_pixels(window), strip_pixels(window)),
                           timeout=20, what="a still chrome")
        own = web_processes(self.browser)[0]
        os.kill(own, signal.SIGKILL)
        wait_until(lambda: own not in web_processes(self.browser), timeout=30, what="the killed process to end")
        # Back by themselves ...
        for view in ("shell", "popup"):
            wait_until(lambda: f"khung {view}: tiến trình web đã dừng; tải lại trang" in self.browser.log(),
                       timeout=30, what=f"the {view} page loaded again")
        # ... the chrome page follows what the browser does: a second tab
        # shows in its strip, drawn as fully as the first.
        time.sleep(2)
        key(window, "ctrl+t")
        wait_until(lambda: len(self.driver.window_handles) == 2, timeout=30, what="a second tab")

        def drawn_anew():
            now = strip_pixels(window)
            return differing(now, shown) > 0.005 and colours(now) >= colours(shown) // 2

        wait_until(drawn_anew, timeout=30, step=0.5, what="the second tab in the chrome page")


if __name__ == "__main__":
    unittest.main()
