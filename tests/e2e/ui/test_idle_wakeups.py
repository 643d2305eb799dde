"""An idle browser stays asleep, and still follows what a page does.

With one loaded page and nobody at the keys, the browser's main loop is
woken only by its own slow upkeep, not several times a second to read the
page's view. A page that moves its address long after it loaded still has
it shown at once, with the back button that follows."""

import os
import time
import unittest

from orvel_ui import ChromeWindowCase, page, wait_until

# The page changes its address this long after it loaded: by then the
# browser has long stopped reading the view between the engine's reports.
MOVE_AFTER_MS = 9000
# Context switches of the browser's main thread per second while idle: its
# upkeep runs twice a second, a live page is asked every two seconds
# whether it answers, and the engine has its own; reading the views on a
# clock as well came to well above this.
MOST_WAKEUPS_PER_SECOND = 7.0


def main_thread_switches(pid):
    """The context switches of the process's main thread so far."""
    total = 0
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def browser_pid(case):
    """The browser under the session's driver."""
    with open(f"/proc/{case.browser._service.pid}/task/{case.browser._service.pid}/children") as f:
        children = [int(p) for p in f.read().split()]
    return next(p for p in children if os.path.basename(os.readlink(f"/proc/{p}/exe")) == "orvel")


class IdleBrowser(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        script = "setTimeout(() => history.pushState({}, '', '/moved'), %d);" % MOVE_AFTER_MS
        cls.start_session({"/idle": page("Trang nghỉ", "<p>yên</p>", script)})

    def chrome_reads(self, script):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script)

    def test_idle_browser_sleeps_and_still_follows_the_page(self):
        self.send({"cmd": "navigate", "input": self.server.url("/idle")})
        wait_until(lambda: self.chrome_reads("return document.getElementById('omniInput').value").endswith("/idle"),
                   timeout=20, what="the page's address")
        loaded = time.monotonic()
        # What follows the load (the favicon, the page's first reports) has passed.
        time.sleep(4)
        pid = browser_pid(self)
        before, began = main_thread_switches(pid), time.monotonic()
        time.sleep(3)
        rate = (main_thread_switches(pid) - before) / (time.monotonic() - began)
        self.assertLess(rate, MOST_WAKEUPS_PER_SECOND, "wake-ups per second of the idle browser's main thread")

        wait_until(lambda: self.chrome_reads("return document.getElementById('omniInput').value").endswith("/moved"),
                   timeout=MOVE_AFTER_MS / 1000 + 10, what="the address the page moved to")
        self.assertGreater(time.monotonic() - loaded, 7, "the page moved after the browser went idle")


if __name__ == "__main__":
    unittest.main()
