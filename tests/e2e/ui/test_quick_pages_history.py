"""Pages that stay only a moment still reach history: each of five pages
replaces itself 50 ms after it has loaded, faster than the browser's
regular reading of its views, and both the page and the one it went on to
must be remembered. The driver loads them one after another in the active
tab; the history image is read back with sqlite3 after a clean quit."""

import os
import shutil
import sqlite3
import tempfile
import unittest

from orvel_ui import Browser, PageServer, page, wait_until

COUNT = 5


def pages():
    served = {}
    for i in range(COUNT):
        served[f"/quick{i}"] = page(
            f"Trang nhanh {i}", script=f"addEventListener('load', () => setTimeout(() => location.replace('/next{i}'), 50))")
        served[f"/next{i}"] = page(f"Trang sau {i}")
    return served


class QuickPagesHistory(unittest.TestCase):
    def test_a_page_left_right_after_its_load_is_in_history(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-quick-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        with PageServer(pages()) as server:
            browser = Browser("--automation=profile:default", data_dir=data_dir).__enter__()
            driver = browser.driver
            for i in range(COUNT):
                driver.get(server.url(f"/quick{i}"))
                wait_until(lambda: driver.current_url.endswith(f"/next{i}"), timeout=20, what=f"page {i} to move on")
                wait_until(lambda: driver.title == f"Trang sau {i}", timeout=20, what=f"page {i}'s successor")
            browser.quit()
            history = os.path.join(data_dir, "Profiles", "default", "history.orvel")
            wait_until(lambda: os.path.exists(history), timeout=60, what="the history image")
            browser.__exit__(None, None, None)
            with sqlite3.connect(f"file:{history}?mode=ro", uri=True) as db:
                urls = {row[0] for row in db.execute("SELECT url FROM urls")}
            missing = [path for i in range(COUNT) for path in (f"/quick{i}", f"/next{i}") if server.url(path) not in urls]
            self.assertEqual(missing, [], f"not in history; it holds {sorted(urls)}")


if __name__ == "__main__":
    unittest.main()
