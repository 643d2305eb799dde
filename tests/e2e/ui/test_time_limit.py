"""A daily time limit in the real browser, on the real clock: a site with a
minute left is counted while its window is in front, the chip counts down,
the site runs out, its page is covered and its sound paused, the popup
offers more time, and five more minutes lift the cover: the chip then
shows them.

The site's name needs a dot and no digits, so the browser reaches it
through a proxy on 127.0.0.1 that serves it: the test's page server, which
takes the proxy's absolute addresses as its paths."""

import datetime
import json
import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import (
    ChromeWindowCase,
    click_chrome_element,
    focus,
    page,
    tone_wav,
    wait_until,
    windows,
    xdotool,
)

SITE = "http://gioihan.example"

# Once clicked, the page plays a tone and tells the test, every 300 ms, what
# lies at its centre and whether its sound still plays.
PAGE = page(
    "Trang giới hạn",
    "<p style='height:2000px'>Một trang có giới hạn thời gian.</p>",
    """
    let audio = null;
    addEventListener('click', () => {
      if (audio) return;
      audio = new Audio('/tone.wav');
      audio.loop = true;
      audio.play();
      setInterval(() => {
        const at = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
        fetch('/report', {method: 'POST', body: JSON.stringify({
          centre: at ? at.localName : '', playing: !audio.paused})});
      }, 300);
    });
    """,
)


class TimeLimit(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-limit-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        today = datetime.date.today().isoformat()
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            # The site is served over plain http only: HTTPS-only would ask
            # the proxy for its secure form.
            json.dump({"timeLimits": [{"host": "gioihan.example", "minutes": 5}], "timeLimitsOn": True,
                       "httpsOnly": False}, f)
        with open(os.path.join(data_dir, "usage.json"), "w") as f:
            json.dump({"days": {today: {"gioihan.example": 240}}, "today": today}, f)

        def through_the_server(server):
            return {"http_proxy": server.url("/").rstrip("/"), "no_proxy": "127.0.0.1,localhost"}

        cls.launched = time.monotonic()
        cls.start_session({SITE + "/p": PAGE, SITE + "/tone.wav": (tone_wav(30), "audio/wav")}, data_dir=data_dir,
                          args=[SITE + "/p"], env_for=through_the_server)

    def chip(self):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "const c = document.getElementById('limitChip');"
            "return c && !c.hidden && getComputedStyle(c).display !== 'none' ? c.textContent.trim() : null;"
        )

    def popup_text(self):
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script("return document.getElementById('root').innerText")
        finally:
            self.driver.switch_to.window(self.chrome)

    def last_report(self):
        reports = [data for path, data in self.server.reports if path.endswith("/report")]
        return reports[-1] if reports else None

    def test_a_minute_left_runs_out_covers_the_page_and_five_more_minutes_lift_it(self):
        wait_until(lambda: self.server.hits[SITE + "/p"], timeout=30, what="the site through the proxy")
        wait_until(lambda: self.chip() == "còn 1 phút", timeout=30, what="the chip's last minute")

        # A real click on the page starts its sound.
        focus(self.window)
        focused = time.monotonic()
        xdotool("mousemove", "--window", self.window, "--sync", 640, 600, "click", 1)
        wait_until(lambda: (r := self.last_report()) and r["playing"], timeout=20, what="the page's sound")

        over = "giới hạn thời gian: Over"
        wait_until(lambda: over in self.browser.log(), timeout=80, step=0.2, what="the limit to run out")
        self.assertGreaterEqual(time.monotonic() - self.launched, 59)
        self.assertLess(time.monotonic() - focused, 75)
        wait_until(lambda: self.chip() == "Hết giờ", what="the chip's end")
        wait_until(lambda: "Hết thời gian hôm nay" in self.popup_text(), what="the popup")
        wait_until(lambda: (r := self.last_report()) and r["centre"] == "orvel-time-limit" and not r["playing"],
                   what="the page covered and its sound paused")

        self.driver.switch_to.window(self.popup_page)
        self.driver.find_element(By.XPATH, "//*[@id='root']//*[normalize-space(text())='Thêm 5 phút']").click()
        self.driver.switch_to.window(self.chrome)
        wait_until(lambda: (r := self.last_report()) and r["centre"] != "orvel-time-limit", what="the cover lifted")
        # The choice closed the popup; the chip opens it again on the site's new figures.
        wait_until(lambda: not windows(classname="orvel-popup"), what="the popup closed")
        wait_until(lambda: self.chip() == "", what="the chip without a label")
        time.sleep(0.5)  # a press just after the popup closed is taken for the one that closed it
        click_chrome_element(self.driver, self.chrome, self.window, "limitChip")
        wait_until(lambda: "Còn 5 phút" in self.popup_text(), what="five more minutes in the popup")
        # Used and left add up to the ten minutes the day now allows.
        self.assertIn("5 phút / 10 phút hôm nay", self.popup_text())


if __name__ == "__main__":
    unittest.main()
