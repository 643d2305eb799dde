"""The bookmarks page of a profile with 100,000 bookmarks in 100 folders,
on the real browser: its rows show within seconds of opening, a folder
opens with its first rows and more on request, a search finds the one
bookmark of its title, and a rename and a deletion take effect in the
browser's tree (a later search and the folder's count say so).

The profile's bookmarks.json is written before the start
(bookmark_fixture); the driver works the profile's active tab, sent to
orvel://bookmarks from the address bar as a user does."""

import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from bookmark_fixture import RARE_TITLE, RARE_URL, TOP_TITLES, bookmark_title, folder_title, write_bookmarks
from orvel_ui import Browser, type_address, wait_until

FOLDERS = 100
PER_FOLDER = 1000
# Not a timing figure (the bench has those): the whole tree would take
# this long and more to reach the page, under the sanitizers far more.
FIRST_ROWS_SECONDS = 20

SHOWN = """
return Array.from(document.querySelectorAll(arguments[0]))
  .filter((e) => e.getClientRects().length).map((e) => e.textContent);"""


class LargeBookmarks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-bookmarks-large-")
        write_bookmarks(cls.data_dir, FOLDERS, PER_FOLDER)
        cls.browser = Browser("--automation=profile:default", data_dir=cls.data_dir).__enter__()
        cls.driver = cls.browser.driver
        wait_until(lambda: cls.driver.execute_script("return document.readyState") == "complete", timeout=60,
                   what="the first tab")
        started = time.monotonic()
        type_address(cls.driver, "orvel://localhost/bookmarks")
        wait_until(lambda: cls.driver.execute_script(SHOWN, "#tree .folder-head .name"),
                   timeout=FIRST_ROWS_SECONDS + 30, what="the first rows")
        cls.first_rows = time.monotonic() - started

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        shutil.rmtree(cls.data_dir, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def shown(self, selector):
        return self.js(SHOWN, selector)

    def folder(self, f):
        """The folder element of folder number `f`."""
        return self.driver.find_elements(By.CSS_SELECTOR, "#tree > .card > .folder")[f]

    def search(self, text):
        box = self.driver.find_element(By.ID, "q")
        self.js("arguments[0].value = ''; arguments[0].dispatchEvent(new Event('input', {bubbles: true}))", box)
        if text:
            box.send_keys(text)

    def wait_rows(self, rows, what):
        wait_until(lambda: self.shown("#tree .bm .title") == rows, timeout=30, what=what)

    def test_1_the_top_level_shows_soon_with_every_folder_and_its_count(self):
        self.assertLess(self.first_rows, FIRST_ROWS_SECONDS)
        self.assertEqual(self.shown("#tree .folder-head .name"), [folder_title(f) for f in range(FOLDERS)])
        self.assertEqual(set(self.shown("#tree .folder-head .count")), {str(PER_FOLDER)})
        self.assertEqual(self.shown("#tree .bm .title"), TOP_TITLES)
        # What the page holds is what it shows: no closed folder's rows.
        self.assertEqual(self.js("return document.querySelectorAll('.bm').length"), len(TOP_TITLES))

    def test_2_a_folder_opens_with_its_first_rows_and_the_rest_on_request(self):
        folder = self.folder(3)
        folder.find_element(By.CSS_SELECTOR, ".folder-head").click()
        wait_until(lambda: len(self.shown("#tree .folder-body .bm .title")) >= 1, timeout=30, what="the folder's rows")
        rows = self.shown("#tree .folder-body .bm .title")
        self.assertLess(len(rows), PER_FOLDER)
        self.assertEqual(rows, [bookmark_title(3, i) for i in range(len(rows))])
        while len(rows) < PER_FOLDER:
            more = folder.find_element(By.CSS_SELECTOR, ".folder-body > .more-rows")
            self.assertEqual(more.text, "Xem thêm")
            more.click()
            shown = len(rows)
            rows = wait_until(lambda: (lambda now: len(now) > shown and now)(self.shown("#tree .folder-body .bm .title")),
                              timeout=30, what="the folder's next rows")
        self.assertEqual(rows, [bookmark_title(3, i) for i in range(PER_FOLDER)])
        self.assertEqual(self.shown("#tree .folder-body .bm .title")[-1], bookmark_title(3, PER_FOLDER - 1))
        self.assertEqual(folder.find_elements(By.CSS_SELECTOR, ".folder-body > .more-rows"), [])
        folder.find_element(By.CSS_SELECTOR, ".folder-head").click()
        self.assertEqual(self.shown("#tree .bm .title"), TOP_TITLES)

    def test_3_a_search_finds_the_bookmark_and_a_rename_holds(self):
        self.search("  KIM CƯƠNG ")
        self.wait_rows([RARE_TITLE], "the rare bookmark found")
        self.assertEqual(self.shown("#tree .bm .sub"), ["hiem.example"])
        self.search(folder_title(7))  # folders are never found
        wait_until(lambda: self.js("return document.getElementById('tree').textContent") == "Không tìm thấy",
                   timeout=30, what="nothing found")

        self.search("kim cương")
        self.wait_rows([RARE_TITLE], "the rare bookmark found again")
        row = self.driver.find_element(By.CSS_SELECTOR, "#tree .bm")
        self.js("arguments[0].scrollIntoView({block: 'center'})", row)
        ActionChains(self.driver).move_to_element(row).pause(0.1).click(
            row.find_element(By.CSS_SELECTOR, ".rename")).perform()
        field = wait_until(lambda: row.find_elements(By.CSS_SELECTOR, ".rename-form .input"), what="the field")[0]
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("Ngọc trai quý", Keys.ENTER)
        self.wait_rows(["Ngọc trai quý"], "the new name")
        # The browser's tree has it: a search of the new name finds it, one of the old nothing.
        self.search("ngọc trai")
        self.wait_rows(["Ngọc trai quý"], "the renamed bookmark found")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#tree .bm .sub'))"
                                 ".map((e) => e.textContent)"), ["hiem.example"])
        self.search("kim cương")
        wait_until(lambda: self.js("return document.getElementById('tree').textContent") == "Không tìm thấy",
                   timeout=30, what="the old name gone")
        self.search("")
        self.assertEqual(self.shown("#tree .bm .title"), TOP_TITLES)

    def test_4_a_deletion_leaves_the_open_folder_open_one_row_shorter(self):
        folder = self.folder(9)
        folder.find_element(By.CSS_SELECTOR, ".folder-head").click()
        wait_until(lambda: self.shown("#tree .folder-body .bm .title")[:2] == [bookmark_title(9, 0),
                                                                              bookmark_title(9, 1)],
                   timeout=30, what="the folder's rows")
        row = folder.find_element(By.CSS_SELECTOR, ".folder-body .bm")
        self.js("arguments[0].scrollIntoView({block: 'center'})", row)
        ActionChains(self.driver).move_to_element(row).pause(0.1).click(
            row.find_element(By.CSS_SELECTOR, ".remove")).perform()
        wait_until(lambda: self.shown("#tree .folder-body .bm .title")[:1] == [bookmark_title(9, 1)], timeout=30,
                   what="the row gone")
        self.assertEqual(self.folder(9).find_element(By.CSS_SELECTOR, ".folder-head .count").text,
                         str(PER_FOLDER - 1))
        self.assertEqual(self.folder(8).find_element(By.CSS_SELECTOR, ".folder-head .count").text, str(PER_FOLDER))
        # Gone from the browser's tree, not only from the page.
        self.search("site9.example/bai-viet/0")
        wait_until(lambda: self.js("return document.getElementById('tree').textContent") == "Không tìm thấy",
                   timeout=30, what="the deleted bookmark not found")
        self.search("site9.example/bai-viet/1")
        wait_until(lambda: len(self.shown("#tree .bm .title")) == 111, timeout=30, what="1, 10 to 19, 100 to 199")


if __name__ == "__main__":
    unittest.main()
