"""The history page after "Xoá lịch sử" → "Giờ qua": the visit of the last
hour goes and the older ones are listed at once, as a reload lists them,
not an empty history.

The older visits come from a history kept as an older version kept it (a
plain database in the profile's folder, which the browser takes in on its
first use); the recent one is a page the driver loads."""

import json
import os
import shutil
import sqlite3
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import Browser, PageServer, page, wait_until

HISTORY_PAGE = "orvel://localhost/history"
OLDER = [("https://cu.example/mot", "Trang cũ một", 3), ("https://cu.example/hai", "Trang cũ hai", 2),
         ("https://cu.example/ba", "Trang cũ ba", 30)]  # days ago

ROWS = "return Array.from(document.querySelectorAll('#list .row .title')).map(e => e.textContent)"
LIST_TEXT = "return document.getElementById('list').textContent"


def write_older_history(data_dir):
    path = os.path.join(data_dir, "Profiles", "default", "history.sqlite")
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    now = int(time.time() * 1000)
    db = sqlite3.connect(path)
    db.executescript(
        "CREATE TABLE urls (url TEXT PRIMARY KEY, title TEXT NOT NULL DEFAULT '',"
        " visit_count INTEGER NOT NULL DEFAULT 0, last_visit INTEGER NOT NULL DEFAULT 0);")
    db.executemany("INSERT INTO urls VALUES (?, ?, 1, ?)",
                   [(url, title, now - days * 86_400_000) for url, title, days in OLDER])
    db.commit()
    db.close()


class HistoryClear(unittest.TestCase):
    def test_the_last_hour_goes_and_the_older_visits_are_listed(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-history-clear-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": [], "lastRunVersion": "999.0.0", "motion": False}, f)
        write_older_history(data_dir)
        older = [title for _, title, _ in sorted(OLDER, key=lambda row: row[2])]

        with PageServer({"/moi": page("Trang mới")}) as server, \
                Browser("--automation=profile:default", data_dir=data_dir) as browser:
            driver = browser.driver
            driver.get(server.url("/moi"))
            wait_until(lambda: driver.title == "Trang mới", timeout=30, what="the recent page")

            driver.switch_to.new_window("tab")
            driver.get(HISTORY_PAGE)
            # The recent visit is listed first once it is stored.
            try:
                wait_until(lambda: driver.execute_script(ROWS) == ["Trang mới"] + older, timeout=30,
                           what="the recent and the older visits")
            except AssertionError:
                self.fail(f"the page lists {driver.execute_script(ROWS)}\n{browser.log()[-3000:]}")

            driver.find_element(By.ID, "clear").click()
            driver.find_element(By.CSS_SELECTOR, "#clear-menu button[data-span='3600000']").click()
            try:
                wait_until(lambda: driver.execute_script(ROWS) == older, timeout=30,
                           what="the older visits after the clear")
            except AssertionError:
                self.fail(f"the page shows {driver.execute_script(LIST_TEXT)!r}")
            self.assertNotIn("Lịch sử trống", driver.execute_script(LIST_TEXT))

            # What is left on the browser's side is what the page shows.
            driver.refresh()
            wait_until(lambda: driver.execute_script(ROWS) == older, timeout=30, what="the same list after a reload")


if __name__ == "__main__":
    unittest.main()
