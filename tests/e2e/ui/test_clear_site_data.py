"""Clearing the browsing data on the settings page empties the profile's
cookies and site storage also when its tabs sleep, as every restored tab
does after a restart until it is shown.

The first run visits a page that sets a lasting cookie and a value in
localStorage, opens a second tab and quits with Ctrl+Q. The second run
starts on the same data folder, its first tab asleep; the site still
receives its cookie there. "Xoá dữ liệu" on the settings page, opened in a
new tab of the profile, then says the data went. After another restart the
site receives no cookie and finds its storage empty."""

import json
import os
import shutil
import tempfile
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import Browser, PageServer, browser_window, focus, page, wait_until, xdotool

SETTINGS_PRIVACY = "orvel://localhost/settings#privacy"
CLEARED = "Đã xoá dữ liệu duyệt web"

# Every toast the page shows from now on, kept: a toast stays only a moment.
WATCH_TOASTS = """
window.__toasts = [];
new MutationObserver((changes) => {
  for (const change of changes)
    for (const node of change.addedNodes)
      if (node.classList && node.classList.contains('toast')) window.__toasts.push(node.textContent);
}).observe(document.body, {childList: true});
"""


def pages():
    return {
        "/set": (page("Đặt", script="localStorage.setItem('luu', 'co');"
                                    "fetch('/report', {method: 'POST', body: JSON.stringify("
                                    "{stored: localStorage.getItem('luu')})});"),
                 "text/html; charset=utf-8", {"Set-Cookie": "banh=ngot; Path=/; Max-Age=86400"}),
        "/check": page("Xem", script="fetch('/report', {method: 'POST', body: JSON.stringify("
                                     "{cookie: document.cookie, stored: localStorage.getItem('luu')})});"),
        "/other": page("Khác"),
    }


class ClearSiteData(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-clear-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": [], "lastRunVersion": "999.0.0", "motion": False}, f)
        self.server = PageServer(pages()).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def start(self):
        browser = Browser("--automation=profile:default", data_dir=self.data_dir).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        return browser

    def running(self):
        try:
            with open(os.path.join(self.data_dir, "run-state.json"), encoding="utf-8") as f:
                return json.load(f).get("running")
        except (OSError, ValueError):
            return None

    def quit_with_keys(self, browser):
        """Ctrl+Q, as a user quits; the session is saved on the way out."""
        wait_until(lambda: self.running() is True, timeout=30, what="the run state")
        focus(browser_window())
        xdotool("key", "--clearmodifiers", "ctrl+q")
        try:
            wait_until(lambda: self.running() is False, timeout=60, what="the browser to quit")
        except AssertionError:
            self.fail(f"no clean quit\n{browser.log()[-3000:]}")
        browser.__exit__(None, None, None)

    def saved_urls(self):
        with open(os.path.join(self.data_dir, "session.json"), encoding="utf-8") as f:
            return [tab["url"] for tab in json.load(f)["tabs"]]

    def check(self, driver):
        """What the site receives and finds: the Cookie header of its page's
        request, and its stored value."""
        driver.get(self.server.url("/check"))
        found = self.server.wait_report(timeout=30)
        return self.server.request_headers["/check"].get("Cookie"), found["stored"]

    def test_the_data_goes_while_the_profiles_tabs_sleep(self):
        first = self.start()
        driver = first.driver
        driver.get(self.server.url("/set"))
        self.assertEqual(self.server.wait_report(timeout=30), {"stored": "co"})
        self.assertEqual(self.check(driver), ("banh=ngot", "co"))
        driver.switch_to.new_window("tab")
        driver.get(self.server.url("/other"))
        self.quit_with_keys(first)
        # The next start restores both, asleep until shown: the driver then
        # wakes the active one, the second.
        self.assertEqual(self.saved_urls(), [self.server.url("/check"), self.server.url("/other")])

        second = self.start()
        driver = second.driver
        self.assertEqual(self.check(driver), ("banh=ngot", "co"), "kept over the restart")
        driver.switch_to.new_window("tab")
        driver.get(SETTINGS_PRIVACY)
        button = wait_until(lambda: driver.find_elements(By.ID, "clear-data") and
                            driver.find_element(By.ID, "clear-data").is_displayed() and
                            driver.find_element(By.ID, "clear-data"), timeout=30, what="the clear button")
        driver.execute_script(WATCH_TOASTS)
        button.click()
        try:
            wait_until(lambda: driver.execute_script("return window.__toasts.length"), timeout=30, what="the toast")
        except AssertionError:
            self.fail(f"no toast\n{second.log()[-3000:]}")
        self.assertEqual(driver.execute_script("return window.__toasts"), [CLEARED])
        self.quit_with_keys(second)

        third = self.start()
        self.assertEqual(self.check(third.driver), (None, None), "gone after the next restart")


if __name__ == "__main__":
    unittest.main()
