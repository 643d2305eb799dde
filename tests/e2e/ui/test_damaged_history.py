"""A history image that cannot be opened costs only itself: damaged bytes
in history.orvel (the test runs without a keyring, so they are no sealed
image that a run with the key could still read) are set aside beside it
as history.bad at the start, the run keeps a new history, and the pages
visited in it are there after a quit and another start, listed by the
history page."""

import os
import shutil
import sqlite3
import tempfile
import unittest

from orvel_ui import Browser, PageServer, page, type_address, wait_until

DAMAGED = b"SQLite format 3\x00" + b"\xff\x13 trang bi hong " * 64
TITLES = ["Trang sau hỏng 1", "Trang sau hỏng 2"]
HISTORY_TITLES = "return Array.from(document.querySelectorAll('#list .row .title')).map((e) => e.textContent)"


class DamagedHistory(unittest.TestCase):
    def test_a_damaged_history_is_set_aside_and_the_new_visits_are_kept(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-damaged-history-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        profile = os.path.join(data_dir, "Profiles", "default")
        os.makedirs(profile, mode=0o700)
        image = os.path.join(profile, "history.orvel")
        with open(image, "wb") as f:
            f.write(DAMAGED)

        pages = {f"/p{i}": page(title) for i, title in enumerate(TITLES)}
        with PageServer(pages) as server:
            with Browser("--automation=profile:default", data_dir=data_dir) as browser:
                driver = browser.driver
                for i, title in enumerate(TITLES):
                    driver.get(server.url(f"/p{i}"))
                    wait_until(lambda: driver.title == title, timeout=20, what=f"page {i}")
                bad = os.path.join(profile, "history.bad")
                wait_until(lambda: os.path.exists(bad), timeout=30, what="the damaged image set aside")
                with open(bad, "rb") as f:
                    self.assertEqual(f.read(), DAMAGED)
                browser.quit()
                wait_until(lambda: self.urls(image) is not None, timeout=60, what="the new history image")
            self.assertEqual(self.urls(image), {server.url(f"/p{i}") for i in range(len(TITLES))})

            with Browser("--automation=profile:default", data_dir=data_dir) as browser:
                driver = browser.driver
                driver.get(server.url("/p0"))
                wait_until(lambda: driver.title == TITLES[0], timeout=20, what="the first page again")
                type_address(driver, "orvel://localhost/history")
                listed = wait_until(lambda: sorted(driver.execute_script(HISTORY_TITLES) or []) == TITLES
                                    and driver.execute_script(HISTORY_TITLES), timeout=30, what="the history rows")
                self.assertEqual(sorted(listed), TITLES)
                with open(os.path.join(profile, "history.bad"), "rb") as f:
                    self.assertEqual(f.read(), DAMAGED)

    @staticmethod
    def urls(image):
        """The addresses the image holds; None while it is no database."""
        try:
            with sqlite3.connect(f"file:{image}?mode=ro", uri=True) as db:
                return {row[0] for row in db.execute("SELECT url FROM urls")}
        except sqlite3.DatabaseError:
            return None


if __name__ == "__main__":
    unittest.main()
