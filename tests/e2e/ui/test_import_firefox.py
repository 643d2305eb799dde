"""The import from Firefox on the settings page, as a user does it: with a
profile the real program wrote (tests/fixtures/import) in the home folder,
orvel://settings#import opened from the address bar lists "Mozilla
Firefox" with that profile; real clicks choose it and import its bookmarks
and history, the page tells how many came, and the bookmarks and history
pages show them. A second import adds nothing and says how many bookmarks
were there already.

Newer releases keep their profiles in the configuration folder
(~/.config/mozilla/firefox), older ones in ~/.mozilla/firefox: the first
imports read the former; then only the latter is left, with the copy taken
while the program ran (its newest visit only in the write-ahead log), held
locked as the running program holds its database, and "Quét" finds and
imports that one.

The driver works the profile's active tab; the clicks are real pointer
clicks on the window, placed by the page's own view of where the pointer
is."""

import fcntl
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from orvel_ui import Browser, browser_window, key, type_text, wait_until, xdotool

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "import")
SETTINGS = "orvel://localhost/settings"

SOURCES = """
return Array.from(document.querySelectorAll('#sources > *')).map((e) => e.classList.contains('source')
  ? [e.querySelector('.pname').textContent, e.querySelector('.path').textContent, e.querySelector('.kinds').textContent]
  : e.textContent);"""

# The whole tree as the page draws it: a folder is [name, [children]], a
# bookmark "title — host". The page asks for a folder's contents when it
# opens, so every closed folder is opened first, and the tree read once
# every folder that counts bookmarks shows some.
TREE = """
const tree = document.querySelector('.card.tree');
if (!tree) return null;
const closed = tree.querySelectorAll('.folder.closed > .folder-head');
closed.forEach((head) => head.click());
if (closed.length) return null;
for (const folder of tree.querySelectorAll('.folder')) {
  const count = Number(folder.querySelector(':scope > .folder-head .count').textContent);
  if (count && !folder.querySelector(':scope > .folder-body').children.length) return null;
}
const walk = (box) => Array.from(box.children).map((n) => n.classList.contains('folder')
  ? [n.querySelector(':scope > .folder-head .name').textContent, walk(n.querySelector(':scope > .folder-body'))]
  : n.querySelector('.title').textContent + ' — ' + n.querySelector('.sub').textContent);
return walk(tree);"""

IMPORTED_TREE = [
    ["Thư mục", ["Trang B — 127.0.0.1"]],
    ["Menu dấu trang", [["Mozilla Firefox", [
        "Get Help — support.mozilla.org",
        "Customize Firefox — support.mozilla.org",
        "Get Involved — mozilla.org",
        "About Us — mozilla.org",
    ]]]],
]

HISTORY = "return Array.from(document.querySelectorAll('#list .row .title')).map((e) => e.textContent)"

# Where a real pointer last was, in the page's own coordinates, and what
# the last real click hit.
TRACK_POINTER = """
if (!('__pointer' in window)) {
  document.addEventListener('mousemove', (e) => { window.__pointer = [e.clientX, e.clientY]; }, true);
  document.addEventListener('click', (e) => { window.__clicked = e.target; }, true);
}
window.__pointer = null;
window.__clicked = null;"""

FIRST = "const e = document.querySelectorAll(arguments[0])[arguments[1]];"


def folder_record(folder):
    """Every file below `folder` with its bytes and modification time."""
    record = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                record[path] = (f.read(), os.stat(path).st_mtime_ns)
    return record


def move_database(unpacked, into):
    """Moves a fixture profile's database with its log into the new folder `into`."""
    os.makedirs(into)
    for file in ("places.sqlite", "places.sqlite-wal"):
        os.rename(os.path.join(unpacked, file), os.path.join(into, file))


class ImportFirefox(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.mkdtemp(prefix="orvel-import-firefox-")
        self.addCleanup(shutil.rmtree, scratch, True)
        self.home = os.path.join(scratch, "home")
        config = os.path.join(self.home, ".config")
        self.unpacked = os.path.join(scratch, "fixture")
        os.makedirs(self.unpacked)
        subprocess.run(["tar", "-xJf", os.path.join(FIXTURES, "firefox.tar.xz"), "-C", self.unpacked], check=True)

        # The closed program's profile where newer releases keep it, named
        # by a path relative to the list, as the program names the
        # profiles it makes.
        self.new_place = os.path.join(config, "mozilla", "firefox")
        self.closed = os.path.join(self.new_place, "k3x9q2ab.default-esr")
        move_database(os.path.join(self.unpacked, "firefox"), self.closed)
        with open(os.path.join(self.new_place, "profiles.ini"), "w", encoding="utf-8") as f:
            f.write("[Profile0]\nName=default-esr\nIsRelative=1\nPath=k3x9q2ab.default-esr\nDefault=1\n\n"
                    "[General]\nStartWithLastProfile=1\nVersion=2\n")

        self.data_dir = os.path.join(scratch, "data")
        os.makedirs(self.data_dir)
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        self.env = {"HOME": self.home, "XDG_CONFIG_HOME": config}

    def only_the_running_copy_in_the_home_folder(self):
        """Leaves Firefox only in ~/.mozilla/firefox: the copy taken while
        the program ran, in the list the program wrote (an absolute path,
        made to point at it), held locked as the program holds it. Returns
        its folder."""
        shutil.rmtree(os.path.join(self.home, ".config", "mozilla"))
        old_place = os.path.join(self.home, ".mozilla", "firefox")
        in_use = os.path.join(old_place, "w7c1m4tz.default-esr")
        move_database(os.path.join(self.unpacked, "firefox", "in-use"), in_use)
        with open(os.path.join(self.unpacked, "firefox", "profiles.ini"), encoding="utf-8") as f:
            listed = f.read()
        self.assertIn("IsRelative=0", listed)
        with open(os.path.join(old_place, "profiles.ini"), "w", encoding="utf-8") as f:
            f.write(re.sub(r"(?m)^Path=.*$", lambda _: "Path=" + in_use, listed))
        # The running program keeps its database in SQLite's exclusive mode
        # (no shared memory beside its log): the write lock on the lock
        # bytes past the first GiB stays held.
        held = os.open(os.path.join(in_use, "places.sqlite"), os.O_RDWR)
        self.addCleanup(os.close, held)
        fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB, 512, 0x40000000, os.SEEK_SET)
        return in_use

    # --- helpers

    def open_page(self, typed, address):
        """Types `typed` in the address bar and waits for the tab at `address`."""
        window = browser_window()
        key(window, "ctrl+l")
        time.sleep(0.3)
        type_text(window, typed)
        key(window, "Return")
        wait_until(lambda: self.driver.current_url == address and
                   self.driver.execute_script("return document.readyState") == "complete",
                   timeout=30, what=f"the tab at {address}")

    def real_click(self, selector, index=0):
        """A real pointer click on the middle of the `index`th element that
        `selector` finds, which the page confirms it received. The view's
        place in the window is measured first: the pointer moved into the
        window, the page tells where it saw it."""
        window = browser_window()
        wait_until(lambda: self.driver.execute_script(
            FIRST + "return !!e && e.getClientRects().length > 0 && !e.disabled", selector, index),
            timeout=30, what=selector)
        self.driver.execute_script(FIRST + "e.scrollIntoView({block: 'center'})", selector, index)
        size = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split() if "=" in line)
        mid_x, mid_y = int(size["WIDTH"]) // 2, int(size["HEIGHT"]) * 2 // 3
        self.driver.execute_script(TRACK_POINTER)

        def seen():
            xdotool("mousemove", "--window", window, "--sync", mid_x + 7, mid_y + 7)
            xdotool("mousemove", "--window", window, "--sync", mid_x, mid_y)
            return self.driver.execute_script("return window.__pointer")

        at = wait_until(seen, timeout=20, step=0.2, what="the page to see the pointer")
        scale = self.driver.execute_script("return devicePixelRatio")
        r = self.driver.execute_script(
            FIRST + "const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]",
            selector, index)
        x = mid_x + round((r[0] - at[0]) * scale)
        y = mid_y + round((r[1] - at[1]) * scale)
        xdotool("windowfocus", "--sync", window)
        xdotool("mousemove", "--window", window, "--sync", x, y, "click", 1)
        # The page's own handlers have run once the click is seen.
        wait_until(lambda: self.driver.execute_script(
            FIRST + "return !!window.__clicked && e.contains(window.__clicked)", selector, index),
            timeout=20, what=f"the click on {selector}")

    def sources(self):
        return self.driver.execute_script(SOURCES)

    def choose_and_import(self, path):
        """Chooses the profile at `path` and imports both kinds; the summary
        and its error lines."""
        paths = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#sources .source .path')).map((e) => e.textContent)")
        self.real_click("#sources .source input[type=radio]", paths.index(path))
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('#import-bookmarks').checked && "
            "document.querySelector('#import-history').checked && !document.querySelector('#import-run').disabled"),
            timeout=20, what="the profile chosen with both kinds")
        self.real_click("#import-run")
        return wait_until(lambda: self.driver.execute_script(
            "const box = document.getElementById('import-summary');"
            "return box.hidden ? null : [box.querySelector('div').textContent,"
            " Array.from(box.querySelectorAll('li')).map((e) => e.textContent)]"), timeout=90,
            what="the import's summary")

    def bookmarks(self):
        self.open_page("orvel://bookmarks", "orvel://localhost/bookmarks")
        return wait_until(lambda: self.driver.execute_script(TREE), timeout=30, what="the bookmarks tree")

    # --- the walk

    def test_profiles_found_in_either_place_import_and_import_again(self):
        closed_before = folder_record(self.closed)
        browser = Browser("--automation=profile:default", data_dir=self.data_dir, env=self.env).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        self.driver = browser.driver
        # Keys typed while the first tab still loads go to it, not to the
        # address bar.
        wait_until(lambda: self.driver.execute_script("return document.readyState") == "complete", timeout=30,
                   what="the first tab's page")

        with self.subTest("the configuration folder's profile is listed and imported"):
            self.open_page("orvel://settings#import", SETTINGS + "#import")
            sources = wait_until(self.sources, timeout=30, what="the scanned sources")
            self.assertEqual(sources, ["MOZILLA FIREFOX", ["default-esr", self.closed, "Dấu trang · Lịch sử"]])
            self.assertEqual(self.choose_and_import(self.closed), ["Đã nhập 5 dấu trang và 3 mục lịch sử.", []])

        with self.subTest("the bookmarks and history pages show what came"):
            self.assertEqual(self.bookmarks(), IMPORTED_TREE)
            self.open_page("orvel://history", "orvel://localhost/history")
            titles = wait_until(lambda: self.driver.execute_script(HISTORY), timeout=30, what="the history rows")
            self.assertEqual(titles, ["Trang c", "Trang b", "Trang a"])

        with self.subTest("a second import adds nothing and says what was there"):
            self.open_page("orvel://settings#import", SETTINGS + "#import")
            wait_until(self.sources, timeout=30, what="the scanned sources")
            self.assertEqual(self.choose_and_import(self.closed),
                             ["Đã nhập 0 dấu trang và 3 mục lịch sử (5 dấu trang đã có sẵn).", []])
        # The other program's files are only ever read.
        self.assertEqual(folder_record(self.closed), closed_before)

        with self.subTest("a new scan finds only the home folder's profile, in use and locked, and reads its log"):
            in_use = self.only_the_running_copy_in_the_home_folder()
            in_use_before = folder_record(in_use)
            self.real_click("#scan")
            wanted = ["MOZILLA FIREFOX", ["fixture", in_use, "Dấu trang · Lịch sử"]]
            wait_until(lambda: self.sources() == wanted, timeout=30, what=f"the new scan's {wanted}")
            # Without its log the copy holds two visits.
            self.assertEqual(self.choose_and_import(in_use),
                             ["Đã nhập 0 dấu trang và 3 mục lịch sử (5 dấu trang đã có sẵn).", []])
            self.assertEqual(folder_record(in_use), in_use_before)

        with self.subTest("the repeated imports left no second copy of a bookmark"):
            self.assertEqual(self.bookmarks(), IMPORTED_TREE)


if __name__ == "__main__":
    unittest.main()
