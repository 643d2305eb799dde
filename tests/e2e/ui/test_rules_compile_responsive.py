"""A start whose real lists have nothing compiled for WebKit yet: the
browser hands WebKit their rules without holding its main thread up. The
log names every event that kept the main thread a quarter of a second or
more ("Orvel bận N ms: …"); the event that brings the rules must never be
one of them, however long the lists."""

import json
import os
import re
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, wait_until

LISTS = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist"
COMPILED = "WebKit đã biên dịch bộ luật chặn ("
STALL = re.compile(r"Orvel bận (\d+) ms: ContentRules")
RULES = re.compile(r"bộ luật chặn cho WebKit: (\d+) luật")


@unittest.skipUnless(os.path.isdir(LISTS), "the EasyList package is not installed")
class RulesCompileResponsive(unittest.TestCase):
    def test_the_lists_compile_without_stalling_the_browser(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-rules-stall-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        filters = os.path.join(data_dir, "Filters")
        os.makedirs(filters)
        shutil.copy(os.path.join(LISTS, "easylist.txt"), filters)
        shutil.copy(os.path.join(LISTS, "easyprivacy.txt"), filters)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist", "easyprivacy"], "lastFilterUpdate": int(time.time() * 1000)}, f)

        with Browser("--automation", data_dir=data_dir) as browser:
            wait_until(lambda: COMPILED in browser.log(), timeout=240, what="WebKit's compile of the lists")
            log = browser.log()
        rules = [int(n) for n in RULES.findall(log)]
        self.assertTrue(rules and max(rules) > 50000, f"the lists' rules: {rules}")
        self.assertEqual(STALL.findall(log), [], "the rules held the main thread up")


if __name__ == "__main__":
    unittest.main()
