"""Blocked requests are counted: a page of the test's server asks for listed
addresses (rules of a small filter list the test installs) as images, a
script, a fetch and a frame, and none of them reaches the server. The
page's count shows on the shield button, in the shield's card and in the
site panel, each opened with the real pointer; the day's and the overall
totals grow with every load, in the chrome's state and in `stats.json`. A
reload starts the tab's count again from its own requests. (The about
page's total: test_blocked_counts_about.py.)

The steps share one browser and run in order."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import ChromeWindowCase, page, wait_until, windows, xdotool

# The list's rules and the page's requests: LISTED of them are listed, one
# image is not; a note in the console that mimics the engine's counts for
# nothing.
FILTER_LIST = "! Title: Danh sách thử\n/quang-cao-\n/theo-doi.gif?\n"
LISTED = 7
ADS_PAGE = page(
    "Trang có quảng cáo",
    '<img src="/quang-cao-1.png"><img src="/quang-cao-2.png"><img src="/quang-cao-3.png">'
    '<script src="/quang-cao-4.js"></script><iframe src="/quang-cao-5.html"></iframe>'
    '<img src="/logo.png">',
    "fetch('/theo-doi.gif?a=1').catch(() => 0);"
    "const x = new XMLHttpRequest(); x.open('GET', '/theo-doi.gif?a=2'); x.send();"
    # The engine's words for a refused request, written by the page itself.
    "console.info('Content blocker prevented frame displaying ' + location.href + ' from loading a resource from x');",
)
LISTED_PATHS = ["/quang-cao-1.png", "/quang-cao-2.png", "/quang-cao-3.png", "/quang-cao-4.js", "/quang-cao-5.html",
                "/theo-doi.gif"]
ACTIVE = "1 danh sách đang hoạt động"
POPUP_CLASS = "orvel-popup"


def now_ms():
    return int(time.time() * 1000)


def popup_windows():
    return windows(classname=POPUP_CLASS)


class BlockedCounts(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-blocked-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        os.makedirs(os.path.join(cls.data_dir, "Filters"))
        with open(os.path.join(cls.data_dir, "Filters", "easylist.txt"), "w", encoding="utf-8") as f:
            f.write(FILTER_LIST)
        with open(os.path.join(cls.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist"], "lastFilterUpdate": now_ms()}, f)
        pages = {"/ads": ADS_PAGE, "/logo.png": (b"\x89PNG", "image/png")}
        cls.start_session(pages, data_dir=cls.data_dir)
        cls.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));")
        wait_until(lambda: cls.state().get("filters", {}).get("status") == ACTIVE, timeout=120,
                   what="the test's list in force")

    @classmethod
    def state(cls):
        cls.driver.switch_to.window(cls.chrome)
        return cls.driver.execute_script("return window.__lastState || {}") or {}

    def chrome_js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def middle_of(self, element_id):
        r = self.chrome_js("const r = document.getElementById(arguments[0]).getBoundingClientRect(),"
                           " s = devicePixelRatio; return [(r.left + r.width / 2) * s, (r.top + r.height / 2) * s];",
                           element_id)
        return round(r[0]), round(r[1])

    def close_popup(self):
        xdotool("mousemove", "--window", self.window, "--sync", 640, 600)
        if popup_windows():
            self.send({"cmd": "popupClose"})
        wait_until(lambda: not popup_windows(), timeout=10, what="no popup on screen")

    def load_ads(self):
        """The ads page in the active tab, loaded until its unlisted image."""
        self.server.hits.clear()
        self.send({"cmd": "navigate", "input": self.server.url("/ads")})
        wait_until(lambda: self.server.hits["/logo.png"] >= 1, timeout=30, what="the unlisted image")

    def shown_count(self):
        return self.chrome_js("return document.querySelector('#shieldBtn .count').textContent")

    # The popup's counters (the texts of `items` in its counter row, and of
    # `line` when given) and whether they all show.
    COUNTERS = """
const [items, line] = arguments;
const stats = document.querySelector('#root .stats');
const total = line ? document.querySelector('#root ' + line) : null;
if (!stats || (line && !total)) return null;
return {stats: Array.from(stats.querySelectorAll(items)).map(e => e.textContent),
        total: total ? total.textContent : null,
        shown: !!stats.offsetParent && (!total || !!total.offsetParent)};
"""

    def popup_counters(self, element_id, moves, items, line=None):
        """Opens a popup with the real pointer on a chrome button (each of
        `moves` an xdotool command at the button's middle) and reads its
        counters."""
        self.close_popup()
        x, y = self.middle_of(element_id)
        for dx, *more in moves:
            xdotool("mousemove", "--window", self.window, "--sync", x + dx, y, *more)
        wait_until(popup_windows, timeout=20, what=f"the popup of #{element_id}")

        def read():
            self.driver.switch_to.window(self.popup_page)
            try:
                return self.driver.execute_script(self.COUNTERS, items, line)
            finally:
                self.driver.switch_to.window(self.chrome)

        return wait_until(read, timeout=10, what=f"the counters of #{element_id}'s popup")

    def shield_card(self):
        """The shield's card, as the pointer resting on the button opens it."""
        return self.popup_counters("shieldBtn", [(-2,), (0,)], ".sh-stat", ".sh-total")

    def site_panel(self):
        """The site panel, as a click on the address bar's site button opens it."""
        return self.popup_counters("siteBtn", [(0, "click", 1)], ".stat")

    def stats_file(self):
        try:
            with open(os.path.join(self.data_dir, "stats.json"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    # --- the steps

    def test_1_a_page_counts_what_its_rules_refused(self):
        self.load_ads()
        time.sleep(1)
        self.assertEqual([self.server.hits[p] for p in LISTED_PATHS], [0] * len(LISTED_PATHS))
        wait_until(lambda: self.shown_count() == str(LISTED), timeout=20, what="the count on the shield button")
        wait_until(lambda: self.state().get("stats", {}).get("todayBlocked") == LISTED, timeout=10,
                   what="the day's count")

        card = self.shield_card()
        self.assertTrue(card["shown"], card)
        self.assertEqual(card["stats"], [f"{LISTED}Quảng cáo & theo dõi", "0Cookie bên thứ ba"])
        self.assertEqual(card["total"], f"Tổng đã chặn{LISTED} quảng cáo0 cookie")

        panel = self.site_panel()
        self.assertTrue(panel["shown"], panel)
        self.assertEqual(panel["stats"], [f"{LISTED}Quảng cáo & theo dõi đã chặn", "0Cookie bên thứ ba đã chặn"])
        self.close_popup()

    def test_2_a_reload_counts_its_own_requests_and_the_totals_grow(self):
        self.load_ads()
        wait_until(lambda: self.state().get("stats", {}).get("todayBlocked") == 2 * LISTED, timeout=20,
                   what="the day's count after the second load")
        # The tab shows the new page's count, not the two loads' sum.
        self.assertEqual(self.shown_count(), str(LISTED))
        stats = wait_until(lambda: self.stats_file().get("todayBlocked") == 2 * LISTED and self.stats_file(),
                           timeout=30, what="the saved counters")
        self.assertEqual(stats["totalBlocked"], 2 * LISTED)
        self.assertEqual(stats["day"], now_ms() // 86_400_000)


if __name__ == "__main__":
    unittest.main()
