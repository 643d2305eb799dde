"""The settings page's sections for tabs, the new-tab page, blocking,
downloads, media and the reader: what each control sends, how the filter
lists' states are told (a failed download with its reason), and that hosts
and list names from outside show as text.

The browser is played as in the other settings tests: a stub channel keeps
what the page posts and the answers go in through `__orvelReceive`."""

import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE
from test_settings_pages import PagesCase, settings_data

CATALOGUE = [
    ("easylist", "EasyList", "ads"), ("easyprivacy", "EasyPrivacy", "privacy"),
    ("hostwatch", "Hostwatch's Ad & Tracking", "ads"), ("ublock", "uBlock filters", "ads"),
    ("ublock-privacy", "uBlock filters – Privacy", "privacy"), ("abpvn", "ABPVN (Việt Nam)", "regional"),
    ("easylist-cookie", "EasyList Cookie (banner cookie)", "cookies"),
    ("brisko-annoyance", "Brisko Annoyances", "annoyances"),
]
CACHED = {"easylist", "easyprivacy", "easylist-cookie", "brisko-annoyance"}
SOURCES = [("vnexpress", "VnExpress"), ("tuoitre", "Tuổi Trẻ"), ("thanhnien", "Thanh Niên"), ("dantri", "Dân trí"),
           ("vietnamnet", "VietnamNet")]

# Every setting with a control of its own, and its stored value.
STORED = {
    "startup": "restore", "homepage": "orvel://newtab", "showHomeButton": True, "smoothScroll": True,
    "tabLayout": "horizontal", "compact": False, "urlDisplay": "short", "tabTint": True, "ambientChrome": True,
    "profileSpaces": True, "groupByProfile": True, "tabPreviews": True, "linkPreviews": True, "peekShiftClick": True,
    "splitView": True, "smallWindowLinks": True, "preload": "standard", "sleepingTabs": True,
    "sleepAfterMinutes": 30, "newtabShortcuts": True, "newtabNews": True,
    "newsSources": ["vnexpress", "tuoitre"], "adblock": True, "cosmeticFiltering": True,
    "blockCookieBanners": False, "blockThirdPartyCookies": True, "httpsOnly": False,
    "filterLists": ["easylist", "easyprivacy", "hostwatch", "easylist-cookie", "custom-id"],
    "shieldExceptions": ["127.0.0.1", HOSTILE[0]], "popupAllow": ["popups.example"], "downloadDir": "",
    "askDownload": False, "mediaDownload": True, "youtubeBackground": True, "youtubeSkipAds": True,
    "youtubeHideShorts": False, "youtubeHideEndCards": False, "youtubeTheater": False, "youtubeQuality": "auto",
    "readerTheme": "auto", "readerFont": "serif", "readerSize": 20, "lastFilterUpdate": 1714550400000,
}


def data(**settings):
    message = settings_data({**STORED, **settings})
    message["lists"] = [{"id": i, "name": n, "kind": k, "url": f"https://lists.example/{i}.txt", "cached": i in CACHED}
                        for i, n, k in CATALOGUE]
    message["filters"] = {"status": "2 danh sách hoạt động · 2 lỗi tải", "rules": 51234,
                          "lists": ["easylist", "easyprivacy"], "busy": False,
                          # As the browser sends it: the reason by list id. The
                          # two lists switched off tell no failure.
                          "failed": {"hostwatch": "không kết nối được máy chủ", "easyprivacy": HOSTILE[1],
                                     "ublock": "máy chủ trả lời lỗi HTTP 503",
                                     "brisko-annoyance": "máy chủ trả lời lỗi HTTP 503"}}
    message["sources"] = [{"id": i, "name": n, "on": i in STORED["newsSources"]} for i, n in SOURCES]
    message["defaultDownloadDir"] = "/home/u/Downloads"
    return message


class Sections(PagesCase):
    def open_at(self, section, **settings):
        self.open("settings#" + section)
        self.receive(data(**settings))
        self.sent()

    def control(self, key):
        return self.find(f"section:not([hidden]) [data-key='{key}']")

    def test_each_control_sends_its_setting(self):
        # (section, key, what to do, value sent)
        cases = [
            ("general", "startup", "Mở thẻ mới", "newtab"),
            ("general", "showHomeButton", None, False),
            ("general", "smoothScroll", None, False),
            ("tabs", "tabLayout", "Dọc", "vertical"),
            ("tabs", "compact", None, True),
            ("tabs", "urlDisplay", "Toàn bộ địa chỉ", "full"),
            ("tabs", "tabTint", None, False),
            ("tabs", "ambientChrome", None, False),
            ("tabs", "profileSpaces", None, False),
            ("tabs", "groupByProfile", None, False),
            ("tabs", "tabPreviews", None, False),
            ("tabs", "linkPreviews", None, False),
            ("tabs", "peekShiftClick", None, False),
            ("tabs", "splitView", None, False),
            ("tabs", "smallWindowLinks", None, False),
            ("tabs", "preload", "Đầy đủ", "full"),
            ("tabs", "sleepingTabs", None, False),
            ("tabs", "sleepAfterMinutes", "2 giờ", 120),
            ("newtab", "newtabShortcuts", None, False),
            ("newtab", "newtabNews", None, False),
            ("adblock", "adblock", None, False),
            ("adblock", "cosmeticFiltering", None, False),
            ("adblock", "blockCookieBanners", None, True),
            ("adblock", "blockThirdPartyCookies", None, False),
            ("adblock", "httpsOnly", None, True),
            ("downloads", "askDownload", None, True),
            ("downloads", "mediaDownload", None, False),
            ("media", "youtubeBackground", None, False),
            ("media", "youtubeSkipAds", None, False),
            ("media", "youtubeHideShorts", None, True),
            ("media", "youtubeHideEndCards", None, True),
            ("media", "youtubeTheater", None, True),
            ("media", "youtubeQuality", "1080p", "1080"),
            ("reader", "readerTheme", "Giấy cũ", "sepia"),
            ("reader", "readerFont", "Không chân", "sans"),
            ("reader", "readerSize", "24 px", 24),
        ]
        opened = None
        for section, key, choice, value in cases:
            with self.subTest(key=key):
                if section != opened:
                    self.open_at(section)
                    opened = section
                control = self.control(key)
                if control.tag_name == "select":
                    control.find_element(By.XPATH, "following-sibling::button").click()
                    self.driver.find_element(
                        By.XPATH, f"//div[contains(@class,'dd-opt') and text()='{choice}']").click()
                elif choice:
                    self.button(choice, f"[data-key='{key}']").click()
                else:
                    self.assertEqual(control.get_attribute("aria-checked"), str(not value).lower())
                    control.click()
                    self.assertEqual(control.get_attribute("aria-checked"), str(value).lower())
                self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": key, "value": value}])

    def test_stored_values_are_drawn(self):
        self.open_at("tabs", tabLayout="unified", compact=True, preload="off", sleepAfterMinutes=45)
        self.assertEqual(self.texts("[data-key='tabLayout'] button.on"), ["Một hàng"])
        self.assertEqual(self.texts("[data-key='preload'] button.on"), ["Tắt"])
        self.assertEqual(self.control("compact").get_attribute("aria-checked"), "true")
        # A value set elsewhere that the list lacks stays shown.
        self.assertEqual(self.find("[data-key='sleepAfterMinutes'] + .dd-btn").text, "45")

    def test_home_address_is_taken_when_left(self):
        self.open_at("general")
        box = self.find("#homepage")
        self.assertEqual(box.get_attribute("value"), "orvel://newtab")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys("  https://home.example/  ", Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "homepage", "value": "https://home.example/"}])
        # An emptied box puts the stored address back and sends nothing.
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE)
        self.find("section:not([hidden]) h2").click()
        self.assertEqual(box.get_attribute("value"), "orvel://newtab")
        self.assertEqual(self.sent(), [])

    def test_news_sources_keep_the_table_order(self):
        self.open_at("newtab")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#news-sources label'))"
                                 ".map(l => [l.textContent.trim(), l.querySelector('input').checked])"),
                         [[n, i in STORED["newsSources"]] for i, n in SOURCES])
        self.find("#news-sources label[data-id='dantri'] input").click()
        self.find("#news-sources label[data-id='vnexpress'] input").click()
        self.assertEqual(self.sent(), [
            {"cmd": "setSetting", "key": "newsSources", "value": ["vnexpress", "tuoitre", "dantri"]},
            {"cmd": "setSetting", "key": "newsSources", "value": ["tuoitre"]},
        ])

    def list_rows(self):
        return self.js("return Array.from(document.querySelectorAll('#filter-lists .filter-list')).map(r => ["
                       "r.dataset.id, r.querySelector('.name').textContent, r.querySelector('.state').textContent,"
                       "r.querySelector('.toggle').getAttribute('aria-checked')])")

    def test_filter_lists_tell_their_state_and_failure(self):
        self.open_at("adblock")
        self.assertEqual(self.text("#filter-status"), "2 danh sách hoạt động · 2 lỗi tải")
        self.assertIn("51.234 quy tắc", self.text("#filter-rules"))
        rows = {r[0]: r for r in self.list_rows()}
        self.assertEqual([r[0] for r in self.list_rows()], [c[0] for c in CATALOGUE])
        self.assertEqual(rows["hostwatch"][2], "Tải thất bại: không kết nối được máy chủ")
        # The reason comes from outside and is shown as text.
        self.assertEqual(rows["easyprivacy"][2], "Tải thất bại: " + HOSTILE[1] + " · vẫn dùng bản đã tải")
        self.assertTrue(rows["easylist"][2].startswith("Đang hoạt động · cập nhật "))
        self.assertEqual(rows["ublock"][2], "Chưa tải — bật để tải về")
        self.assertEqual(rows["brisko-annoyance"][2], "Đã tải, đang tắt")
        self.assertTrue(rows["easylist-cookie"][2].startswith("Đã tải · không dùng khi “Ẩn thông báo cookie” tắt"))
        self.assertEqual([r[0] for r in self.list_rows() if r[3] == "true"],
                         ["easylist", "easyprivacy", "hostwatch", "easylist-cookie"])
        self.assertEqual(self.js("return document.querySelectorAll('main b, main img:not(.side-icon)').length"), 0)

        # A switch keeps the catalogue's order and the ids it lacks.
        self.find("#filter-lists [data-id='ublock'] .toggle").click()
        self.find("#filter-lists [data-id='easylist'] .toggle").click()
        self.assertEqual(self.sent(), [
            {"cmd": "setSetting", "key": "filterLists",
             "value": ["easylist", "easyprivacy", "hostwatch", "ublock", "easylist-cookie", "custom-id"]},
            {"cmd": "setSetting", "key": "filterLists",
             "value": ["easyprivacy", "hostwatch", "easylist-cookie", "custom-id"]},
        ])

        # "Cập nhật ngay" asks once and waits for the engine's report.
        self.button("Cập nhật ngay").click()
        self.assertEqual(self.sent(), [{"cmd": "updateFilters"}])
        self.assertTrue(self.find("#filter-update").get_attribute("disabled"))
        self.receive({"type": "filters", "status": "Đang tải 5 danh sách lọc…", "rules": 51234,
                      "lists": ["easylist"], "busy": True})
        self.assertEqual(self.text("#filter-status"), "Đang tải 5 danh sách lọc…")
        # The failure is the last run's: a run under way tells its own.
        self.assertEqual({r[0]: r for r in self.list_rows()}["hostwatch"][2], "Đang tải…")
        self.receive({"type": "filters", "status": "3 danh sách đang hoạt động", "rules": 60000,
                      "lists": ["easylist", "easyprivacy", "hostwatch"], "busy": False})
        self.assertIsNone(self.find("#filter-update").get_attribute("disabled"))
        self.assertTrue({r[0]: r for r in self.list_rows()}["hostwatch"][2].startswith("Đang hoạt động"))
        # A report that counts failures but names none: an enabled list
        # still without its file is one of them.
        self.receive({"type": "filters", "status": "2 danh sách hoạt động · 1 lỗi tải", "rules": 51234,
                      "lists": ["easylist", "easyprivacy"], "busy": False})
        rows = {r[0]: r for r in self.list_rows()}
        self.assertEqual(rows["hostwatch"][2], "Tải thất bại ở lần cập nhật gần nhất")
        self.assertEqual(rows["ublock"][2], "Chưa tải — bật để tải về")

    def test_excepted_and_allowed_hosts_are_removed_one_by_one(self):
        self.open_at("adblock")
        self.assertEqual(self.texts("#shield-exceptions .host"), ["127.0.0.1", HOSTILE[0]])
        self.assertEqual(self.texts("#popup-allow .host"), ["popups.example"])
        self.find("#shield-exceptions .host-row[data-host='127.0.0.1'] .remove").click()
        self.find("#popup-allow .remove").click()
        self.assertEqual(self.sent(), [
            {"cmd": "setSetting", "key": "shieldExceptions", "value": [HOSTILE[0]]},
            {"cmd": "setSetting", "key": "popupAllow", "value": []},
        ])
        self.receive({"type": "settings", "settings": {**STORED, "shieldExceptions": [], "popupAllow": []},
                      "profiles": []})
        self.assertEqual(self.texts("#shield-exceptions .muted"), ["Chặn quảng cáo đang bật trên mọi trang."])
        self.assertIsNone(self.js("return window.__pwned"))

    def test_download_folder_is_picked_reset_and_opened(self):
        self.open_at("downloads")
        self.assertEqual(self.text("#download-dir"), "/home/u/Downloads (mặc định)")
        self.assertTrue(self.find("#download-reset").get_attribute("disabled"))
        self.receive({"type": "settings", "settings": {**STORED, "downloadDir": "/data/tải về"}, "profiles": []})
        self.assertEqual(self.text("#download-dir"), "/data/tải về")
        for label in ["Chọn thư mục…", "Mặc định", "Mở thư mục"]:
            self.button(label).click()
        self.assertEqual(self.sent(), [{"cmd": "pickDownloadDir"}, {"cmd": "pickDownloadDir", "reset": True},
                                       {"cmd": "downloadsMenu", "action": "folder"}])


if __name__ == "__main__":
    unittest.main()
