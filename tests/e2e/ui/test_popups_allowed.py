"""Windows a page's script opens without a click, in the real browser: a
site the user allowed pop-ups gets them (as tabs beside the page, as the
browser opens every pop-up it lets through), while a site not allowed
them still gets none."""

import time
import unittest

from orvel_ui import ChromeWindowCase, page, tab_titles, wait_until

# No click ever happens on this page: the window is asked for by a timer.
OPENER = page("Trang mở cửa sổ", "<p>Trang tự mở cửa sổ.</p>",
              "setTimeout(() => { window.open('/target'); }, 800);")
TARGET = page("Trang đích")


class PopupsAllowed(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/opener": OPENER, "/target": TARGET})
        cls.send({"cmd": "setSetting", "key": "popupAllow", "value": ["127.0.0.1"]})

    def open_alone(self, url, title):
        self.send({"cmd": "newTab", "url": url})
        wait_until(lambda: title in tab_titles(self), timeout=20, what=f"{title} in a tab")

    def test_an_allowed_site_opens_a_window_without_a_click(self):
        hits = self.server.hits["/target"]
        self.open_alone(self.server.url("/opener"), "Trang mở cửa sổ")
        wait_until(lambda: "Trang đích" in tab_titles(self), timeout=20, what="the pop-up in a tab")
        self.assertEqual(self.server.hits["/target"], hits + 1)
        self.send({"cmd": "closeOtherTabs", "id": self.active_tab()})

    def test_a_site_not_allowed_still_gets_none(self):
        hits = self.server.hits["/target"]
        before = len(tab_titles(self))
        # The same page under another name of the machine: another site.
        self.open_alone(f"http://localhost:{self.server.port}/opener", "Trang mở cửa sổ")
        time.sleep(4)
        self.assertEqual(self.server.hits["/target"], hits)
        self.assertNotIn("Trang đích", tab_titles(self))
        self.assertEqual(len(tab_titles(self)), before + 1)

    def active_tab(self):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script("return Number(document.querySelector('#tabsH .tab.active').dataset.id)")


if __name__ == "__main__":
    unittest.main()
