"""The downloads page on the browser's real list: a file the tab downloaded
shows under "Hôm nay"; once the file is deleted on disk, the page shown
again marks it missing and offers no name to open; "Xoá danh sách" empties
the list and says the files stay on the computer. Records an older run
left in flight (one stored as "paused", one as "progress": nothing can
pause a transfer here) come back interrupted, and "Tải lại" on one fetches
the file again in its place.

The driver works the profile's active tab: the download starts from a page
of the test's server, the downloads page opens in the same tab."""

import json
import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from download_server import DownloadServer
from orvel_ui import Browser, type_address, wait_until

MISSING = "Tệp đã bị xoá hoặc chuyển đi nơi khác"
CLOSED = "Orvel đã đóng khi đang tải"
GONE = [["retry", "Tải lại"], ["copy", "Sao chép liên kết tải"], ["remove", "Xoá khỏi danh sách"]]

ROWS = """
return Array.from(document.querySelectorAll('#list .row')).map((r) => ({
  day: r.closest('.day').querySelector('.day-title').textContent,
  name: r.querySelector('.name').textContent,
  opens: r.querySelector('.name').tagName === 'BUTTON',
  status: r.querySelector('.status').textContent,
  bar: !!r.querySelector('.bar'),
  buttons: Array.from(r.querySelectorAll('.actions button'))
    .map((b) => [b.classList[1], b.classList.contains('act') ? b.title : b.textContent]),
}));"""

TOASTS_SEEN = """
window.toastsSeen = [];
new MutationObserver((changes) => {
  for (const change of changes)
    for (const node of change.addedNodes)
      if (node.classList && node.classList.contains('toast')) window.toastsSeen.push(node.textContent);
}).observe(document.body, { childList: true });"""


class DownloadsPageLive(unittest.TestCase):
    def profile(self):
        """A home and a data folder of their own, past the first run: the
        home, the data folder and the browser's environment."""
        home = tempfile.mkdtemp(prefix="orvel-home-")
        self.addCleanup(shutil.rmtree, home, True)
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        return home, data_dir, {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}

    def test_the_real_list_follows_the_disk_and_empties(self):
        home, data_dir, env = self.profile()
        saved = os.path.join(home, "Downloads", "báo cáo.txt")
        with DownloadServer({"/report": ("báo cáo.txt", b"xin chao", 0)}) as server, \
                Browser("--automation=profile:default", data_dir=data_dir, env=env) as browser:
            driver = browser.driver
            driver.get(server.url("/page"))
            driver.execute_script("location.href = arguments[0]", server.url("/report"))
            wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 8, timeout=60, what="the file")

            type_address(driver, "orvel://localhost/downloads")
            # The file is whole on disk a moment before the browser hears
            # that its transfer ended: the row may first show it finishing.
            rows = wait_until(lambda: (r := driver.execute_script(ROWS)) and r[0]["opens"] and r, timeout=30,
                              what="the page's row done")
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

            # A toast stays 2.2 s, less than a loaded machine may take to
            # answer the click and the next script: each one shown is kept.
            driver.execute_script(TOASTS_SEEN)
            driver.find_element(By.ID, "clear").click()
            toasts = wait_until(lambda: driver.execute_script("return window.toastsSeen"), what="the toast")
            self.assertEqual(toasts, ["Đã xoá danh sách — các tệp đã tải vẫn còn trên máy"])
            wait_until(lambda: not driver.execute_script(ROWS), timeout=20, what="the list to empty")

    def test_records_left_in_flight_come_back_interrupted_and_retry(self):
        home, data_dir, env = self.profile()
        stored = os.path.join(data_dir, "downloads.json")
        saved = os.path.join(home, "Downloads", "tam-dung.bin")
        body = b"lai tu dau " * 200
        started = int(time.time() * 1000) - 60_000
        with DownloadServer({"/paused": ("tam-dung.bin", body, 0)}) as server:
            with open(stored, "w") as f:
                json.dump([
                    {"id": 8, "url": server.url("/paused"), "path": "/nowhere/tam-dung.bin", "file": "tam-dung.bin",
                     "received": 512, "total": len(body), "state": "paused", "started": started, "ended": 0},
                    {"id": 7, "url": server.url("/running"), "path": "/nowhere/dang-tai.bin", "file": "dang-tai.bin",
                     "received": 10, "state": "progress", "started": started - 1000},
                ], f)
            with Browser("--automation=profile:default", data_dir=data_dir, env=env) as browser:
                driver = browser.driver
                driver.get(server.url("/page"))
                type_address(driver, "orvel://localhost/downloads")
                rows = wait_until(lambda: driver.execute_script(ROWS), timeout=30, what="the page's rows")
                interrupted = {"status": CLOSED, "opens": False, "bar": False, "buttons": GONE}
                self.assertEqual([{k: r[k] for k in ["name", *interrupted]} for r in rows],
                                 [{"name": "tam-dung.bin", **interrupted}, {"name": "dang-tai.bin", **interrupted}])
                self.assertEqual(driver.find_element(By.ID, "summary").text, "2 lượt tải")
                self.assertFalse(driver.find_element(By.ID, "active-count").is_displayed())
                self.assertTrue(driver.find_element(By.ID, "clear").is_enabled())
                self.assertNotIn("downloads.json: bỏ qua", browser.log())
                self.assertFalse(os.path.exists(os.path.join(data_dir, "downloads.bad")))

                driver.find_elements(By.CSS_SELECTOR, "#list .row")[0].find_element(By.CSS_SELECTOR, ".retry").click()
                wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == len(body), timeout=60,
                           what="the file fetched again")
                rows = wait_until(lambda: (r := driver.execute_script(ROWS)) and len(r) == 2
                                  and r[0]["opens"] and r[0]["status"].startswith("2 KB · ") and r, timeout=30,
                                  what="the retried row done")
                self.assertEqual([rows[0]["name"], rows[0]["opens"]], ["tam-dung.bin", True])
                self.assertEqual(rows[1]["status"], CLOSED)

                def states():
                    with open(stored) as f:
                        return sorted(r["state"] for r in json.load(f))
                wait_until(lambda: states() == ["done", "failed"], timeout=30, what="the list saved")


if __name__ == "__main__":
    unittest.main()
