"""The compiled filter engine kept between starts (Filters/engine.dat): with
EasyList and EasyPrivacy it stays within 4.1 MB, and a file an earlier
release stored in its own layout, under a key that still matches, is
refused with a warning and built again rather than read as this release's
engine; the start after that loads the new file and leaves it alone.

The starts share one data folder and run in order."""

import json
import os
import shutil
import struct
import tempfile
import time
import unittest

from orvel_ui import Browser, wait_until

LISTS = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist"
HERE = os.path.dirname(os.path.abspath(__file__))
# The built-in rules' engine as the previous release stored it.
EARLIER = os.path.join(HERE, "..", "..", "fixtures", "filters", "engine-format-4.dat")
REFUSED = "engine cache không hợp lệ, biên dịch lại"
ACTIVE = "2 danh sách đang hoạt động"
MAX_BYTES = 4.1 * 1024 * 1024


def format_of(data):
    return struct.unpack_from("<I", data, 8)[0]


@unittest.skipUnless(os.path.isdir(LISTS), "the EasyList package is not installed")
class FilterCache(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-filter-cache-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.filters = os.path.join(self.data_dir, "Filters")
        os.makedirs(self.filters)
        shutil.copy(os.path.join(LISTS, "easylist.txt"), self.filters)
        shutil.copy(os.path.join(LISTS, "easyprivacy.txt"), self.filters)
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist", "easyprivacy"], "lastFilterUpdate": int(time.time() * 1000)}, f)
        self.engine = os.path.join(self.filters, "engine.dat")
        self.key = os.path.join(self.filters, "engine.key")

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def refusals(self):
        path = os.path.join(self.data_dir, "Logs", "orvel.log")
        if not os.path.exists(path):
            return 0
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().count(REFUSED)

    def start(self):
        """A start on the folder, once the filter run's engine is in force."""
        browser = Browser("--automation", data_dir=self.data_dir).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        browser.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));"
        )

        def in_force():
            filters = browser.driver.execute_script("return (window.__lastState || {}).filters || {}") or {}
            return filters.get("status") == ACTIVE and not filters.get("busy")

        wait_until(in_force, timeout=240, what="the filter run's engine")
        return browser

    def stored(self):
        """The engine file once the key beside it is written (the key goes
        last), or None."""
        if not os.path.exists(self.key) or not os.path.exists(self.engine):
            return None
        data = self.read(self.engine)
        return data if len(data) > 1024 * 1024 else None

    def test_the_cache_is_small_and_an_earlier_format_is_built_again(self):
        earlier = self.read(EARLIER)
        browser = self.start()
        first = wait_until(self.stored, timeout=60, what="the first start's engine file")
        browser.__exit__(None, None, None)
        self.assertLessEqual(len(first), MAX_BYTES)
        self.assertGreater(format_of(first), format_of(earlier))
        self.assertEqual(self.refusals(), 0)

        # An upgrade from the release before: its file, the same key.
        key = self.read(self.key)
        with open(self.engine, "wb") as f:
            f.write(earlier)
        browser = self.start()
        wait_until(lambda: self.refusals() == 1, timeout=60, what="the earlier file's refusal")
        again = wait_until(self.stored, timeout=60, what="the engine built again")
        browser.__exit__(None, None, None)
        self.assertEqual(again, first)
        self.assertEqual(self.read(self.key), key)

        # Now the file is this release's: loaded, not written again.
        past = time.time() - 3600
        os.utime(self.engine, (past, past))
        browser = self.start()
        browser.__exit__(None, None, None)
        self.assertEqual(self.refusals(), 1)
        self.assertEqual(os.path.getmtime(self.engine), past)
        self.assertEqual(self.read(self.engine), first)


if __name__ == "__main__":
    unittest.main()
