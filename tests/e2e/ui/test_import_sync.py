"""The import of a remembered source at start-up, as a user who turned on
automatic sync would find it: with a Chromium profile the real program
wrote (tests/fixtures/import) in the home folder and the settings
remembering it, the bookmarks bar shows its bar bookmark soon after start,
and after quitting the profile's history holds its visits.

The run has no keyring, so the history image is written plain and read
here with sqlite3."""

import json
import os
import shutil
import sqlite3
import subprocess
import tempfile
import unittest

from orvel_ui import Browser, wait_until

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "import")
VISITS = {"http://127.0.0.1:47391/a.html", "http://127.0.0.1:47391/b.html", "http://127.0.0.1:47391/c.html"}


class ImportSync(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.mkdtemp(prefix="orvel-import-sync-")
        self.addCleanup(shutil.rmtree, scratch, True)
        self.home = os.path.join(scratch, "home")
        config = os.path.join(self.home, ".config")
        os.makedirs(config)
        subprocess.run(["tar", "-xJf", os.path.join(FIXTURES, "chromium.tar.xz"), "-C", config], check=True)
        os.rename(os.path.join(config, "chromium", "in-use"), os.path.join(scratch, "in-use"))
        self.profile = os.path.join(config, "chromium", "Default")
        self.data_dir = os.path.join(scratch, "data")
        os.makedirs(self.data_dir)
        settings = {
            "autoSync": True,
            "showBookmarksBar": True,
            "syncSource": {"browser": "chromium", "profilePath": self.profile, "targetProfile": "default",
                           "bookmarks": True, "history": True},
        }
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump(settings, f)
        self.env = {"HOME": self.home, "XDG_CONFIG_HOME": config}

    def test_the_remembered_profile_is_imported_at_start(self):
        before = {name: os.stat(os.path.join(self.profile, name)).st_mtime_ns for name in os.listdir(self.profile)}
        browser = Browser("--automation", data_dir=self.data_dir, env=self.env).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        driver = browser.driver

        bar = "return Array.from(document.querySelectorAll('#bmList .bm')).map(e => e.textContent.trim())"
        wait_until(lambda: any("Trang A" in text for text in driver.execute_script(bar)), timeout=90,
                   what="the imported bar bookmark")
        wait_until(lambda: "nhập dữ liệu: 2 dấu trang, 3 lịch sử, 0 lỗi" in browser.log(), timeout=30,
                   what="the import's log line")

        browser.quit()
        history = os.path.join(self.data_dir, "Profiles", "default", "history.orvel")
        wait_until(lambda: os.path.exists(history), timeout=60, what="the history image")
        browser.__exit__(None, None, None)
        with sqlite3.connect(f"file:{history}?mode=ro", uri=True) as db:
            urls = {row[0] for row in db.execute("SELECT url FROM urls")}
        self.assertTrue(VISITS <= urls, urls)
        # The other program's files are only ever read.
        after = {name: os.stat(os.path.join(self.profile, name)).st_mtime_ns for name in os.listdir(self.profile)}
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
