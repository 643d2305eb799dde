"""The first page of a new user's first start, with the filter lists
already in the data folder but nothing compiled for WebKit yet, is
filtered from its first request: the built-in network rules, compiled at
once (and kept for later starts), are in force before the page's requests
leave, while WebKit compiles the lists' rules.

The page is the address the browser is started with. Its requests to an
ad server named by the built-in rules go through an HTTP proxy of the
test's own (http_proxy), so that one let through would reach the test,
never the network; a request to an unlisted host shows that the page's
requests do come through the proxy."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, PageServer, page, wait_until

LISTS = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist"
AD = "http://doubleclick.net/tag/js/gpt.js"
PIXEL = "http://www.google-analytics.com/collect.gif"
UNLISTED = "http://cdn.unlisted-site.test/app.js"

FIRST_PAGE = page(
    "Trang đầu",
    f'<script src="{AD}"></script><img src="{PIXEL}"><script src="{UNLISTED}"></script>',
)


@unittest.skipUnless(os.path.isdir(LISTS), "the EasyList package is not installed")
class FirstPageBlocking(unittest.TestCase):
    def test_the_first_start_filters_its_first_page(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-first-page-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        filters = os.path.join(data_dir, "Filters")
        os.makedirs(filters)
        # Real lists, so that WebKit's compile of them takes its real time.
        shutil.copy(os.path.join(LISTS, "easylist.txt"), filters)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist"], "lastFilterUpdate": int(time.time() * 1000)}, f)

        with PageServer({"/dau": FIRST_PAGE}) as server:
            proxy = {"http_proxy": server.url("").rstrip("/"), "no_proxy": "127.0.0.1,localhost"}
            for start in ("first", "second"):
                server.hits.clear()
                with Browser("--automation", server.url("/dau"), env=proxy, data_dir=data_dir):
                    wait_until(lambda: server.hits[UNLISTED] >= 1, timeout=60, what=f"the {start} start's page")
                    # Whatever the page asked for has been asked by now.
                    time.sleep(1)
                    self.assertEqual((server.hits[AD], server.hits[PIXEL]), (0, 0), f"the {start} start")


if __name__ == "__main__":
    unittest.main()
