"""The about page's total of blocked requests follows the count: the driver
works the profile's active tab, which loads a page of the test's server
whose listed requests (rules of a small filter list the test installs) the
content rules refuse; the about page, typed into the address bar as a user
does, says how many were blocked, and after a second load twice as many."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, PageServer, page, type_address, wait_until

FILTER_LIST = "! Title: Danh sách thử\n/quang-cao-\n"
LISTED = 4
ADS_PAGE = page(
    "Trang có quảng cáo",
    '<img src="/quang-cao-1.png"><img src="/quang-cao-2.png"><script src="/quang-cao-3.js"></script>'
    '<iframe src="/quang-cao-4.html"></iframe><img src="/logo.png">',
)
ABOUT_LINE = "return (document.getElementById('version') || {}).textContent || ''"


class BlockedCountsAbout(unittest.TestCase):
    def test_the_about_page_counts_every_load(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-blocked-about-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        os.makedirs(os.path.join(data_dir, "Filters"))
        with open(os.path.join(data_dir, "Filters", "easylist.txt"), "w", encoding="utf-8") as f:
            f.write(FILTER_LIST)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist"], "lastFilterUpdate": int(time.time() * 1000),
                       "lastRunVersion": "999.0.0"}, f)
        with PageServer({"/ads": ADS_PAGE, "/logo.png": (b"\x89PNG", "image/png")}) as server, \
                Browser("--automation=profile:default", data_dir=data_dir) as browser:
            driver = browser.driver

            def load_ads():
                """Loads the page; whether none of its listed requests arrived."""
                server.hits.clear()
                driver.get(server.url("/ads"))
                wait_until(lambda: server.hits["/logo.png"] >= 1, timeout=30, what="the unlisted image")
                return sum(n for p, n in server.hits.items() if "quang-cao" in p) == 0

            # The list's rules come into force a moment after the start.
            wait_until(load_ads, timeout=120, step=1, what="the listed requests refused")
            for load in (1, 2):
                if load > 1:
                    self.assertTrue(load_ads())
                type_address(driver, "orvel://localhost/about")
                expected = f"đã chặn {load * LISTED} quảng cáo & trình theo dõi"
                wait_until(lambda: driver.execute_script(ABOUT_LINE).endswith(expected), timeout=20,
                           what=f"the about page's {expected!r}")

if __name__ == "__main__":
    unittest.main()
