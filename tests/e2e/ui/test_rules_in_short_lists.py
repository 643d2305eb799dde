"""A start whose real lists have nothing compiled for WebKit yet: the
browser hands WebKit their rules as several short lists, one after
another, each with every exception, so that no single hand-over holds its
main thread up for long (the engine reads each list on the calling
thread). How long each hand-over takes is the compile bench's figure
(bench/content_rules_compile, `longest_call_ms`), not this test's."""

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
        # The store's marker of the lists' set names how many lists it holds.
        markers = {}
        for folder, _, files in os.walk(data_dir):
            for name in files:
                if name.endswith(".ok") and not name.startswith("builtin-"):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        markers[name] = f.read().strip()
        self.assertEqual(len(markers), 1, markers)
        lists = int(next(iter(markers.values())))
        # At most 5,000 blocking rules each: more lists than the rules fill.
        self.assertGreaterEqual(lists, max(rules) // 5000, markers)


if __name__ == "__main__":
    unittest.main()
