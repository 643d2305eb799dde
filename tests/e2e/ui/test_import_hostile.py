"""Imports that must not take the machine with them, on the real browser.

A 16 KB Firefox profile whose bookmarks table lists folder 10 twice under
itself (no key on the table, five rows) once grew the browser by gigabytes
within seconds of "Nhập ngay", with no summary ever shown. Now the summary
comes, naming the folders it skipped, the browser's memory stays where it
was, and the window answers a script within a second throughout. A large
but sound profile (30,000 bookmarks, every page visited: under the
sanitizers the main thread's share of it weighs about what 100,000 do in a
release build) imports with the window answering as well.

Both profiles are listed in the home folder the test gives the browser;
the settings page imports them one after the other."""

import json
import os
import shutil
import sqlite3
import tempfile
import sys
import threading
import time
import unittest

from orvel_ui import Browser, _children, browser_window, key, type_text, wait_until

SETTINGS = "orvel://localhost/settings#import"
REPEATED = ("Dấu trang: bỏ qua 2 thư mục lặp lại (trùng mã hoặc nằm trong chính nó), "
            "mỗi thư mục chỉ nhập một lần")
HISTORY_CAP = "Lịch sử: chỉ nhập 20.000 trang xem gần đây nhất, giới hạn cho một lần nhập"
BIG = 30_000

SUMMARY = """
const box = document.getElementById('import-summary');
if (box.hidden) return null;
const items = (selector) => Array.from(box.querySelectorAll(selector)).map((e) => e.textContent);
return [box.querySelector('div').textContent, items('ul:not(.notes) li'), items('ul.notes li')];"""


def hostile_places(path):
    """The issue's profile, row for row."""
    db = sqlite3.connect(path)
    db.executescript("""
        CREATE TABLE moz_places(id,url,title,hidden,last_visit_date,visit_count);
        CREATE TABLE moz_bookmarks(id,type,fk,parent,position,title,guid);
        INSERT INTO moz_bookmarks VALUES(1,2,NULL,0,0,'toolbar','toolbar_____');
        INSERT INTO moz_bookmarks VALUES(10,2,NULL,1,0,'x','a');
        INSERT INTO moz_bookmarks VALUES(10,2,NULL,10,0,'x','b');
        INSERT INTO moz_bookmarks VALUES(10,2,NULL,10,1,'x','c');""")
    db.commit()
    db.close()


def large_places(path):
    """BIG bookmarks in folders of 100 under the menu, every page
    visited once."""
    db = sqlite3.connect(path)
    db.executescript("""
        CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url, title, hidden INTEGER DEFAULT 0, last_visit_date,
                                visit_count INTEGER DEFAULT 1);
        CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type, fk, parent, position, title, guid);
        INSERT INTO moz_bookmarks(id, type, parent, position, title, guid) VALUES
            (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),
            (3, 2, 1, 1, 'toolbar', 'toolbar_____');""")
    db.executemany("INSERT INTO moz_places(id, url, title, last_visit_date) VALUES (?, ?, ?, ?)",
                   ((i, f"https://trang{i}.example/bai/{i}", f"Trang {i}", 1_700_000_000_000_000 + i)
                    for i in range(1, BIG + 1)))
    folders = BIG // 100
    db.executemany("INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (?, 2, 2, ?, ?)",
                   ((10 + f, f, f"Thư mục {f}") for f in range(folders)))
    db.executemany("INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES (?, 1, ?, ?, ?, ?)",
                   ((10_000 + i, i, 10 + (i - 1) // 100, (i - 1) % 100, f"Trang {i}") for i in range(1, BIG + 1)))
    db.commit()
    db.close()


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return 0


class Watch(threading.Thread):
    """While an import runs: how long the slowest of the window's answers
    to a script took, and the most memory the browser held."""

    def __init__(self, driver, pid):
        super().__init__(daemon=True)
        self.driver, self.pid = driver, pid
        self.slowest = 0.0
        self.most_mb = 0
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            started = time.monotonic()
            self.driver.execute_script("return document.getElementById('import-summary').hidden")
            self.slowest = max(self.slowest, time.monotonic() - started)
            self.most_mb = max(self.most_mb, resident_mb(self.pid))
            time.sleep(0.05)


class ImportHostile(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.mkdtemp(prefix="orvel-import-hostile-")
        self.addCleanup(shutil.rmtree, scratch, True)
        home = os.path.join(scratch, "home")
        firefox = os.path.join(home, ".mozilla", "firefox")
        self.profiles = {name: os.path.join(firefox, name) for name in ("fxdup", "fxbig")}
        for folder in self.profiles.values():
            os.makedirs(folder)
        hostile_places(os.path.join(self.profiles["fxdup"], "places.sqlite"))
        large_places(os.path.join(self.profiles["fxbig"], "places.sqlite"))
        with open(os.path.join(firefox, "profiles.ini"), "w", encoding="utf-8") as f:
            f.write("[Profile0]\nName=fxdup\nIsRelative=1\nPath=fxdup\n\n"
                    "[Profile1]\nName=fxbig\nIsRelative=1\nPath=fxbig\n")
        self.data_dir = os.path.join(scratch, "data")
        os.makedirs(self.data_dir)
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        self.env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}

    def import_watched(self, path):
        """Chooses the profile at `path`, imports both kinds and watches the
        window until the summary shows; the summary, the slowest answer in
        seconds and the most memory in MB."""
        paths = wait_until(lambda: self.driver.execute_script(
            "const p = Array.from(document.querySelectorAll('#sources .source .path')).map((e) => e.textContent);"
            "return p.length === 2 ? p : null"), timeout=30, what="the two profiles")
        self.driver.execute_script(
            "document.querySelectorAll('#sources .source input[type=radio]')[arguments[0]].click()", paths.index(path))
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('#import-bookmarks').checked && "
            "document.querySelector('#import-history').checked && !document.querySelector('#import-run').disabled"),
            timeout=20, what="the profile chosen with both kinds")
        watch = Watch(self.driver, self.browser_pid)
        self.driver.execute_script("document.getElementById('import-run').click()")
        watch.start()
        try:
            summary = wait_until(lambda: self.driver.execute_script(SUMMARY), timeout=240, step=0.2,
                                 what="the import's summary")
            # A slow last step would show only in the answers after it.
            time.sleep(1.5)
        finally:
            watch.done.set()
            watch.join(timeout=30)
        return summary, watch.slowest, watch.most_mb

    def test_hostile_then_large_profile(self):
        browser = Browser("--automation=profile:default", data_dir=self.data_dir, env=self.env).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        self.driver = browser.driver
        (self.browser_pid,) = _children(browser._service.pid)
        wait_until(lambda: self.driver.execute_script("return document.readyState") == "complete", timeout=30,
                   what="the first tab's page")
        window = browser_window()
        key(window, "ctrl+l")
        time.sleep(0.3)
        type_text(window, "orvel://settings#import")
        key(window, "Return")
        wait_until(lambda: self.driver.current_url == SETTINGS and
                   self.driver.execute_script("return document.readyState") == "complete",
                   timeout=30, what="the settings page")
        before_mb = resident_mb(self.browser_pid)

        with self.subTest("the five-row profile ends with a summary naming what was skipped"):
            summary, slowest, most_mb = self.import_watched(self.profiles["fxdup"])
            # The only folder left is empty, and empty folders are not kept.
            self.assertEqual(summary, ["Đã nhập 0 dấu trang và 0 mục lịch sử.", [], [REPEATED]])
            self.assertLess(slowest, 1.0)
            self.assertLess(most_mb - before_mb, 300, f"{before_mb} MB before, {most_mb} MB at most")

        with self.subTest(f"{BIG} bookmarks import with the window answering"):
            summary, slowest, _ = self.import_watched(self.profiles["fxbig"])
            print(f"slowest answer during the large import: {slowest:.2f} s", file=sys.stderr)
            imported = f"{BIG:,}".replace(",", ".")
            self.assertEqual(summary, [f"Đã nhập {imported} dấu trang và 20.000 mục lịch sử.", [], [HISTORY_CAP]])
            self.assertLess(slowest, 1.0)


if __name__ == "__main__":
    unittest.main()
