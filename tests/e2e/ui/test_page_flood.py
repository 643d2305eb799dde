"""A page that floods the browser with messages, in the real browser.

The page posts without end, in turns of its loop: 200 times the same text
of 10 MiB, as any site can, then 200 texts just within the size a page
message may have. While it runs in front, the browser's own process stays
within a few hundred MB of what it held before, and the window goes on
answering: a command of the chrome page opens a tab behind it whose page
loads and whose title the tab strip shows, again and again. The page tells
the server how far it got, so the test knows the flood ran all along. The
log tells of the flood in a line or two, not once a text (a text over the
size is dropped without a word)."""

import os
import signal
import threading
import time
import unittest

from orvel_ui import ChromeWindowCase, page, tab_titles, wait_until
from test_task_manager import rss_kb

# The flood, as a hostile site writes it, with a report every 10 turns.
FLOOD = page(
    "Lũ", "<p>lũ</p>",
    "const big = 'x'.repeat(10 * 1024 * 1024);"
    # A message the browser reads whole each time, 262,100 bytes.
    "const near = JSON.stringify({t: 'scroll', pad: 'x'.repeat(262080)});"
    "let turns = 0;"
    "(function burst() {"
    " for (let i = 0; i < 200; i++) window.ipc.postMessage(big);"
    " for (let i = 0; i < 200; i++) window.ipc.postMessage(near);"
    " if (++turns % 10 === 0) fetch('/report', {method: 'POST', body: JSON.stringify({turns})});"
    " setTimeout(burst, 0); })();")
CALM = {f"/calm{i}": page(f"Yên {i}", "<p>yên</p>") for i in range(1, 5)}

# What the browser's process may grow by while the flood runs: a sanitised
# build, whose freed memory waits in the sanitizer's quarantine, on a
# loaded machine, with a few new tabs, stays well within it (about 250 MB);
# unbounded, the flood takes gigabytes within seconds.
GROWTH_LIMIT_KB = 600 * 1024
# How long the flood runs while the window is asked to answer.
FLOOD_SECONDS = 15
# A tab opened from the chrome shows its title within this, on a loaded
# machine, flood or not.
ANSWER_WITHIN = 45
FLOOD_LINE = "trang gửi tin nhắn dồn dập quá mức"


class RssWatch(threading.Thread):
    """Reads the browser process's resident size every quarter second, on
    its own thread, so that a window that stops answering the driver does
    not stop the reading. Past the limit the browser is killed at once,
    before it takes the machine, and the sizes are kept for the failure."""

    def __init__(self, pid, base_kb):
        super().__init__(daemon=True)
        self.pid, self.base_kb, self.peak_kb = pid, base_kb, base_kb
        self.exceeded = None
        self._done = threading.Event()

    def run(self):
        while not self._done.wait(0.25):
            now = rss_kb(self.pid)
            self.peak_kb = max(self.peak_kb, now)
            if now - self.base_kb >= GROWTH_LIMIT_KB:
                self.exceeded = now
                os.kill(self.pid, signal.SIGKILL)
                return

    def stop(self):
        self._done.set()
        self.join()


class PageFlood(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/flood": FLOOD, **CALM})
        service = cls.browser._service.pid
        with open(f"/proc/{service}/task/{service}/children") as f:
            pids = [int(p) for p in f.read().split()]
        assert len(pids) == 1, pids
        cls.pid = pids[0]
        cls.watch = None

    def rss(self):
        """Fails once the browser grew past the limit."""
        if self.watch and self.watch.exceeded:
            self.fail(f"the browser grew from {self.watch.base_kb} kB to {self.watch.exceeded} kB")
        return True

    def open_tab(self, path, title, background=False):
        """Opens `path` in a new tab from the chrome; the seconds until the
        tab strip shows its title, measuring the browser all the while."""
        started = time.monotonic()
        self.send({"cmd": "newTab", "url": self.server.url(path), "background": background})

        def shown():
            self.rss()
            return title in tab_titles(self)

        wait_until(shown, timeout=ANSWER_WITHIN, step=0.25, what=f"{title} in the tab strip")
        return time.monotonic() - started

    def turns(self):
        return max((r["turns"] for p, r in self.server.reports if p == "/report"), default=0)

    def test_a_flood_costs_bounded_memory_and_the_window_answers(self):
        self.open_tab("/calm1", "Yên 1")
        self.watch = RssWatch(self.pid, rss_kb(self.pid))
        self.watch.start()
        try:
            self.flood_and_ask()
        except Exception:
            self.rss()
            raise
        finally:
            self.watch.stop()
        self.rss()

    def flood_and_ask(self):
        self.open_tab("/flood", "Lũ")
        wait_until(lambda: self.rss() and self.turns() > 0, timeout=ANSWER_WITHIN, step=0.25, what="the flood under way")
        started = time.monotonic()
        answers = [self.open_tab(f"/calm{i}", f"Yên {i}", background=True) for i in (2, 3, 4)]
        while time.monotonic() - started < FLOOD_SECONDS:
            self.rss()
            time.sleep(0.25)
        # The flood went on all along, and the chrome's own script answers.
        turns = self.turns()
        wait_until(lambda: self.rss() and self.turns() > turns, timeout=ANSWER_WITHIN, step=0.25,
                   what="the flood going on")
        self.driver.switch_to.window(self.chrome)
        self.assertEqual(self.driver.execute_script("return 1 + 1"), 2)
        self.rss()
        told = self.browser.log().count(FLOOD_LINE)
        self.assertLessEqual(told, 2, self.browser.log()[-3000:])
        print(f"browser: {self.watch.base_kb} kB before, {self.watch.peak_kb} kB at most; {self.turns()} turns; "
              f"tabs shown in {', '.join(f'{a:.1f}' for a in answers)} s; {told} flood lines", flush=True)


if __name__ == "__main__":
    unittest.main()
