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


class PageFlood(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/flood": FLOOD, **CALM})
        service = cls.browser._service.pid
        with open(f"/proc/{service}/task/{service}/children") as f:
            pids = [int(p) for p in f.read().split()]
        assert len(pids) == 1, pids
        cls.pid = pids[0]
        cls.peak_kb = 0

    def rss(self):
        """The browser process's resident size now, in kB; the test fails
        at once when it grew past the limit, before it takes the machine."""
        now = rss_kb(self.pid)
        self.assertGreater(now, 0, "the browser's process is gone")
        self.peak_kb = max(self.peak_kb, now)
        self.assertLess(now - self.base_kb, GROWTH_LIMIT_KB,
                        f"the browser grew from {self.base_kb} kB to {now} kB")
        return now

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
        self.base_kb = rss_kb(self.pid)
        self.open_tab("/calm1", "Yên 1")
        self.base_kb = rss_kb(self.pid)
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
        print(f"browser: {self.base_kb} kB before, {self.peak_kb} kB at most; {self.turns()} turns; "
              f"tabs shown in {', '.join(f'{a:.1f}' for a in answers)} s; {told} flood lines", flush=True)


if __name__ == "__main__":
    unittest.main()
