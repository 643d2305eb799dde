"""The harness reads the chrome page without taking the keyboard: after a
real click into a web page, every way a test reads the chrome (a script in
it, a switch to the popup page and back, a bare window opened and closed)
leaves the keys with the page, which says itself that it got them. The
driver's own click in the chrome still gives the chrome its keys.

Real X clicks and keys (xdotool) on the real window; the web page reports
the keys it received to the test's server."""

import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import ChromeWindowCase, give_page_keyboard, keys_page, page_has_keyboard, wait_until

FIELD = "return document.getElementById('omniInput').value"


class HarnessFocus(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        body = '<div style="position:fixed;inset:0">phím</div>'
        cls.start_session({"/keys": keys_page("Phím", body)})
        cls.send({"cmd": "navigate", "input": cls.server.url("/keys")})
        wait_until(lambda: cls.active_title() == "Phím", timeout=60, what="the keys page in the tab")

    @classmethod
    def chrome_js(cls, script, *args):
        cls.driver.switch_to.window(cls.chrome)
        return cls.driver.execute_script(script, *args)

    @classmethod
    def active_title(cls):
        return cls.chrome_js("const t = document.querySelector('#tabsH .tab.active .t-title');"
                             "return t && t.textContent")

    def click_into_page(self):
        r = self.chrome_js("const r = document.getElementById('content').getBoundingClientRect();"
                           "return [r.left + r.width / 2, r.top + r.height / 2]")
        give_page_keyboard(self.window, self.server, int(r[0]), int(r[1]))

    def test_reading_the_chrome_leaves_the_keyboard_in_the_page(self):
        def script():
            self.driver.execute_script("return document.title")

        def popup_and_back():
            self.driver.switch_to.window(self.popup_page)
            self.driver.execute_script("return document.title")
            self.driver.switch_to.window(self.chrome)
            self.driver.execute_script("return document.title")

        def bare_window_and_back():
            self.driver.switch_to.new_window("window")
            self.driver.close()
            self.driver.switch_to.window(self.chrome)
            self.driver.execute_script("return document.title")

        for name, read in [("a script in the chrome page", script), ("a switch to the popup page and back",
                                                                      popup_and_back),
                           ("a bare window opened and closed", bare_window_and_back)]:
            with self.subTest(name):
                self.click_into_page()
                field = self.chrome_js(FIELD)
                read()
                self.assertTrue(page_has_keyboard(self.window, self.server, "y"),
                                f"after {name} the page no longer gets the keys: {self.server.page_keys()}")
                # Nor did the key go to the chrome, which has no keyboard.
                self.assertEqual(self.chrome_js(FIELD), field)
                self.assertFalse(self.chrome_js("return document.hasFocus()"))

    def test_the_drivers_click_in_the_chrome_gives_it_the_keys(self):
        self.click_into_page()
        self.driver.switch_to.window(self.chrome)
        field = self.driver.find_element(By.ID, "omniInput")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("abc")
        wait_until(lambda: self.chrome_js(FIELD) == "abc", what="the typed text in the address field")
        field.send_keys(Keys.ESCAPE, Keys.ESCAPE)
        # A real click gives the keys back to the page.
        self.click_into_page()


if __name__ == "__main__":
    unittest.main()
