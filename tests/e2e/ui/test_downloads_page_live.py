"""The downloads page on the browser's real list: a file the tab downloaded
shows under "Hôm nay"; once the file is deleted on disk, the page shown
again marks it missing and offers no name to open; "Xoá danh sách" empties
the list and says the files stay on the computer.

The driver works the profile's active tab: the download starts from a page
of the test's server, the downloads page opens in the same tab."""

import json
import os
import shutil
import tempfile
import unittest

from selenium.webdriver.common.by import By

from download_server import DownloadServer
from orvel_ui import Browser, type_address, wait_until

MISSING = "Tệp đã bị xoá hoặc chuyển đi nơi khác"

ROWS = """
return Array.from(document.querySelectorAll('#list .row')).map((r) => ({
  day: r.closest('.day').querySelector('.day-title').textContent,
  name: r.querySelector('.name').textContent,
  opens: r.querySelector('.name').tagName === 'BUTTON',
  status: r.querySelector('.status').textContent,
}));"""


class DownloadsPageLive(unittest.TestCase):
    def test_the_real_list_follows_the_disk_and_empties(self):
        home = tempfile.mkdtemp(prefix="orvel-home-")
        self.addCleanup(shutil.rmtree, home, True)
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}
        saved = os.path.join(home, "Downloads", "báo cáo.txt")
        with DownloadServer({"/report": ("báo cáo.txt", b"xin chao", 0)}) as server, \
                Browser("--automation=profile:default", data_dir=data_dir, env=env) as browser:
            driver = browser.driver
            driver.get(server.url("/page"))
            driver.execute_script("location.href = arguments[0]", server.url("/report"))
            wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 8, timeout=60, what="the file")

            type_address(driver, "orvel://localhost/downloads")
            rows = wait_until(lambda: driver.execute_script(ROWS), timeout=30, what="the page's rows")
            self.assertEqual(len(rows), 1, rows)
            self.assertEqual(rows[0]["day"], "Hôm nay")
            self.assertEqual(rows[0]["name"], "báo cáo.txt")
            self.assertTrue(rows[0]["opens"])
            self.assertTrue(rows[0]["status"].startswith("8 B · "), rows[0])

            # Deleted behind the browser's back; the page shown again asks.
            os.remove(saved)
            driver.execute_script("document.dispatchEvent(new Event('visibilitychange'))")
            rows = wait_until(lambda: (r := driver.execute_script(ROWS)) and r[0]["status"] == MISSING and r,
                              timeout=20, what="the row marked missing")
            self.assertFalse(rows[0]["opens"])

            driver.find_element(By.ID, "clear").click()
            toast = wait_until(lambda: driver.execute_script(
                "const t = document.querySelector('.toast'); return t && t.textContent"), what="the toast")
            self.assertEqual(toast, "Đã xoá danh sách — các tệp đã tải vẫn còn trên máy")
            wait_until(lambda: not driver.execute_script(ROWS), timeout=20, what="the list to empty")


if __name__ == "__main__":
    unittest.main()
