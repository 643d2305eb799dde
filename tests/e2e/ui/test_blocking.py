"""Blocking in real pages, with the real lists: the browser starts on a data
folder seeded with EasyList and EasyPrivacy (fresh, so nothing is
downloaded), compiles their network rules once, and from the second start
on only looks them up, in time for the first page of the start. Listed
requests of a page never reach the test's server; a site's shield switch lets them through and back; an ad pop-up
from a real click is refused and counted; the rules follow a navigation
from an excepted site before its first request leaves.

The steps share one data folder and run in order."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, PageServer, browser_window, click, page, wait_until, xdotool

LISTS = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist"
COMPILED = "WebKit đã biên dịch bộ luật chặn ("
POPUP_BLOCKED = "chặn cửa sổ bật lên (quảng cáo)"
ACTIVE = "2 danh sách đang hoạt động"

# The listed requests (/adengine.js$script, /pixel.gif?) and one that no
# rule names; the divs are for element hiding.
ADS_PAGE = page(
    "Quảng cáo",
    '<script src="/adengine.js"></script><img src="/pixel.gif?id=1"><img src="/img/logo.png">'
    '<div class="ad-slot">a</div><div data-ad-width="300">b</div><div class="story">c</div>',
    "addEventListener('load', () => setTimeout(() => {"
    "  const d = (s) => getComputedStyle(document.querySelector(s)).display;"
    "  fetch('/report', {method: 'POST', body: JSON.stringify({"
    "    slot: d('.ad-slot'), width: d('[data-ad-width]'), story: d('.story')})});"
    "}, 800));",
)

# The whole page is one link that opens an ad server's page in a new window.
POPUP_PAGE = page(
    "Liên kết",
    '<a id="go" href="/ad-server.html" target="_blank" '
    'style="position:fixed;inset:0;display:block;background:#eee">mở</a>',
)


def now_ms():
    return int(time.time() * 1000)


@unittest.skipUnless(os.path.isdir(LISTS), "the EasyList package is not installed")
class Blocking(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-blocking-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        filters = os.path.join(cls.data_dir, "Filters")
        os.makedirs(filters)
        shutil.copy(os.path.join(LISTS, "easylist.txt"), filters)
        shutil.copy(os.path.join(LISTS, "easyprivacy.txt"), filters)
        with open(os.path.join(cls.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist", "easyprivacy"], "lastFilterUpdate": now_ms()}, f)
        cls.server = PageServer({"/ads": ADS_PAGE, "/link": POPUP_PAGE, "/ad-server.html": page("Quảng cáo")})
        cls.server.__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.browser = None

    # --- helpers

    def start(self):
        """A start on the shared folder with every shield up, waiting until
        the filter run's engine is in force (its content rules come just
        before it)."""
        settings = self.settings()
        settings["shieldExceptions"] = []
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump(settings, f)
        browser = Browser("--automation", data_dir=self.data_dir).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        self.browser = browser
        browser.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            # The run may be over already: ask for the state again.
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));"
        )
        wait_until(lambda: self.filters().get("status") == ACTIVE and not self.filters().get("busy"), timeout=240,
                   what="the filter run's engine")
        return browser

    def compiles(self):
        """How often the log so far (every start on the folder) says the
        rules were compiled."""
        path = os.path.join(self.data_dir, "Logs", "orvel.log")
        if not os.path.exists(path):
            return 0
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().count(COMPILED)

    def filters(self):
        return self.browser.driver.execute_script("return (window.__lastState || {}).filters || {}") or {}

    def send(self, command):
        self.browser.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def settled_total(self, quiet=3.0):
        """The browser's total of blocked items once it held still for
        `quiet` seconds."""
        seen = {"total": None, "since": time.monotonic()}

        def still():
            stats = self.browser.driver.execute_script("return ((window.__lastState || {}).stats) || null")
            total = stats and stats.get("totalBlocked")
            if total != seen["total"]:
                seen.update(total=total, since=time.monotonic())
            return total is not None and time.monotonic() - seen["since"] >= quiet

        wait_until(still, timeout=60, step=0.2, what="the total to settle")
        return seen["total"]

    def open(self, url):
        self.send({"cmd": "newTab", "url": url})

    def settings(self):
        with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
            return json.load(f)

    def hits(self, *paths):
        return [self.server.hits[p] for p in paths]

    def fresh(self):
        """Forgets the requests and reports so far: a report taken next
        comes from a load that follows."""
        self.server.hits.clear()
        self.server.reports.clear()

    def load_ads(self, url):
        """Opens the ads page at `url` and waits for its report."""
        self.fresh()
        self.open(url)
        report = self.server.wait_report(timeout=60)
        wait_until(lambda: self.server.hits["/img/logo.png"] == 1, timeout=10, what="the unlisted image")
        return report

    # --- the steps

    def test_1_the_first_start_compiles_the_rules_once(self):
        browser = self.start()
        wait_until(lambda: self.compiles() == 1, timeout=240, what="the compiled rules")
        browser.__exit__(None, None, None)

    def test_2_listed_requests_never_reach_the_server(self):
        compiled = self.compiles()
        browser = self.start()
        self.load_ads(self.server.url("/ads"))
        self.assertEqual(self.hits("/adengine.js", "/pixel.gif", "/img/logo.png"), [0, 0, 1])

        # The site's shield down: the tab reloads and both requests arrive
        # (a loaded engine may ask for an image twice).
        self.fresh()
        self.send({"cmd": "toggleShield", "host": "127.0.0.1"})
        self.server.wait_report(timeout=60)
        wait_until(lambda: all(n >= 1 for n in self.hits("/adengine.js", "/pixel.gif")), timeout=30,
                   what="the ad requests")
        wait_until(lambda: "127.0.0.1" in self.settings().get("shieldExceptions", []), timeout=20,
                   what="the saved exception")
        # And up again: blocked again.
        self.fresh()
        self.send({"cmd": "toggleShield", "host": "127.0.0.1"})
        self.server.wait_report(timeout=60)
        self.assertEqual(self.hits("/adengine.js", "/pixel.gif"), [0, 0])

        # A later start looks the compiled rules up.
        self.assertEqual(self.compiles(), compiled)
        browser.__exit__(None, None, None)

    def test_3_an_ad_popup_from_a_click_is_refused_and_counted(self):
        # Coming near the link, the page helper would fetch its ad page
        # ahead, a request the rules refuse and count as well: off here,
        # where the refused window alone is to count.
        settings = self.settings()
        settings["preload"] = "off"
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump(settings, f)
        browser = self.start()
        stats_file = os.path.join(self.data_dir, "stats.json")
        # The tab the last run left in front comes back with the ads page,
        # whose refused requests count as it loads: the total is taken once
        # it stopped growing.
        before = self.settled_total()
        self.open(self.server.url("/link"))
        wait_until(lambda: self.server.hits["/link"] == 1, timeout=30, what="the link page")
        window = browser_window()
        # The link fills the page: a click in the window's lower middle lands on it.
        geometry = xdotool("getwindowgeometry", "--shell", window)
        size = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        time.sleep(1)
        click(window, int(size["WIDTH"]) // 2, int(size["HEIGHT"]) * 2 // 3)
        wait_until(lambda: POPUP_BLOCKED in browser.log(), timeout=30, what="the refused pop-up")
        self.assertEqual(self.server.hits["/ad-server.html"], 0)

        def counted():
            try:
                with open(stats_file, encoding="utf-8") as f:
                    stats = json.load(f)
            except (OSError, ValueError):
                return None
            return stats if stats.get("totalBlocked") == before + 1 else None

        stats = wait_until(counted, timeout=40, what="the saved counters")
        self.assertEqual(stats["day"], now_ms() // 86_400_000)
        self.assertGreaterEqual(stats["todayBlocked"], 1)
        browser.__exit__(None, None, None)

    def test_4_rules_follow_a_navigation_from_an_excepted_site(self):
        browser = self.start()
        self.send({"cmd": "toggleShield", "host": "localhost"})
        wait_until(lambda: "localhost" in self.settings().get("shieldExceptions", []), timeout=20,
                   what="the saved exception")
        port = self.server.port
        # From the excepted host to a shielded one: blocked from the first load.
        self.server.pages["/hop"] = page("Chuyển", "", f"location.href = 'http://127.0.0.1:{port}/ads';")
        self.load_ads(f"http://localhost:{port}/hop")
        self.assertEqual(self.hits("/adengine.js", "/pixel.gif"), [0, 0])
        # And the other way: everything arrives (a loaded engine may ask
        # for an image twice; what counts is that nothing was kept back).
        self.server.pages["/hop"] = page("Chuyển", "", f"location.href = 'http://localhost:{port}/ads';")
        self.load_ads(self.server.url("/hop"))
        arrived = self.hits("/adengine.js", "/pixel.gif")
        self.assertTrue(all(n >= 1 for n in arrived), arrived)
        browser.__exit__(None, None, None)

    def test_5_generic_hiding_follows_the_lists(self):
        browser = self.start()
        # 127.0.0.1 has generic hiding off in EasyList.
        self.assertEqual(self.load_ads(self.server.url("/ads"))["slot"], "block")
        # Another address has it: the listed class is hidden, the story is not.
        with PageServer({"/ads": ADS_PAGE}, host="127.0.0.2") as other:
            self.open(other.url("/ads"))
            report = other.wait_report(timeout=60)
        self.assertEqual((report["slot"], report["story"]), ("none", "block"), report)
        browser.__exit__(None, None, None)

    def test_6_the_first_page_of_a_start_is_filtered_from_its_first_load(self):
        # The page comes with the start, before the filter run has said
        # anything: the rules compiled by an earlier start are in force
        # before its first request leaves.
        self.fresh()
        browser = Browser("--automation", self.server.url("/ads"), data_dir=self.data_dir).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        self.browser = browser
        self.server.wait_report(timeout=60)
        wait_until(lambda: self.server.hits["/img/logo.png"] == 1, timeout=10, what="the unlisted image")
        self.assertEqual(self.hits("/adengine.js", "/pixel.gif"), [0, 0])
        browser.__exit__(None, None, None)


if __name__ == "__main__":
    unittest.main()
