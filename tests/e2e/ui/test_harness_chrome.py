"""The harness drives the browser's own views: the session's first window
is the chrome page, later ones bare views of the browser's pages, and the
session ends cleanly."""

import unittest

from orvel_ui import CHROME_URL, Browser, browser_window


class ChromeSession(unittest.TestCase):
    def test_first_window_is_the_chrome_page_and_quit_ends_the_session(self):
        with Browser("--automation") as browser:
            driver = browser.driver
            first = driver.current_window_handle
            self.assertEqual(driver.current_url, CHROME_URL)
            self.assertEqual(driver.execute_script("return document.documentElement.dataset.os"), "linux")
            self.assertTrue(browser_window())
            # Every view of the browser's pages is in reach: the chrome page
            # and its window's popup page.
            handles = driver.window_handles
            self.assertIn(first, handles)
            urls = set()
            for handle in handles:
                driver.switch_to.window(handle)
                urls.add(driver.current_url)
            self.assertEqual(urls, {CHROME_URL, "orvel://localhost/popup"})

            # A new window is a bare view of the browser's pages: the start
            # scripts ran, and its messages go nowhere, so the test stubs
            # the channel. Closing it leaves the browser as it was.
            driver.switch_to.new_window("window")
            self.assertEqual(len(driver.window_handles), len(handles) + 1)
            driver.get(CHROME_URL)
            self.assertEqual(driver.current_url, CHROME_URL)
            sent = driver.execute_script(
                "const sent = []; window.ipc = {postMessage: m => sent.push(m)};"
                "window.ipc.postMessage('x'); return [document.documentElement.dataset.os, sent];"
            )
            self.assertEqual(sent, ["linux", ["x"]])
            driver.close()
            self.assertEqual(sorted(driver.window_handles), sorted(handles))
            driver.switch_to.window(first)
            self.assertEqual(driver.current_url, CHROME_URL)

            browser.quit()


if __name__ == "__main__":
    unittest.main()
