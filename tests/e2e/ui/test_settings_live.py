"""The settings page on the real browser, as a user works it: every section
opens from the address bar by its short address, and from a link, a
script and a browser command that use the short form; a setting changed in
each section is stored in `settings.json` and acts at once where it shows
(the tab's width for the tab layout, the home button's address, the new-tab
page's news, the filter run's report, the download folder).

The driver works the profile's active tab, where the settings page opens;
a new tab of the session shows the new-tab page."""

import json
import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from download_server import DownloadServer
from orvel_ui import Browser, browser_window, key, type_text, wait_stored, wait_until

SECTIONS = ["general", "tabs", "newtab", "adblock", "privacy", "downloads", "media", "reader", "profiles", "sidebar",
            "limits", "import"]
SETTINGS_PAGE = "orvel://localhost/settings"

SHOWN = "return Array.from(document.querySelectorAll('main > section')).filter(s => !s.hidden)" \
        ".map(s => s.dataset.section)"


class SettingsLive(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="orvel-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.chosen = os.path.join(self.home, "chosen")
        os.makedirs(self.chosen)
        with open(os.path.join(self.data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0", "filterLists": [], "shieldExceptions": ["127.0.0.1"],
                       "popupAllow": ["127.0.0.1", "popups.example"], "downloadDir": self.chosen,
                       "motion": False}, f)

    # --- helpers

    def stored(self, key, value, timeout=30):
        """Waits until `settings.json` holds `value` for `key`."""
        wait_stored(self.data_dir, key, value, timeout)

    def shown(self):
        return self.driver.execute_script(SHOWN) if self.driver.current_url.startswith(SETTINGS_PAGE) else None

    def at_section(self, section, what):
        wait_until(lambda: self.driver.current_url == f"{SETTINGS_PAGE}#{section}" and self.shown() == [section]
                   and self.driver.execute_script("return !!document.querySelector('#engine option')"),
                   timeout=30, what=f"the {section} section {what}")

    def type_address(self, text):
        window = browser_window()
        key(window, "ctrl+l")
        time.sleep(0.3)
        type_text(window, text)
        key(window, "Return")

    def click(self, selector):
        wait_until(lambda: self.driver.execute_script(
            "const e = document.querySelector(arguments[0]); return !!e && e.getClientRects().length > 0", selector),
            what=selector)
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def retype(self, selector, text):
        """Replaces the text of a box as a user does, and presses Enter."""
        box = self.driver.find_element(By.CSS_SELECTOR, selector)
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(text, Keys.ENTER)

    def text(self, selector):
        return self.driver.execute_script(
            "const e = document.querySelector(arguments[0]); return e ? e.textContent : null", selector)

    def send(self, command):
        self.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def profile_names(self):
        try:
            with open(os.path.join(self.data_dir, "profiles.json"), encoding="utf-8") as f:
                return [p.get("name") for p in json.load(f).get("profiles", [])]
        except (OSError, ValueError):
            return None

    def section(self, name):
        """Opens a section by its short address in the address bar."""
        self.type_address("orvel://settings#" + name)
        self.at_section(name, "from the address bar")

    # --- the walk

    def test_every_section_opens_and_acts(self):
        env = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config")}
        with DownloadServer({"/file": ("tệp.txt", b"xin chao", 0)}) as server, \
                Browser("--automation=profile:default", data_dir=self.data_dir, env=env) as browser:
            self.driver = driver = browser.driver
            driver.get(server.url("/page"))

            # Every road takes the short form: the address bar for each
            # section, then a link, a script and a browser command.
            for name in SECTIONS:
                with self.subTest(road="address bar", section=name):
                    self.section(name)
            driver.execute_script("const a = document.createElement('a'); a.href = 'orvel://settings#media';"
                                  "a.textContent = 'đi'; a.id = 'go'; document.body.prepend(a)")
            driver.find_element(By.ID, "go").click()
            self.at_section("media", "from a link")
            driver.execute_script("location.href = 'orvel://settings#reader'")
            self.at_section("reader", "from a script")
            # Without developer tools the inspector's command opens their switch.
            self.send({"cmd": "devTools"})
            self.at_section("privacy", "from the browser's command")

            # Privacy: the developer tools' switch.
            self.click("#dev-tools")
            self.stored("devTools", True)

            # Tabs: the vertical layout takes the sidebar's width from the tab.
            self.section("tabs")
            wide = driver.execute_script("return innerWidth")
            self.click("[data-key='tabLayout'] [data-value='vertical']")
            self.stored("tabLayout", "vertical")
            wait_until(lambda: driver.execute_script("return innerWidth") < wide - 200, timeout=20,
                       what="the tab to narrow beside the tab sidebar")
            self.click("[data-key='tabLayout'] [data-value='horizontal']")
            self.stored("tabLayout", "horizontal")
            wait_until(lambda: driver.execute_script("return innerWidth") == wide, timeout=20,
                       what="the tab to widen again")

            # Blocking: a list switched on is fetched at once; offline, its
            # failure is told on the page. The excepted host and the pop-up
            # permission are removed.
            self.section("adblock")
            self.click("#filter-lists [data-id='easylist'] .toggle")
            self.stored("filterLists", ["easylist"])
            wait_until(lambda: "1 lỗi tải" in (self.text("#filter-status") or ""), timeout=60,
                       what="the failed download on the page")
            # Its row says why; switched off again, it tells no failure.
            easylist = "#filter-lists [data-id='easylist'] .state"
            wait_until(lambda: (self.text(easylist) or "").startswith("Tải thất bại: "), timeout=20,
                       what="the list's reason on its row")
            self.click("#filter-lists [data-id='easylist'] .toggle")
            self.stored("filterLists", [])
            wait_until(lambda: self.text(easylist) == "Chưa tải — bật để tải về", timeout=20,
                       what="the list switched off")
            self.click("#shield-exceptions .host-row[data-host='127.0.0.1'] .remove")
            self.stored("shieldExceptions", [])
            self.click("#popup-allow .host-row[data-host='127.0.0.1'] .remove")
            self.stored("popupAllow", ["popups.example"])
            self.assertEqual(self.text("#shield-exceptions .muted"), "Chặn quảng cáo đang bật trên mọi trang.")

            # Media and reader.
            self.section("media")
            self.click("[data-key='youtubeHideShorts']")
            self.stored("youtubeHideShorts", True)
            self.section("reader")
            self.click("[data-key='readerFont'] [data-value='sans']")
            self.stored("readerFont", "sans")

            # Side panel and time limits.
            self.section("sidebar")
            self.click("#side-button")
            self.stored("showSideButton", False)
            self.section("limits")
            self.click("#limits-on")
            self.stored("timeLimitsOn", False)

            # Profiles: a new name is taken; import: a scan finds no browser.
            self.section("profiles")
            self.retype("#profiles .profile .name", "Gia đình")
            wait_until(lambda: self.profile_names() == ["Gia đình"], timeout=20, what="the profile renamed")
            self.section("import")
            self.click("#scan")
            wait_until(lambda: self.text("#sources .muted") == "Không tìm thấy trình duyệt nào khác trên máy này.",
                       timeout=20, what="the scan's answer")

            # Downloads: back to the default folder, where the next file goes.
            self.section("downloads")
            self.assertEqual(self.text("#download-dir"), self.chosen)
            self.click("#download-reset")
            self.stored("downloadDir", "")
            default = os.path.join(self.home, "Downloads")
            wait_until(lambda: self.text("#download-dir") == default + " (mặc định)", what="the default folder")

            # The new-tab page: news switched off is gone from a new tab.
            self.section("newtab")
            self.click("[data-key='newtabNews']")
            self.stored("newtabNews", False)

            # General: the home button goes to the address typed here.
            self.section("general")
            self.retype("#homepage", server.url("/page"))
            self.stored("homepage", server.url("/page"))
            self.click("[data-key='showHomeButton']")
            self.stored("showHomeButton", False)
            self.send({"cmd": "home"})
            wait_until(lambda: driver.current_url == server.url("/page"), timeout=30, what="the home address")

            driver.execute_script("location.href = arguments[0]", server.url("/file"))
            saved = os.path.join(default, "tệp.txt")
            try:
                wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 8, timeout=60,
                           what="the file in the default folder")
            except AssertionError:
                print(list(os.walk(self.home)), driver.current_url, browser.log()[-3000:])
                raise
            self.assertEqual(os.listdir(self.chosen), [])

            # The new-tab page draws its data, without the news.
            driver.switch_to.new_window("tab")
            wait_until(lambda: driver.execute_script(
                "const e = document.getElementById('engine'); return !!e && e.textContent === 'Google'"),
                timeout=30, what="the new-tab page's data")
            self.assertTrue(driver.execute_script("return document.getElementById('news').hidden"))


if __name__ == "__main__":
    unittest.main()
