"""What the browser keeps on disk, as a user's folder finds it after a run.

The run starts on a data folder whose downloads.json holds four records,
one of them damaged ("started": -1) as a bad disk or an edit by hand
leaves it. The user visits a page, opens a new tab and downloads one
file, then quits. Afterwards the three good records are still in the list beside the
new one, the damaged record was named in the log, the file as found is
kept as downloads.bad, and every folder the browser made in its data
folder (the site icons' one, made when the new-tab page asks for a
visited site's icon, included) is the owner's alone.

No keyring: the stored files are plain and read here as they are."""

import contextlib
import json
import os
import shutil
import stat
import tempfile
import unittest

from download_server import DownloadServer
from orvel_ui import Browser, wait_until

GOOD = [{"id": 31, "url": "https://tai.vn/c.zip", "path": "/nowhere/c.zip", "file": "c.zip", "state": "done",
         "started": 3000, "ended": 3100},
        {"id": 21, "url": "https://tai.vn/b.zip", "path": "/nowhere/b.zip", "file": "b.zip", "state": "done",
         "started": 2000, "ended": 2100},
        {"id": 11, "url": "https://tai.vn/a.zip", "path": "/nowhere/a.zip", "file": "a.zip", "state": "done",
         "started": 1000, "ended": 1100}]
DAMAGED = {"id": 26, "url": "https://tai.vn/x.zip", "file": "x.zip", "state": "done", "started": -1}


class DataFiles(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="orvel-data-files-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.home = os.path.join(self.scratch, "home")
        os.makedirs(self.home)
        self.data_dir = os.path.join(self.scratch, "data")
        os.makedirs(self.data_dir, mode=0o700)
        with open(os.path.join(self.data_dir, "settings.json"), "w") as f:
            json.dump({"smallWindowLinks": False, "lastRunVersion": "999.0.0"}, f)
        self.as_found = json.dumps(GOOD[:1] + [DAMAGED] + GOOD[1:], separators=(",", ":"))
        with open(self.downloads_file(), "w") as f:
            f.write(self.as_found)
        self.files = DownloadServer({"/new": ("moi.bin", b"new bytes " * 100, 0)}).__enter__()
        self.addCleanup(self.files.__exit__, None, None, None)

    def downloads_file(self, name="downloads.json"):
        return os.path.join(self.data_dir, name)

    def test_a_damaged_record_costs_itself_alone_and_folders_are_private(self):
        env = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config")}
        browser = Browser("--automation", env=env, data_dir=self.data_dir).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        driver = browser.driver

        def send(command):
            driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

        wait_until(lambda: "downloads.json: bỏ qua [1]: " in browser.log(), timeout=60,
                   what="the damaged record in the log")
        self.assertIn("downloads.json: bỏ qua [1]: invalid value: integer `-1`, expected u64", browser.log())
        with open(self.downloads_file("downloads.bad")) as f:
            self.assertEqual(f.read(), self.as_found)

        # A visited site is a top site of the new-tab page, which asks for
        # its icon: that makes the site icons' folder.
        send({"cmd": "navigate", "input": self.files.url("/page")})
        site_icons = os.path.join(self.data_dir, "site-icons")
        for _ in range(10):
            send({"cmd": "newTab"})
            with contextlib.suppress(AssertionError):
                wait_until(lambda: os.path.isdir(site_icons), timeout=6, what="the site icons' folder")
                break
        self.assertTrue(os.path.isdir(site_icons), "no site icons' folder")
        send({"cmd": "newTab", "url": self.files.url("/new")})
        wait_until(lambda: os.path.exists(os.path.join(self.home, "Downloads", "moi.bin")), timeout=60,
                   what="the download")

        def stored_ids():
            with open(self.downloads_file()) as f:
                return [r["id"] for r in json.load(f)]
        known = {r["id"] for r in GOOD + [DAMAGED]}
        wait_until(lambda: set(stored_ids()) - known, timeout=60, what="the list saved with the new record")
        browser.__exit__(None, None, None)

        ids = stored_ids()
        self.assertEqual(ids[1:], [31, 21, 11], "the good records stay, newest first, after the new one")
        self.assertNotIn(26, ids)

        # Inside the engine's own data and cache folders (themselves checked)
        # the engine lays out its stores; those folders keep them private.
        loose = []
        for top, folders, _ in os.walk(self.data_dir):
            parts = os.path.relpath(top, self.data_dir).split(os.sep)
            if parts[0] == "WebView" and parts[-1] in ("data", "cache") and len(parts) in (3, 4):
                folders[:] = []
            for name in folders:
                path = os.path.join(top, name)
                mode = stat.S_IMODE(os.lstat(path).st_mode)
                if mode != 0o700:
                    loose.append(f"{os.path.relpath(path, self.data_dir)} {mode:o}")
        self.maxDiff = None
        self.assertEqual(loose, [], "folders the browser made that others may enter")


if __name__ == "__main__":
    unittest.main()
