"""The settings and recovery pages: what they send, from the moment they are
ready, which answers they take, how they draw the settings, profiles, side
apps, import sources and recovery data, and that names, addresses, paths
and reports from outside show as text.

A bare view of each page whose message channel is a stub that keeps what
the page posts; the browser's answers are played by calling the page's
entry point `__orvelReceive`. The page is written anew into its own
document after the stub is in place, so that even the first messages it
sends (`pageReady`) are kept."""

import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, BareViewCase, wait_until

# The stub cannot be replaced: the document-start script that gives every
# view its channel runs again when the document is written anew.
REOPEN = """
const done = arguments[arguments.length - 1];
window.__sent = [];
Object.defineProperty(window, 'ipc', {
  value: {postMessage: (m) => window.__sent.push(JSON.parse(m))}, writable: false, configurable: true});
fetch(location.pathname).then((r) => r.text()).then((html) => {
  document.open();
  document.write(html);
  document.close();
  done('');
}).catch((e) => done(String(e)));
"""

PALETTE = ["#5291DE", "#4DA6A1", "#5BAA6F", "#D47A4F", "#D8746D", "#E3A008", "#E8668F", "#5B6675"]
ENGINES = [["google", "Google"], ["bing", "Bing"], ["duckduckgo", "DuckDuckGo"], ["brave", "Brave Search"],
           ["startpage", "Startpage"], ["coccoc", "Cốc Cốc"]]
ACCENTS = [["Orvel xanh", "#3A7BD5"], ["Ngọc", "#2C8F8A"], ["Lá orvel", "#3B9154"], ["Cam đất", "#C8673A"],
           ["San hô", "#C95F59"], ["Hổ phách", "#C98A06"], ["Than chì", "#5B6675"]]


def profile(id, name, color="#5291DE"):
    return {"id": id, "name": name, "color": color, "created": 0}


PROFILES = [profile("default", "Cá nhân"), profile("p1", "Công việc", "#5BAA6F")]

SIDE_PRESETS = [
    {"id": "messenger", "name": "Messenger", "url": "https://www.messenger.com/", "kind": "chat"},
    {"id": "zalo", "name": "Zalo", "url": "https://chat.zalo.me/", "kind": "chat"},
    {"id": "spotify", "name": "Spotify", "url": "https://open.spotify.com/", "kind": "music"},
    {"id": "facebook", "name": "Facebook", "url": "https://www.facebook.com/", "kind": "social"},
    {"id": "gmail", "name": "Gmail", "url": "https://mail.google.com/", "kind": "work"},
    {"id": "calendar", "name": "Lịch Google", "url": "https://calendar.google.com/", "kind": "work"},
]
SIDE_APPS = [
    {"id": "zalo", "name": "Zalo", "url": "https://chat.zalo.me/"},
    {"id": "chat-example-com", "name": "<img src=x onerror=alert(1)>", "url": "https://chat.example.com/"},
    {"id": "spotify", "name": "Spotify", "url": "https://open.spotify.com/"},
]

# Motion off: an element still fading in counts as hidden to the driver.
SETTINGS = {"searchEngine": "bing", "theme": "dark", "accent": "#2C8F8A", "motion": False, "devTools": False,
            "autoSync": False, "syncSource": None, "sideApps": SIDE_APPS, "sidePanelWidth": 460,
            "sideAutoload": False, "showSideButton": True}


def settings_data(settings=None, profiles=None, current="default"):
    return {
        "type": "settingsData",
        "settings": {**SETTINGS, **(settings or {})},
        "profiles": PROFILES if profiles is None else profiles,
        "profileColors": PALETTE,
        "engines": [{"id": i, "name": n} for i, n in ENGINES],
        "accents": [{"name": n, "color": c} for n, c in ACCENTS],
        "currentProfile": current,
        "version": "0.1.29",
        "sidePresets": SIDE_PRESETS,
        "sideWidths": [380, 460, 560],
    }


def import_profile(name, path, bookmarks=True, history=True):
    return {"name": name, "path": path, "hasBookmarks": bookmarks, "hasHistory": history}


BROWSERS = [
    {"id": "chrome", "name": "Google Chrome", "engine": "chromium", "profiles": [
        import_profile("Cá nhân", "/home/u/.config/google-chrome/Default"),
        import_profile("Công ty", "/home/u/.config/google-chrome/Profile 1", bookmarks=False),
    ]},
    {"id": "firefox", "name": "Mozilla Firefox", "engine": "firefox", "profiles": [
        import_profile("default-release", "/home/u/.mozilla/firefox/x.default-release"),
    ]},
]

RECOVERY = {"type": "recovery", "version": "0.1.29", "crashed": True, "safeMode": False,
            "disabled": ["thumbnails", "pageFrames"], "report": "===== 2024-05-01\nluồng main: hỏng\n  #0 f()",
            "restorable": 3, "features": {}, "logDir": "/home/u/.local/share/orvel/Logs"}


class PagesCase(BareViewCase):
    def open(self, path, prelude=""):
        """Opens orvel://localhost/`path` with the stub channel from its
        first script on; `prelude`, a script, runs before the page is
        written anew."""
        self.driver.get("orvel://localhost/" + path)
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.Orvel"),
                   what=f"the {path} page")
        self.assertEqual(self.driver.execute_async_script(prelude + REOPEN), "")
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.Orvel"),
                   what=f"the {path} page written anew")
        self.js("document.documentElement.classList.add('no-motion')")

    def receive(self, message):
        self.js("window.__orvelReceive(arguments[0])", message)

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def text(self, selector):
        return self.js("const e = document.querySelector(arguments[0]); return e ? e.textContent : null", selector)

    def texts(self, selector):
        return self.js("return Array.from(document.querySelectorAll(arguments[0]))"
                       ".filter(e => e.getClientRects().length).map(e => e.textContent)", selector)

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def button(self, label, scope="body"):
        """The visible button of `scope` that reads `label`."""
        for b in self.driver.find_elements(By.CSS_SELECTOR, scope + " button"):
            if b.is_displayed() and b.text.strip() == label:
                return b
        raise AssertionError(f"no button {label!r} in {scope}")

    def toasts(self):
        return self.texts(".toast")

    def assert_no_markup(self):
        # The side apps' own icons are the only pictures the page makes.
        self.assertEqual(self.js("return document.querySelectorAll('main img:not(.side-icon), main b, .modal b')"
                                 ".length"), 0)
        self.assertIsNone(self.js("return window.__pwned"))


SECTION_NAMES = {"general": "Chung", "tabs": "Tab và cửa sổ", "newtab": "Trang thẻ mới",
                 "adblock": "Chặn quảng cáo", "privacy": "Quyền riêng tư", "downloads": "Tải xuống",
                 "media": "Đa phương tiện", "reader": "Chế độ đọc", "profiles": "Hồ sơ", "sidebar": "Thanh bên",
                 "limits": "Giới hạn thời gian", "import": "Nhập dữ liệu"}


class SettingsPage(PagesCase):
    def shown_section(self):
        return self.js("return Array.from(document.querySelectorAll('main > section'))"
                       ".filter(s => !s.hidden).map(s => s.dataset.section)")

    def test_ready_names_the_page_and_the_fragment_picks_the_section(self):
        # (address, page reported, section shown, commands after pageReady)
        cases = [
            ("settings", "settings", "general", []),
            ("settings#profiles", "settings", "profiles", []),
            ("settings#privacy", "settings", "privacy", []),
            ("settings#import", "settings", "import", [{"cmd": "importScan"}]),
            ("settings#sidebar", "settings", "sidebar", []),
            ("settings#limits", "settings", "limits", []),
            ("settings#tabs", "settings", "tabs", []),
            ("settings#newtab", "settings", "newtab", []),
            ("settings#adblock", "settings", "adblock", []),
            ("settings#downloads", "settings", "downloads", []),
            ("settings#media", "settings", "media", []),
            ("settings#reader", "settings", "reader", []),
            ("settings#%3Cb%3E", "settings", "general", []),
            ("settings#%E0%A4%A", "settings", "general", []),
            ("privacy", "privacy", "privacy", []),
            ("privacy#profiles", "privacy", "profiles", []),
        ]
        for address, page, section, more in cases:
            with self.subTest(address=address):
                self.open(address)
                self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": page}] + more)
                self.assertEqual(self.shown_section(), [section])
                self.assertEqual(self.texts("nav a.on"), [SECTION_NAMES[section]])

        self.open("settings#general")
        self.sent()
        for label, section in [("Hồ sơ", "profiles"), ("Quyền riêng tư", "privacy"), ("Chung", "general")]:
            self.driver.find_element(By.LINK_TEXT, label).click()
            wait_until(lambda: self.shown_section() == [section], what=f"the {section} section")
        # Choosing a section asks nothing of the browser.
        self.assertEqual(self.sent(), [])

    def test_general_draws_the_lists_and_sends_each_choice(self):
        self.open("settings")
        self.receive(settings_data())
        self.sent()
        self.assertEqual(self.find("#engine + .dd-btn").text, "Bing")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#engine option'))"
                                 ".map(o => [o.value, o.textContent])"), ENGINES)
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#accents .swatch'))"
                                 ".map(s => [s.title, s.classList.contains('on')])"),
                         [[n, n == "Ngọc"] for n, _ in ACCENTS])
        self.assertEqual(self.texts("#theme button.on"), ["Tối"])
        self.assertEqual(self.find("#motion").get_attribute("aria-checked"), "false")
        self.assertEqual(self.js("return getComputedStyle(document.documentElement).getPropertyValue('--accent')")
                         .strip().lower(), "#2c8f8a")

        self.find("#engine + .dd-btn").click()
        self.driver.find_element(By.XPATH, "//div[contains(@class,'dd-opt') and text()='Cốc Cốc']").click()
        self.button("Sáng", "#theme").click()
        self.find("#accents .swatch[title='Than chì']").click()
        self.find("#motion").click()
        self.assertEqual(self.sent(), [
            {"cmd": "setSetting", "key": "searchEngine", "value": "coccoc"},
            {"cmd": "setSetting", "key": "theme", "value": "light"},
            {"cmd": "setSetting", "key": "accent", "value": "#5B6675"},
            {"cmd": "setSetting", "key": "motion", "value": True},
        ])

        # The stored settings have the last word, whatever was clicked.
        self.receive({"type": "settings", "settings": {**SETTINGS, "searchEngine": "google", "theme": "system",
                                                       "accent": "#C98A06", "motion": False},
                      "profiles": PROFILES})
        self.assertEqual(self.find("#engine + .dd-btn").text, "Google")
        self.assertEqual(self.texts("#theme button.on"), ["Theo hệ thống"])
        self.assertEqual(self.js("return document.querySelector('#accents .swatch.on').title"), "Hổ phách")
        self.assertEqual(self.find("#motion").get_attribute("aria-checked"), "false")
        self.assertTrue(self.js("return document.documentElement.classList.contains('no-motion')"))

    # --- profiles

    def profile_rows(self):
        return self.js("return Array.from(document.querySelectorAll('#profiles .profile')).map(r => ["
                       "r.dataset.id, r.querySelector('.name').value, (r.querySelector('.badge') || {}).textContent,"
                       "(r.querySelector('.swatch.on') || {}).title, r.querySelector('.remove').disabled])")

    def rename(self, id, keys):
        box = self.find(f"#profiles .profile[data-id='{id}'] .name")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(*keys)
        return box

    def test_profiles_are_listed_created_renamed_and_recoloured(self):
        self.open("settings#profiles")
        self.receive(settings_data(current="p1"))
        self.sent()
        self.assertEqual(self.profile_rows(), [
            ["default", "Cá nhân", None, "Màu #5291DE", False],
            ["p1", "Công việc", "Hồ sơ này", "Màu #5BAA6F", False],
        ])

        # (name typed, colour chosen, command)
        name = self.find("#create-name")
        create = self.find("#create-btn")
        for typed, colour, command in [
            ("   ", None, None),
            ("  Gia đình ", "#E8668F", {"cmd": "createProfile", "name": "Gia đình", "color": "#E8668F"}),
            # The chosen colour served one profile; the next starts from the palette's next.
            ("Học tập", None, {"cmd": "createProfile", "name": "Học tập", "color": PALETTE[2]}),
        ]:
            with self.subTest(typed=typed):
                if colour:
                    self.find(f"#create-colors .swatch[title='Màu {colour}']").click()
                    self.assertEqual(self.js("return document.querySelector('#create-colors .swatch.on').title"),
                                     "Màu " + colour)
                name.clear()
                name.send_keys(typed)
                create.click()
                self.assertEqual(self.sent(), [command] if command else [])
                self.assertEqual(name.get_attribute("value"), "" if command else typed)
        # Enter in the name box creates too.
        name.send_keys("Du lịch", Keys.ENTER)
        self.assertEqual([m["name"] for m in self.sent()], ["Du lịch"])

        # (keys typed into the name, command, name shown after)
        for keys, command, shown in [
            (["Việc nhà", Keys.ENTER], {"cmd": "updateProfile", "id": "p1", "name": "Việc nhà"}, "Việc nhà"),
            (["  ", Keys.ENTER], None, "Việc nhà"),
            ([" Việc nhà ", Keys.TAB], None, "Việc nhà"),
            (["Khác", Keys.ESCAPE], None, "Việc nhà"),
        ]:
            with self.subTest(keys=keys):
                self.rename("p1", keys)
                self.assertEqual(self.sent(), [command] if command else [])
                self.assertEqual(self.profile_rows()[1][1], shown)

        self.find("#profiles .profile[data-id='default'] .swatch[title='Màu #D8746D']").click()
        self.find("#profiles .profile[data-id='default'] .swatch[title='Màu #D8746D']").click()
        self.assertEqual(self.sent(), [{"cmd": "updateProfile", "id": "default", "color": "#D8746D"}])
        self.assertEqual(self.profile_rows()[0][3], "Màu #D8746D")

        # A name being typed survives the settings that another page's change pushes.
        self.rename("default", ["Nửa chừng"])
        self.receive({"type": "settings", "settings": SETTINGS, "profiles": PROFILES})
        self.assertEqual(self.profile_rows()[0][1], "Nửa chừng")
        self.find("#profiles .profile[data-id='default'] .name").send_keys(Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "updateProfile", "id": "default", "name": "Nửa chừng"}])

    def test_a_profile_is_deleted_only_after_the_confirmation(self):
        self.open("settings#profiles")
        self.receive(settings_data())
        self.sent()
        question = ("Xoá hồ sơ “Công việc”? Tất cả tab, cookie, lịch sử và dấu trang của hồ sơ này sẽ bị xoá.")
        remove = self.find("#profiles .profile[data-id='p1'] .remove")

        def ask():
            remove.click()
            self.assertEqual(self.text(".modal p"), question)
            self.assertEqual(self.sent(), [])

        # (how the question is left unanswered)
        cancels = [
            lambda: self.button("Huỷ", ".modal").click(),
            lambda: self.driver.switch_to.active_element.send_keys(Keys.ESCAPE),
            lambda: ActionChains(self.driver).move_to_element_with_offset(
                self.find(".modal-back"), -600, -380).click().perform(),
        ]
        for i, cancel in enumerate(cancels):
            with self.subTest(cancel=i):
                ask()
                cancel()
                self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".modal-back"), [])
                self.assertEqual(self.sent(), [])
        ask()
        self.button("Xoá hồ sơ", ".modal").click()
        self.assertEqual(self.sent(), [{"cmd": "deleteProfile", "id": "p1"}])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".modal-back"), [])

        # The last profile cannot be deleted.
        self.receive({"type": "settings", "settings": SETTINGS, "profiles": PROFILES[:1]})
        self.assertEqual([r[4] for r in self.profile_rows()], [True])

    # --- side panel

    def side_rows(self):
        return self.js("return Array.from(document.querySelectorAll('#side-apps .side-app')).map(r => ["
                       "r.dataset.id, r.querySelector('.name').textContent, r.querySelector('.host').textContent,"
                       "r.querySelector('.up').disabled, r.querySelector('.down').disabled])")

    def preset_groups(self):
        return self.js("return Array.from(document.querySelectorAll('#side-presets .kind')).map(k => ["
                       "k.textContent, Array.from(k.nextElementSibling.querySelectorAll('.preset')).map(b => "
                       "[b.dataset.id, b.querySelector('.pname').textContent, b.disabled])])")

    def test_side_apps_are_listed_with_the_presets_and_each_change_is_sent(self):
        self.open("settings#sidebar")
        self.receive(settings_data())
        self.sent()
        self.assertEqual(self.side_rows(), [
            ["zalo", "Zalo", "chat.zalo.me", True, False],
            ["chat-example-com", "<img src=x onerror=alert(1)>", "chat.example.com", False, False],
            ["spotify", "Spotify", "open.spotify.com", False, True],
        ])
        self.assertEqual(self.preset_groups(), [
            ["Trò chuyện", [["messenger", "Messenger", False], ["zalo", "Zalo", True]]],
            ["Âm nhạc", [["spotify", "Spotify", True]]],
            ["Mạng xã hội", [["facebook", "Facebook", False]]],
            ["Công việc", [["gmail", "Gmail", False], ["calendar", "Lịch Google", False]]],
        ])
        # The browser keeps no icon of these sites: each shows its name's
        # letter, as the side panel's bar does, not its address's.
        wait_until(lambda: self.js("return document.querySelectorAll('main img').length === 0"),
                   what="the letter tiles")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#side-apps .side-icon'))"
                                 ".map(t => t.textContent)"), ["Z", "<", "S"])
        self.assert_no_markup()
        self.assertEqual(self.texts("#side-widths button.on"), ["460 px"])
        self.assertEqual(self.find("#side-autoload").get_attribute("aria-checked"), "false")
        self.assertEqual(self.find("#side-button").get_attribute("aria-checked"), "true")

        row = "#side-apps .side-app[data-id='chat-example-com'] "
        for part in [".up", ".down", ".open", ".remove"]:
            self.find(row + part).click()
        self.find("#side-presets .preset[data-id='messenger']").click()
        # A pinned preset takes no click.
        self.js("document.querySelector(\"#side-presets .preset[data-id='zalo']\").click()")
        self.button("560 px", "#side-widths").click()
        self.find("#side-autoload").click()
        self.find("#side-button").click()
        self.assertEqual(self.sent(), [
            {"cmd": "sideAppMove", "id": "chat-example-com", "delta": -1},
            {"cmd": "sideAppMove", "id": "chat-example-com", "delta": 1},
            {"cmd": "sidePanel", "action": "open", "app": "chat-example-com"},
            {"cmd": "sideAppRemove", "id": "chat-example-com"},
            {"cmd": "sideAppAdd", "preset": "messenger"},
            {"cmd": "setSetting", "key": "sidePanelWidth", "value": 560},
            {"cmd": "setSetting", "key": "sideAutoload", "value": True},
            {"cmd": "setSetting", "key": "showSideButton", "value": False},
        ])

        # A custom app: nothing without an address; a refusal leaves what was
        # typed; the app arriving in the settings empties the form.
        name, url = self.find("#side-name"), self.find("#side-url")
        name.send_keys("  Việc  ")
        self.button("Ghim", "#side-custom").click()
        self.assertEqual(self.sent(), [])
        url.send_keys(" work.example.com ", Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "sideAppAdd", "name": "Việc", "url": "work.example.com"}])
        self.receive({"type": "toast", "text": "Địa chỉ này đã có trên thanh bên."})
        self.assertEqual(self.toasts(), ["Địa chỉ này đã có trên thanh bên."])
        typed = [name.get_attribute("value"), url.get_attribute("value")]
        self.assertEqual(typed, ["  Việc  ", " work.example.com "])
        url.send_keys(Keys.ENTER)
        self.assertEqual(len(self.sent()), 1)
        apps = SIDE_APPS + [{"id": "work-example-com", "name": "Việc", "url": "https://work.example.com/"}]
        self.receive({"type": "settings", "settings": {**SETTINGS, "sideApps": apps, "sidePanelWidth": 560,
                                                       "sideAutoload": True, "showSideButton": False},
                      "profiles": PROFILES})
        self.assertEqual([name.get_attribute("value"), url.get_attribute("value")], ["", ""])
        self.assertEqual([r[0] for r in self.side_rows()], [a["id"] for a in apps])
        self.assertEqual(self.texts("#side-widths button.on"), ["560 px"])
        self.assertEqual(self.find("#side-autoload").get_attribute("aria-checked"), "true")
        self.assertEqual(self.find("#side-button").get_attribute("aria-checked"), "false")

        self.receive({"type": "settings", "settings": {**SETTINGS, "sideApps": []}, "profiles": PROFILES})
        self.assertEqual(self.text("#side-apps"), "Chưa ghim ứng dụng nào.")
        self.assertEqual([g[1] for g in self.preset_groups()][0], [["messenger", "Messenger", False],
                                                                  ["zalo", "Zalo", False]])

    def test_side_apps_from_outside_show_as_text(self):
        self.open("settings#sidebar")
        apps = [{"id": h, "name": h, "url": f"https://{i}.example.com/{h}"} for i, h in enumerate(HOSTILE)]
        presets = [{"id": "p" + h, "name": h, "url": h, "kind": "chat"} for h in HOSTILE]
        self.receive({**settings_data({"sideApps": apps}), "sidePresets": presets})
        self.assertEqual([r[:2] for r in self.side_rows()], [[h, h] for h in HOSTILE])
        self.assertEqual(self.preset_groups(), [["Trò chuyện", [["p" + h, h, False] for h in HOSTILE]]])
        wait_until(lambda: self.js("return document.querySelectorAll('main img').length === 0"),
                   what="the letter tiles")
        self.assert_no_markup()
        self.sent()
        self.js("document.querySelectorAll('#side-apps .remove')[1].click();"
                "document.querySelectorAll('#side-presets .preset')[2].click()")
        self.assertEqual(self.sent(), [{"cmd": "sideAppRemove", "id": HOSTILE[1]},
                                       {"cmd": "sideAppAdd", "preset": "p" + HOSTILE[2]}])

    # --- import

    def source_rows(self):
        return self.js("return Array.from(document.querySelectorAll('#sources .source')).map(r => ["
                       "r.querySelector('.pname').textContent, r.querySelector('.path').textContent,"
                       "r.querySelector('.kinds').textContent])")

    def choose_source(self, path):
        for row in self.driver.find_elements(By.CSS_SELECTOR, "#sources .source"):
            if row.find_element(By.CSS_SELECTOR, ".path").get_attribute("textContent") == path:
                row.click()
                return
        raise AssertionError(f"no source {path}")

    def test_import_scans_chooses_runs_and_waits_for_the_summary(self):
        self.open("settings#import")
        self.receive(settings_data())
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "settings"}, {"cmd": "importScan"},
                                       {"cmd": "usageRequest"}])
        run = self.find("#import-run")
        self.assertFalse(run.is_displayed())

        self.receive({"type": "importSources", "browsers": []})
        self.assertEqual(self.text("#sources"), "Không tìm thấy trình duyệt nào khác trên máy này.")
        self.button("Quét").click()
        self.assertEqual(self.sent(), [{"cmd": "importScan"}])
        self.receive({"type": "importSources", "browsers": BROWSERS})
        self.assertEqual(self.texts("#sources .source-browser"), ["GOOGLE CHROME", "MOZILLA FIREFOX"])
        self.assertEqual(self.source_rows(), [
            ["Cá nhân", "/home/u/.config/google-chrome/Default", "Dấu trang · Lịch sử"],
            ["Công ty", "/home/u/.config/google-chrome/Profile 1", "Lịch sử"],
            ["default-release", "/home/u/.mozilla/firefox/x.default-release", "Dấu trang · Lịch sử"],
        ])
        self.assertTrue(run.is_displayed())
        self.assertFalse(run.is_enabled())

        self.choose_source("/home/u/.config/google-chrome/Profile 1")
        self.assertFalse(self.find("#import-bookmarks").is_enabled())
        self.assertTrue(run.is_enabled())
        self.find("#import-history").click()  # nothing left to import
        self.assertFalse(run.is_enabled())
        self.find("#import-history").click()
        run.click()
        self.assertEqual(self.sent(), [{"cmd": "importRun", "browser": "chrome",
                                        "path": "/home/u/.config/google-chrome/Profile 1", "bookmarks": False,
                                        "history": True, "profile": "default", "remember": False}])
        # One run at a time: the button waits for the summary, also across a new scan.
        self.assertFalse(run.is_enabled())
        self.assertEqual(self.text("#import-status"), "Đang nhập…")
        self.receive({"type": "importSources", "browsers": BROWSERS})
        self.assertFalse(run.is_enabled())
        self.receive({"type": "importDone", "result": {"bookmarks": 0, "history": 1200, "errors": ["Lịch sử: hỏng"]}})
        self.assertTrue(run.is_enabled())
        self.assertEqual(self.text("#import-status"), "")
        self.assertEqual(self.texts("#import-summary div, #import-summary li"),
                         ["Đã nhập 0 dấu trang và 1.200 mục lịch sử.", "Lịch sử: hỏng"])
        # Bookmarks already in the profile are counted apart from those added.
        for bookmarks, present, history, summary in [
                (0, 3, 1, "Đã nhập 0 dấu trang và 1 mục lịch sử (3 dấu trang đã có sẵn)."),
                (2, 1500, 0, "Đã nhập 2 dấu trang và 0 mục lịch sử (1.500 dấu trang đã có sẵn)."),
                (4, 0, 0, "Đã nhập 4 dấu trang và 0 mục lịch sử."),
                (0, "x", 0, "Đã nhập 0 dấu trang và 0 mục lịch sử.")]:
            self.receive({"type": "importDone", "result": {"bookmarks": bookmarks, "bookmarksPresent": present,
                                                           "history": history, "errors": []}})
            self.assertEqual(self.texts("#import-summary div, #import-summary li"), [summary])

        self.choose_source("/home/u/.mozilla/firefox/x.default-release")
        self.find("#import-target + .dd-btn").click()
        self.driver.find_element(By.XPATH, "//div[contains(@class,'dd-opt') and text()='Công việc']").click()
        self.driver.find_element(By.XPATH, "//label[normalize-space()='Ghi nhớ']").click()
        run.click()
        self.assertEqual(self.sent(), [{"cmd": "importRun", "browser": "firefox",
                                        "path": "/home/u/.mozilla/firefox/x.default-release", "bookmarks": True,
                                        "history": True, "profile": "p1", "remember": True}])
        self.assertFalse(self.find("#import-summary").is_displayed())

    def test_the_remembered_source_shows_with_its_switch(self):
        self.open("settings#import")
        self.receive(settings_data())
        self.assertFalse(self.find("#sync").is_displayed())
        source = {"browser": "chrome", "profilePath": "/home/u/.config/google-chrome/Default",
                  "targetProfile": "default", "bookmarks": True, "history": True}
        self.receive({"type": "settings", "settings": {**SETTINGS, "syncSource": source, "autoSync": True},
                      "profiles": PROFILES})
        self.assertEqual(self.text("#sync-source"), "Nguồn: chrome — /home/u/.config/google-chrome/Default")
        switch = self.find("#auto-sync")
        self.assertEqual(switch.get_attribute("aria-checked"), "true")
        self.sent()
        switch.click()
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "autoSync", "value": False}])

    # --- privacy

    def test_privacy_clears_the_data_of_the_page_and_switches_developer_tools(self):
        self.open("privacy")
        self.receive(settings_data())
        self.sent()
        self.button("Xoá dữ liệu").click()
        self.assertEqual(self.sent(), [{"cmd": "clearBrowsingData"}])
        self.assertEqual(self.toasts(), [])
        text = ("Đã xoá lịch sử. Cookie và bộ nhớ đệm của hồ sơ này sẽ xoá được khi mở một tab của hồ sơ rồi xoá "
                "lại.")
        self.receive({"type": "toast", "text": text})
        self.assertEqual(self.toasts(), [text])

        tools = self.find("#dev-tools")
        self.assertEqual(tools.get_attribute("aria-checked"), "false")
        tools.click()
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "devTools", "value": True}])
        self.receive({"type": "settings", "settings": {**SETTINGS, "devTools": True}, "profiles": PROFILES})
        self.assertEqual(tools.get_attribute("aria-checked"), "true")

    def test_outside_text_shows_as_text(self):
        self.open("settings#profiles")
        profiles = [profile("p%d" % i, name) for i, name in enumerate(HOSTILE)]
        self.receive(settings_data(profiles=profiles))
        self.assertEqual([r[1] for r in self.profile_rows()], HOSTILE)
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#profiles .tile'))"
                                 ".map(t => t.textContent)"), [h[0].upper() for h in HOSTILE])
        self.find("#profiles .profile[data-id='p0'] .remove").click()
        self.assertEqual(self.text(".modal p"), "Xoá hồ sơ “" + HOSTILE[0] + "”? Tất cả tab, cookie, lịch sử và "
                                                "dấu trang của hồ sơ này sẽ bị xoá.")
        self.assert_no_markup()
        self.button("Huỷ", ".modal").click()

        self.driver.find_element(By.LINK_TEXT, "Nhập dữ liệu").click()
        self.receive({"type": "importSources", "browsers": [
            {"id": h, "name": h, "engine": "chromium", "profiles": [import_profile(h, "/tmp/" + h)]} for h in HOSTILE]})
        self.assertEqual([r[0] for r in self.source_rows()], HOSTILE)
        self.assertEqual([r[1] for r in self.source_rows()], ["/tmp/" + h for h in HOSTILE])
        self.choose_source("/tmp/" + HOSTILE[1])
        self.find("#import-run").click()
        self.assertEqual(self.sent()[-1]["browser"], HOSTILE[1])
        self.receive({"type": "importDone", "result": {"bookmarks": 1, "history": 2, "errors": HOSTILE}})
        self.assertEqual(self.texts("#import-summary li"), HOSTILE)
        self.receive({"type": "settings", "settings": {**SETTINGS, "syncSource": {
            "browser": HOSTILE[0], "profilePath": HOSTILE[1], "targetProfile": "p0", "bookmarks": True,
            "history": True}}, "profiles": profiles})
        self.assertEqual(self.text("#sync-source"), "Nguồn: " + HOSTILE[0] + " — " + HOSTILE[1])
        self.assert_no_markup()


class RecoveryPage(PagesCase):
    def test_recovery_shows_the_data_and_sends_its_commands(self):
        self.open("recovery")
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "recovery"}])
        self.receive(RECOVERY)
        self.assertEqual(self.text("#summary"), "Lần chạy trước của Orvel đã kết thúc bất thường.")
        self.assertFalse(self.find("#safe").is_displayed())
        self.assertEqual(self.text("#report"), RECOVERY["report"])
        self.assertFalse(self.find("#no-report").is_displayed())
        self.assertEqual(self.text("#restorable"), "Có 3 tab có thể khôi phục.")
        self.assertEqual(self.text("#log-dir"), RECOVERY["logDir"])
        self.assertEqual(self.text("#version"), "Orvel 0.1.29")
        self.assertEqual(self.texts("#disabled .label"), ["Ảnh thu nhỏ của trang", "Khung trang"])

        buttons = self.driver.find_elements(By.CSS_SELECTOR, "#disabled button")
        self.assertEqual([b.text for b in buttons], ["Bật lại", "Bật lại"])
        buttons[1].click()
        buttons[0].click()
        self.button("Mở thư mục nhật ký").click()
        restore = self.button("Khôi phục 3 tab")
        restore.click()
        restore.click()  # already on its way: not twice
        self.assertEqual(self.sent(), [
            {"cmd": "reenableFeature", "name": "pageFrames"},
            {"cmd": "reenableFeature", "name": "thumbnails"},
            {"cmd": "openLogs"},
            {"cmd": "restoreCrashedSession"},
        ])

        # The data anew after the restore and the features came back.
        self.receive({**RECOVERY, "restorable": 0, "disabled": [], "report": None, "safeMode": True})
        self.assertEqual(self.text("#restorable"), "Không còn tab nào để khôi phục.")
        self.assertFalse(restore.is_displayed())
        self.assertFalse(self.find("#disabled-card").is_displayed())
        self.assertTrue(self.find("#no-report").is_displayed())
        self.assertTrue(self.find("#safe").is_displayed())
        self.assertEqual(self.text("#version"), "Orvel 0.1.29 · chế độ an toàn")

        self.receive({**RECOVERY, "restorable": 1200})
        self.assertEqual(self.text("#restorable"), "Có 1.200 tab có thể khôi phục.")
        self.button("Khôi phục 1.200 tab").click()
        self.assertEqual(self.sent(), [{"cmd": "restoreCrashedSession"}])

    def test_outside_text_shows_as_text(self):
        self.open("recovery")
        report = "\n".join(HOSTILE)
        self.receive({**RECOVERY, "report": report, "disabled": HOSTILE, "logDir": HOSTILE[0]})
        self.assertEqual(self.text("#report"), report)
        self.assertEqual(self.texts("#disabled .label"), HOSTILE)
        self.assertEqual(self.text("#log-dir"), HOSTILE[0])
        self.assert_no_markup()
        self.driver.find_elements(By.CSS_SELECTOR, "#disabled button")[1].click()
        self.assertEqual(self.sent()[-1], {"cmd": "reenableFeature", "name": HOSTILE[1]})


if __name__ == "__main__":
    unittest.main()
