"""A site's boost and the elements the user removed there reach its pages
in the real browser, and only its pages: the same page under another host
name gets neither."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, PageServer, page, wait_until

PAGE = page("Bài", '<p class="promo">khuyến mãi</p><p id="story">bài viết</p>')

STATE = (
    "const promo = document.querySelector('.promo');"
    "return document.readyState === 'complete' && ["
    "  getComputedStyle(document.documentElement).filter,"
    "  getComputedStyle(document.getElementById('story')).fontFamily.includes('monospace'),"
    "  getComputedStyle(promo).display];"
)


class SiteStyle(unittest.TestCase):
    def test_a_sites_boost_and_removed_elements_reach_only_its_pages(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-style-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump(
                {
                    "boosts": {"127.0.0.1": {"on": True, "font": "mono", "look": "gray", "css": ""}},
                    "hiddenElements": {"127.0.0.1": [".promo"]},
                },
                f,
            )
        with PageServer({"/p": PAGE}) as server, Browser("--automation=profile:default", data_dir=data_dir) as browser:
            driver = browser.driver
            driver.get(server.url("/p"))
            wait_until(
                lambda: driver.execute_script(STATE) == ["grayscale(1)", True, "none"], timeout=20, what="the boost"
            )

            driver.get(f"http://localhost:{server.port}/p")
            wait_until(lambda: driver.execute_script(STATE), timeout=20, what="the page under another name")
            # Time for an answer that should not come.
            time.sleep(1)
            self.assertEqual(driver.execute_script(STATE), ["none", False, "block"])
            browser.quit()


if __name__ == "__main__":
    unittest.main()
