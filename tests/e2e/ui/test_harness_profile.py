"""With "--automation=profile:<id>" the harness drives that profile's tabs:
the session's first window is the active tab."""

import unittest

from orvel_ui import Browser, PageServer, page


class ProfileSession(unittest.TestCase):
    def test_first_window_is_the_active_tab(self):
        with PageServer({"/a": page("Trang A")}) as server, Browser("--automation=profile:default") as browser:
            driver = browser.driver
            self.assertEqual(len(driver.window_handles), 1)
            driver.get(server.url("/a"))
            self.assertEqual(driver.title, "Trang A")
            self.assertEqual(driver.current_url, server.url("/a"))
            browser.quit()


if __name__ == "__main__":
    unittest.main()
