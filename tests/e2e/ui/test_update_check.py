"""The update check of the real browser against a release feed of the
test's own: an HTTPS server on 127.0.0.1 whose certificate comes from an
authority made at set-up (--test-ca-file), and manifests signed by a
release key made at set-up (--test-update-key), the feed's address in
settings.json. The browser asks once, about 10 s after it starts; a newer
signed release shows in the chrome's chip and popup, on the about page
and in the settings' update card, with the release's own texts shown
literally; a manifest signed by another key announces nothing.

The chrome and the pages of a tab are driven in different runs (the
driver reaches one web context per run), so each case is a run of its
own."""

import contextlib
import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, browser_window, chrome_and_popup, click_chrome_element, wait_until, windows, xdotool
from update_feed import ReleaseKey, UpdateFeed, release

NOTES = "- Nhanh hơn\n- Sửa lỗi"
LINUX = "Bản Linux chưa tự cập nhật: tải bản mới từ trang phát hành."
HOSTILE_NOTES = "<img src=x onerror=alert(1)>"
HOSTILE_VERSION = "0.1.30-<b>x</b>"
AGENT = "Orvel/0.1.29 (updater)"
# What this system does with a new version: it announces it and never
# downloads or installs it.
EXPLAIN = ("Bản Orvel này không tự tải hay cài bản mới, dù bật hay tắt: Orvel kiểm tra bản mới sau khi mở và mỗi 6 giờ, "
           "báo trên thanh công cụ khi có, và bạn tải bản mới từ trang phát hành. "
           "Thông tin về bản mới luôn được kiểm tra chữ ký số.")
POPUP_NOTE = "Orvel không tự tải hay cài bản mới. Bạn có thể tải bản mới từ trang phát hành."

CHIP = """
const c = document.getElementById('updateChip');
if (!c || c.hidden || getComputedStyle(c).display === 'none') return null;
return {text: c.querySelector('.txt').textContent, title: c.getAttribute('title') || c.title,
        markup: c.querySelectorAll('b, img').length};
"""

CARD = """
const card = document.querySelector('.update-card');
if (!card) return null;
const shown = (e) => !!e && e.getClientRects().length > 0;
return {
  title: card.querySelector('.update-title').textContent,
  sub: card.querySelector('.update-sub').textContent,
  buttons: Array.from(card.querySelectorAll('.update-actions button')).filter(shown).map((b) => b.textContent),
  notesTitle: shown(card.querySelector('.update-notes-box')) ? card.querySelector('summary').textContent : null,
  notes: card.querySelector('.update-notes').textContent,
  markup: card.querySelectorAll('b, img').length,
  explain: card.querySelector('.update-explain').textContent,
};
"""


class UpdateCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.feed = UpdateFeed().__enter__()
        cls.addClassCleanup(cls.feed.__exit__, None, None, None)
        cls.stranger = ReleaseKey(cls.feed.folder, "stranger")

    @contextlib.contextmanager
    def run_browser(self, automation):
        """A run of the browser on a new data directory that names the
        feed; yields the browser once it is up and the monotonic times
        before and after its start."""
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-update-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"updateFeed": self.feed.url, "lastRunVersion": "0.1.29"}, f)
        before = time.monotonic()
        with Browser(automation, f"--test-update-key={self.feed.key.public}", f"--test-ca-file={self.feed.ca}",
                     data_dir=data_dir) as browser:
            yield browser, before, time.monotonic()

    def first_get(self, before, started):
        """The feed's one GET, about 10 s after the start."""
        got = wait_until(self.feed.got, timeout=45, step=0.1, what="the update check")
        self.assertEqual(len(got), 1, got)
        at, path, agent = got[0]
        self.assertEqual((path, agent), ("/latest.json", AGENT))
        # The browser started between `before` and `started` (once the
        # driver had its session); the check is due 10 s after the start and
        # runs on the next tick, which a loaded machine may hold up a while.
        self.assertGreaterEqual(at - before, 9.5)
        self.assertLess(at - started, 20)
        return at

    def setUp(self):
        self.feed.gets.clear()

    # --- the chrome

    def chrome_handles(self, driver):
        chrome, popup = chrome_and_popup(driver)
        window = browser_window()
        xdotool("windowsize", "--sync", window, 1280, 900)
        return chrome, popup, window

    def chip(self, driver, chrome):
        driver.switch_to.window(chrome)
        return driver.execute_script(CHIP)

    def popup(self, driver, chrome, popup, window):
        """Opens the chip's popup; its text and how many elements of
        markup it holds."""
        click_chrome_element(driver, chrome, window, "updateChip")
        driver.switch_to.window(popup)
        try:
            return wait_until(lambda: driver.execute_script(
                "const r = document.getElementById('root'); const t = r.innerText;"
                "return t.includes('Orvel') ? [t, r.querySelectorAll('b, img').length] : null"),
                what="the update popup")
        finally:
            driver.switch_to.window(chrome)

    def test_a_newer_release_shows_in_the_chip_and_its_popup_literally(self):
        self.feed.publish(self.feed.key.sign(release("0.1.30", NOTES)))
        with self.run_browser("--automation") as (browser, before, started):
            driver = browser.driver
            chrome, popup, window = self.chrome_handles(driver)
            self.first_get(before, started)
            chip = wait_until(lambda: self.chip(driver, chrome), timeout=10, what="the update chip")
            self.assertEqual(chip, {"text": "Có bản 0.1.30", "title": "Đã có Orvel 0.1.30", "markup": 0})

            text, markup = self.popup(driver, chrome, popup, window)
            for part in ["Đã có Orvel 0.1.30", "Nhanh hơn", "Sửa lỗi", POPUP_NOTE, "Bạn đang dùng 0.1.29",
                         "Mở trang tải về", "Để sau"]:
                self.assertIn(part, text)
            self.assertIn("cập nhật: có Orvel 0.1.30 (chưa tải)", browser.log())
            # Still the one check: the next is an hour away.
            self.assertEqual(len(self.feed.got()), 1)

            # A check asked for from the popup finds a release whose texts
            # are markup; they show as they are.
            self.feed.publish(self.feed.key.sign(release(HOSTILE_VERSION, HOSTILE_NOTES)))
            driver.switch_to.window(popup)
            driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))",
                                  {"cmd": "popupAction", "action": {"cmd": "checkUpdate"}, "keepOpen": False})
            wait_until(lambda: len(self.feed.got()) == 2, timeout=20, what="the second check")
            wait_until(lambda: not windows(classname="orvel-popup"), what="the popup closed")
            chip = wait_until(lambda: (c := self.chip(driver, chrome)) and c["text"] != "Có bản 0.1.30" and c,
                              timeout=10, what="the new announcement")
            self.assertEqual(chip, {"text": "Có bản " + HOSTILE_VERSION, "title": "Đã có Orvel " + HOSTILE_VERSION,
                                    "markup": 0})
            time.sleep(0.5)  # a press just after the popup closed is taken for the one that closed it
            text, markup = self.popup(driver, chrome, popup, window)
            self.assertIn("Đã có Orvel " + HOSTILE_VERSION, text)
            self.assertIn(HOSTILE_NOTES, text)
            self.assertEqual(markup, 0)

    def test_another_key_announces_nothing(self):
        self.feed.publish(self.stranger.sign(release("0.1.30", NOTES)))
        with self.run_browser("--automation") as (browser, before, started):
            driver = browser.driver
            chrome, _, _ = self.chrome_handles(driver)
            self.first_get(before, started)
            wait_until(lambda: "chữ ký bản cập nhật không khớp — đã bỏ qua" in browser.log(), timeout=10,
                       what="the refused signature in the log")
            # The chrome has had the status by the time the log has it; a
            # few more looks make sure no chip comes late.
            for _ in range(10):
                self.assertIsNone(self.chip(driver, chrome))
                time.sleep(0.2)

    # --- the pages of a tab

    def card(self, driver, what):
        return wait_until(lambda: (c := driver.execute_script(CARD)) and what(c) and c, timeout=45,
                          what="the update card")

    def test_the_about_page_and_the_settings_card_show_the_release_literally(self):
        self.feed.publish(self.feed.key.sign(release("0.1.30", NOTES)))
        with self.run_browser("--automation=profile:default") as (browser, before, started):
            driver = browser.driver
            driver.get("orvel://localhost/about")
            card = self.card(driver, lambda c: c["title"].startswith("Đã có"))
            self.first_get(before, started)
            self.assertEqual(card, {"title": "Đã có Orvel 0.1.30", "sub": LINUX, "buttons": ["Mở trang tải về"],
                                    "notesTitle": "Có gì mới trong Orvel 0.1.30", "notes": NOTES, "markup": 0,
                                    "explain": EXPLAIN})
            line = driver.execute_script("return document.getElementById('version').textContent")
            self.assertRegex(line, r"^Phiên bản 0\.1\.29 · WebKitGTK \d+\.\d+\.\d+ · đã chặn \d+ quảng cáo & "
                                   r"trình theo dõi$")

            # The page asks for a check; the release's texts are markup.
            self.feed.publish(self.feed.key.sign(release(HOSTILE_VERSION, HOSTILE_NOTES)))
            driver.execute_script("Orvel.send({cmd: 'checkUpdate'})")
            card = self.card(driver, lambda c: c["title"] != "Đã có Orvel 0.1.30" and c["title"].startswith("Đã có"))
            self.assertEqual(card, {"title": "Đã có Orvel " + HOSTILE_VERSION, "sub": LINUX,
                                    "buttons": ["Mở trang tải về"],
                                    "notesTitle": "Có gì mới trong Orvel " + HOSTILE_VERSION,
                                    "notes": HOSTILE_NOTES, "markup": 0, "explain": EXPLAIN})
            self.assertEqual(len(self.feed.got()), 2)

            driver.get("orvel://localhost/settings")
            card = self.card(driver, lambda c: c["title"].startswith("Đã có"))
            self.assertEqual((card["title"], card["notes"], card["markup"], card["explain"]),
                             ("Đã có Orvel " + HOSTILE_VERSION, HOSTILE_NOTES, 0, EXPLAIN))

    def test_another_key_leaves_the_card_saying_the_check_failed(self):
        self.feed.publish(self.stranger.sign(release("0.1.30", NOTES)))
        with self.run_browser("--automation=profile:default") as (browser, before, started):
            driver = browser.driver
            driver.get("orvel://localhost/about")
            card = self.card(driver, lambda c: c["title"].startswith("Chưa kiểm tra"))
            self.first_get(before, started)
            self.assertEqual(card, {"title": "Chưa kiểm tra được bản cập nhật",
                                    "sub": "chữ ký bản cập nhật không khớp — đã bỏ qua",
                                    "buttons": ["Kiểm tra cập nhật"], "notesTitle": None, "notes": "",
                                    "markup": 0, "explain": EXPLAIN})


if __name__ == "__main__":
    unittest.main()
