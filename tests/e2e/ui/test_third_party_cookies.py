"""The blocking section's two switches of the settings page on the real
browser, worked in a tab as a user does: each click is stored in
`settings.json` and acts at once, without a restart.

Third-party cookies: a page of one named site holds a frame of another
that sets a cookie, then a frame that shows what cookie it was sent (the
site's server notes the Cookie header). Blocked (the default), the
frame's cookie is neither stored nor sent, also not to the other site's
own page; switched off, it is, and blocked again, the next one is refused
at once. HTTPS-only, switched on from the page, sends
the next plain address of a named site to its https one.

The named sites come from a proxy of the test's own (site_proxy.py)."""

import json
import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import Browser, browser_window, type_text, wait_stored, wait_until
from orvel_ui import key as key_press
from site_proxy import SiteProxy, html

SETTINGS_PAGE = "orvel://localhost/settings"


def embedding(name):
    """The first site's page: the other site's frame sets `name`, and once
    it has loaded a second frame asks the other site again."""
    return html("Trang có khung",
                f'<iframe id="dat" src="http://other.test/dat?ten={name}"></iframe>'
                "<script>document.getElementById('dat').onload = () => {"
                " const f = document.createElement('iframe');"
                f" f.src = 'http://other.test/xem?sau={name}'; document.body.append(f); }};</script>")


class ThirdPartyCookies(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-cookies-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": [], "lastRunVersion": "999.0.0", "httpsOnly": False}, f)
        self.sites = SiteProxy(["first.test"]).__enter__()
        self.addCleanup(self.sites.__exit__, None, None, None)
        for name in ("mot", "hai", "ba"):
            self.sites.page("http", "first.test", "/" + name, embedding(name))
        self.sites.sites[("http", "other.test", "/dat")] = lambda handler: (
            200, {"Content-Type": "text/html; charset=utf-8",
                  "Set-Cookie": "khung_" + handler.path.rsplit("=", 1)[-1] + "=1; Path=/"}, html("Đặt"))
        self.sites.page("http", "other.test", "/xem", html("Xem"))
        self.sites.page("http", "other.test", "/", html("Trang khác"))
        self.sites.page("https", "first.test", "/an-toan", html("An toàn"))

    def cookie_sent(self, path_with_query):
        """The Cookie header of the other site's request for that path."""
        hit = wait_until(lambda: [r for r in self.sites.served("http", "other.test") if r[2] == path_with_query],
                         timeout=30, what=f"the request for {path_with_query}")
        return hit[-1][3] or ""

    def flip(self, key, now):
        """Opens the blocking section from the address bar and clicks the switch."""
        driver = self.driver
        window = browser_window()
        key_press(window, "ctrl+l")
        time.sleep(0.3)
        type_text(window, "orvel://settings#adblock")
        key_press(window, "Return")
        wait_until(lambda: driver.current_url == SETTINGS_PAGE + "#adblock", timeout=30, what="the settings page")
        selector = f"section:not([hidden]) [data-key='{key}']"
        switch = wait_until(lambda: driver.find_elements(By.CSS_SELECTOR, selector)
                            and driver.find_element(By.CSS_SELECTOR, selector).get_attribute("aria-checked")
                            == str(not now).lower() and driver.find_element(By.CSS_SELECTOR, selector),
                            timeout=30, what=f"the {key} switch drawn")
        switch.click()
        wait_stored(self.data_dir, key, now)
        self.assertEqual(switch.get_attribute("aria-checked"), str(now).lower())

    def test_switches_act_at_once(self):
        with Browser("--automation=profile:default", data_dir=self.data_dir, env=self.sites.env(),
                     certificates=self.sites.certificates()) as browser:
            self.driver = driver = browser.driver

            # Blocked: the frame's cookie is refused.
            driver.get("http://first.test/mot")
            self.assertEqual(self.cookie_sent("/xem?sau=mot"), "")

            # Switched off on the settings page: the next frame's is taken.
            self.flip("blockThirdPartyCookies", False)
            driver.get("http://first.test/hai")
            self.assertEqual(self.cookie_sent("/xem?sau=hai"), "khung_hai=1")
            driver.get("http://other.test/")
            wait_until(lambda: driver.title == "Trang khác", what="the other site's own page")
            self.assertEqual(self.cookie_sent("/"), "khung_hai=1")

            # Blocked again: a frame's new cookie is refused at once. (One
            # taken while they were allowed stays: the engine's policy
            # refuses what other sites set, not what they stored before.)
            self.flip("blockThirdPartyCookies", True)
            driver.get("http://first.test/ba")
            self.assertEqual(self.cookie_sent("/xem?sau=ba"), "khung_hai=1")

            # HTTPS-only switched on: a plain address of a named site goes secure.
            self.flip("httpsOnly", True)
            driver.execute_script("location.href = 'http://first.test/an-toan'")
            wait_until(lambda: driver.current_url == "https://first.test/an-toan" and driver.title == "An toàn",
                       timeout=30, what="the secure page")


if __name__ == "__main__":
    unittest.main()
