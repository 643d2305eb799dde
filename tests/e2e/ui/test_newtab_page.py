"""The new-tab page in the real engine: what a private tab leaves out,
shortcut labels and their letter tiles, text colour over backgrounds, the
news section's loading, ages and requests, the picture upload's limit, the
commands its controls send, and outside text shown as text.

A bare view of the page whose message channel is a stub that keeps what
the page posts; the browser's side is played by calling the page's entry
point with the messages the browser sends."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, BareViewCase, wait_until

NEWTAB_URL = "orvel://localhost/newtab"

STUB = "window.__sent = []; window.ipc = {postMessage: (m) => window.__sent.push(JSON.parse(m))};"

DARK_TEXT = "rgb(16, 23, 31)"
WHITE_TEXT = "rgb(255, 255, 255)"

WALLPAPERS = ["orvel-pond", "misty-mountains", "sunset-sea", "moon-night", "orvel-leaves", "rice-terraces"]

SOURCES = [{"id": "a", "name": "Báo A", "on": True}, {"id": "b", "name": "Báo B", "on": False},
           {"id": "c", "name": "Báo C", "on": True}]

PROFILES = [{"id": "default", "name": "Cá nhân", "color": "#5291DE", "created": 0},
            {"id": "work", "name": "Công việc", "color": "#D47A4F", "created": 1}]

SITES = [{"url": "https://baox.vn/", "title": "Trang chủ | Báo X", "visitCount": 9, "lastVisit": 1},
         {"url": "https://www.example.com/a", "title": "E" * 40, "visitCount": 3, "lastVisit": 1}]


def settings(**over):
    values = {"newtabBg": "default", "newtabDim": 25, "accent": "#3A7BD5", "newtabShortcuts": True,
              "newtabStats": True, "newtabNews": False, "newsSources": ["a", "c"], "motion": False}
    values.update(over)
    return values


def newtab(incognito=False, news=None, top_sites=SITES, **setting):
    return {
        "type": "newtab", "incognito": incognito, "topSites": top_sites, "bookmarks": [],
        "stats": {"totalBlocked": 5, "totalCookiesBlocked": 2, "totalHttpsUpgrades": 1, "day": 1,
                  "todayBlocked": 3, "todayCookiesBlocked": 0},
        "sources": SOURCES, "news": news, "profile": PROFILES[0], "profiles": PROFILES,
        "wallpapers": [{"id": w, "name": w.replace("-", " ")} for w in WALLPAPERS],
        "accents": [{"name": "Orvel xanh", "color": "#3A7BD5"}, {"name": "Ngọc", "color": "#2C8F8A"}],
        "engine": "Google", "settings": settings(**setting),
    }


def item(title, published=0, source="Báo A", summary="", link="https://baoa.vn/1", image=""):
    return {"title": title, "link": link, "image": image, "source": source, "published": published,
            "summary": summary}


class NewTabPage(BareViewCase):
    def setUp(self):
        self.load()

    def load(self):
        """A fresh page with nothing sent yet."""
        self.driver.get(NEWTAB_URL)
        wait_until(lambda: self.js("return !!(window.Orvel && window.__orvelReceive)"), what="the new-tab page")
        self.js(STUB)

    def receive(self, message):
        self.js("window.__orvelReceive(arguments[0])", message)

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def shown(self, selector):
        found = self.driver.find_elements(By.CSS_SELECTOR, selector)
        return bool(found) and found[0].is_displayed()

    def text(self, selector):
        return self.js("return document.querySelector(arguments[0]).textContent", selector)

    def texts(self, selector):
        return self.js("return Array.from(document.querySelectorAll(arguments[0])).map(e => e.textContent)",
                       selector)

    def news_cards(self):
        return self.js("return Array.from(document.querySelectorAll('#newsGrid > *'))"
                       ".map(e => e.className.split(' ').filter(c => c !== 'surface' && c !== 'nt-card').join(' '))")

    def click(self, selector):
        self.click_on(self.driver.find_element(By.CSS_SELECTOR, selector))

    def click_on(self, element):
        # Inside the panel, which scrolls on a short window.
        self.js("arguments[0].scrollIntoView({block: 'center'})", element)
        element.click()

    # --- the page as a private tab shows it

    def test_a_private_tab_leaves_out_shortcuts_news_and_customising(self):
        news = [item("Tin một", int(time.time() * 1000))]
        for incognito in (False, True):
            with self.subTest(incognito=incognito):
                self.load()
                self.receive(newtab(incognito=incognito, news=news, newtabNews=True))
                self.assertEqual(self.shown("#shortcuts"), not incognito)
                self.assertEqual(len(self.texts("#shortcuts .nt-sc")), 0 if incognito else 2)
                self.assertEqual(self.shown("#news"), not incognito)
                self.assertEqual(self.shown("#customize"), not incognito)
                self.assertEqual(self.shown("#incognitoSlot .nt-incognito"), incognito)
                self.assertEqual(self.text("#profileChip"), "Ẩn danh" if incognito else "Cá nhân")
                placeholder = self.driver.find_element(By.ID, "q").get_attribute("placeholder")
                self.assertEqual(placeholder,
                                 "Tìm kiếm ẩn danh" if incognito else "Tìm kiếm hoặc nhập địa chỉ")
                # The privacy summary never shows in this browser's views.
                self.assertFalse(self.shown("#privacy"))
        self.assertEqual(self.texts("#incognitoSlot h2"), ["Bạn đang duyệt ẩn danh"])
        # No news are asked for a private tab, whatever the settings say.
        self.receive({"type": "settings", "settings": settings(newtabNews=True, newsSources=["b"])})
        self.assertEqual(self.sent(), [])

    # --- shortcuts

    def test_shortcut_labels_and_tooltips(self):
        cases = [
            # title, address, label, tooltip
            ("Trang chủ | Báo X", "https://baox.vn/", "Trang chủ", "Trang chủ | Báo X"),
            ("E" * 40, "https://www.example.com/a", "example.com", "E" * 40),
            ("", "https://empty.vn/p", "empty.vn", "https://empty.vn/p"),
            ("Tin mới - Báo Y", "https://y.vn/", "Tin mới", "Tin mới - Báo Y"),
            ("Thể thao — Z", "https://z.vn/", "Thể thao", "Thể thao — Z"),
            ("Giờ: 12 · Lịch", "https://l.vn/", "Giờ: 12", "Giờ: 12 · Lịch"),
            ("a-b-c", "https://abc.vn/", "a-b-c", "a-b-c"),
            (" | Chỉ tên", "https://noname.vn/", "noname.vn", " | Chỉ tên"),
            ("X" * 28, "https://w28.vn/", "X" * 28, "X" * 28),
            ("X" * 29, "https://w29.vn/", "w29.vn", "X" * 29),
        ]
        sites = [{"url": url, "title": title, "visitCount": 1, "lastVisit": 1} for title, url, _, _ in cases]
        self.receive(newtab(top_sites=sites))
        got = self.js("return Array.from(document.querySelectorAll('#shortcuts .nt-sc'))"
                      ".map(a => [a.querySelector('.nt-sc-label').textContent, a.title])")
        # At most ten.
        self.assertEqual(got, [[label, tip] for _, _, label, tip in cases][:10])

        self.receive({"type": "settings", "settings": settings(newtabShortcuts=False)})
        self.assertFalse(self.shown("#shortcuts"))
        self.receive({"type": "settings", "settings": settings()})
        self.assertTrue(self.shown("#shortcuts"))
        self.receive(newtab(top_sites=[]))
        self.assertFalse(self.shown("#shortcuts"))

    def test_a_site_icon_that_fails_becomes_a_letter_tile(self):
        # The icons each drawing of the shortcuts asks for.
        self.js("""window.__icons = [];
                   new MutationObserver((records) => records.forEach((r) => r.addedNodes.forEach((n) =>
                     n.querySelectorAll && n.querySelectorAll('img')
                       .forEach((i) => __icons.push(i.getAttribute('src'))))))
                     .observe(document.getElementById('shortcuts'), {childList: true});""")
        tiles = lambda: self.js(
            "return Array.from(document.querySelectorAll('#shortcuts .nt-sc-icon.tiled .tile'))"
            ".map(t => [t.textContent, t.getBoundingClientRect().width])")
        # The browser's data folder has no icons: every one of them fails.
        self.receive(newtab())
        self.assertEqual(wait_until(lambda: len(tiles()) == 2 and tiles(), what="the letter tiles"),
                         [["B", 52], ["E", 52]])
        self.assertEqual(self.js("return document.querySelectorAll('#shortcuts img').length"), 0)
        # A new icon version asks for the icons again.
        self.receive({"type": "iconsUpdated", "v": 77})
        wait_until(lambda: len(tiles()) == 2, what="the tiles after new icons")
        self.assertEqual(self.js("return window.__icons"), ["/site-icon/baox.vn?v=1", "/site-icon/example.com?v=1",
                                                             "/site-icon/baox.vn?v=77", "/site-icon/example.com?v=77"])

    # --- backgrounds

    def test_text_colour_and_dark_layer_over_backgrounds(self):
        giay_nga = "#F4ECDC".lower()
        cases = [
            # newtabBg, newtabDim, text colour (None: the page's own), dark layer
            ("color:" + giay_nga, 20, DARK_TEXT, "0"),
            ("color:" + giay_nga, 40, WHITE_TEXT, "0"),
            ("color:" + giay_nga, 80, WHITE_TEXT, "0"),
            ("color:#1F2933", 0, WHITE_TEXT, "0"),
            ("wp:misty-mountains", 30, DARK_TEXT, "0.3"),
            ("wp:misty-mountains", 35, WHITE_TEXT, "0.35"),
            ("wp:moon-night", 20, WHITE_TEXT, "0.2"),
            ("custom:5", 40, WHITE_TEXT, "0.4"),
            ("default", 40, None, "0"),
            ("nothing", 40, None, "0"),
        ]
        self.receive(newtab())
        own = self.js("return getComputedStyle(document.getElementById('clock')).color")
        for bg, dim, colour, layer in cases:
            with self.subTest(bg=bg, dim=dim):
                self.receive({"type": "settings", "settings": settings(newtabBg=bg, newtabDim=dim)})
                got = self.js("""
                    const s = (id) => getComputedStyle(document.getElementById(id));
                    return [s('clock').color, s('dim').opacity, document.getElementById('bg').style.backgroundImage,
                            document.getElementById('bg').style.backgroundColor];""")
                self.assertEqual(got[0], colour or own)
                self.assertEqual(got[1], layer)
                if bg.startswith("wp:"):
                    self.assertIn(f"/ui/pages/wallpapers/{bg[3:]}.svg", got[2])
                if bg == "custom:5":
                    self.assertIn("/newtab-bg?v=5", got[2])
                if bg.startswith("color:"):
                    self.assertNotEqual(got[3], "")

    def test_every_wallpaper_loads_as_a_picture(self):
        loaded = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            Promise.all(arguments[0].map((id) => new Promise((resolve) => {
              const img = new Image();
              img.onload = () => resolve(img.naturalWidth > 0);
              img.onerror = () => resolve(false);
              img.src = '/ui/pages/wallpapers/' + id + '.svg';
            }))).then(done);""", WALLPAPERS)
        self.assertEqual(loaded, [True] * len(WALLPAPERS))

    def test_the_dim_slider_moves_the_layer_at_once_and_sends_on_release(self):
        self.receive(newtab(newtabBg="wp:sunset-sea", newtabDim=25))
        self.click("#customize")
        self.assertEqual(self.text("#dimValue"), "25%")
        self.js("const s = document.getElementById('dimSlider'); s.value = '60';"
                "s.dispatchEvent(new Event('input', {bubbles: true}));")
        self.assertEqual(self.text("#dimValue"), "60%")
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('dim')).opacity"), "0.6")
        self.assertEqual(self.sent(), [])
        self.js("document.getElementById('dimSlider').dispatchEvent(new Event('change', {bubbles: true}))")
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "newtabDim", "value": 60}])

    # --- news

    def test_turning_news_on_asks_once_and_shows_loading_cards_until_they_come(self):
        self.receive(newtab())
        self.assertFalse(self.shown("#news"))
        self.click("#customize")
        self.click('#switches .toggle[data-key="newtabNews"]')
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "newtabNews", "value": True}])
        self.click("#panelClose")
        self.assertFalse(self.shown("#panel"))

        self.receive({"type": "settings", "settings": settings(newtabNews=True)})
        self.assertEqual(self.sent(), [{"cmd": "newsRequest"}])
        self.assertTrue(self.shown("#news"))
        self.assertEqual(self.news_cards(), ["loading big"] + ["loading"] * 7)
        self.assertEqual(self.text("#newsFrom"), "từ Báo A, Báo C")
        # Another setting while the answer is on its way asks nothing more.
        self.receive({"type": "settings", "settings": settings(newtabNews=True, newtabDim=40)})
        self.assertEqual(self.sent(), [])
        self.assertEqual(len(self.news_cards()), 8)

        self.receive({"type": "news", "items": [item(f"Tin {n}") for n in range(15)]})
        self.assertEqual(self.news_cards(), ["big"] + [""] * 12)
        self.receive({"type": "settings", "settings": settings(newtabNews=True, newtabDim=50)})
        self.assertEqual(self.sent(), [])

        # The refresh button forgets them and forces a fetch.
        self.click("#newsReload")
        self.assertEqual(self.sent(), [{"cmd": "newsRequest", "force": True}])
        self.assertEqual(len(self.news_cards()), 8)
        self.receive({"type": "news", "items": []})
        # The reload icon between the two spaces is a drawing without text.
        self.assertEqual(self.texts("#newsGrid .nt-news-empty"),
                         ["Chưa tải được tin tức — kiểm tra kết nối mạng rồi bấm  để thử lại."])
        self.assertEqual(self.js("return document.querySelectorAll('#newsGrid .nt-news-empty svg').length"), 1)

        # Other sources: the held news are forgotten until the browser's
        # fetch answers.
        self.receive({"type": "news", "items": [item("Tin")]})
        self.receive({"type": "settings", "settings": settings(newtabNews=True, newsSources=["b"])})
        self.assertEqual(len(self.news_cards()), 8)
        self.assertEqual(self.text("#newsFrom"), "từ Báo B")

    def test_news_ages_and_the_large_first_card(self):
        now = int(time.time() * 1000)
        minute, hour = 60_000, 3_600_000
        cases = [
            # published, what follows the source
            (now - 90_000, " · 2 phút trước"),
            (now - 36 * hour, " · 2 ngày trước"),
            (now - 30 * hour, " · hôm qua"),
            (now - 59 * minute, " · 59 phút trước"),
            (now - 5 * hour, " · 5 giờ trước"),
            (now + 5 * minute, " · 1 phút trước"),
            (0, ""),
        ]
        items = [item(f"Tin {i}", published, summary="Tóm tắt") for i, (published, _) in enumerate(cases)]
        self.receive(newtab(news=items, newtabNews=True))
        self.assertEqual(self.texts("#newsGrid .nt-card-meta"), ["Báo A" + age for _, age in cases])
        self.assertEqual(self.texts("#newsGrid .nt-card-summary"), ["Tóm tắt"])
        self.assertEqual(self.sent(), [])

    # --- the picture upload

    def test_a_picture_over_12_mb_is_refused_with_a_notice(self):
        self.receive(newtab())
        choose = """
            const input = document.getElementById('upload');
            const t = new DataTransfer();
            t.items.add(new File([new Uint8Array(arguments[0])], 'a.png', {type: 'image/png'}));
            input.files = t.files;
            input.dispatchEvent(new Event('change', {bubbles: true}));
            return input.files.length;"""
        mib = 1024 * 1024
        for size, refused in [(13 * mib, True), (12 * mib + 1, True), (12 * mib, False), (3, False)]:
            with self.subTest(size=size):
                self.js("document.querySelectorAll('.toast').forEach(t => t.remove())")
                self.assertEqual(self.js(choose, size), 0)  # the input is cleared either way
                if refused:
                    self.assertEqual(self.texts(".toast"), ["Ảnh quá lớn (tối đa 12 MB)"])
                    time.sleep(0.3)
                    self.assertEqual(self.js("return window.__sent.length"), 0)
                else:
                    wait_until(lambda: self.js("return window.__sent.length"), what="the upload")
                    got = self.js("return window.__sent.splice(0).map(m => [m.cmd, m.data.slice(0, 22),"
                                  " m.data.length])")
                    self.assertEqual(got, [["newtabUpload", "data:image/png;base64,", 22 + -(-size // 3) * 4]])
                    self.assertEqual(self.texts(".toast"), [])

    # --- commands of the page's controls

    def test_search_and_links_open_addresses(self):
        self.receive(newtab(news=[item("Tin", link="https://baoa.vn/tin")], newtabNews=True))
        field = self.driver.find_element(By.ID, "q")
        wait_until(lambda: self.js("return document.activeElement === document.getElementById('q')"),
                   what="the search field's focus")
        field.send_keys("   ", Keys.ENTER)
        field.send_keys("  thời tiết Hà Nội ", Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "openUrl", "url": "thời tiết Hà Nội"}])

        shortcut = self.driver.find_element(By.CSS_SELECTOR, "#shortcuts .nt-sc")
        card = self.driver.find_element(By.CSS_SELECTOR, "#newsGrid .nt-card")
        shortcut.click()
        ActionChains(self.driver).key_down(Keys.CONTROL).click(card).key_up(Keys.CONTROL).perform()
        # The driver's middle button lets go as the left one: the press is
        # the engine's events as a real middle click gives them.
        self.js("""for (const type of ['mousedown', 'mouseup', 'auxclick'])
                     arguments[0].dispatchEvent(new MouseEvent(type, {button: 1, bubbles: true, cancelable: true}));""",
                shortcut)
        self.assertEqual(self.sent(), [
            {"cmd": "openUrl", "url": "https://baox.vn/", "newTab": False},
            {"cmd": "openUrl", "url": "https://baoa.vn/tin", "newTab": True},
            {"cmd": "openUrl", "url": "https://baox.vn/", "newTab": True},
        ])
        self.assertEqual(self.driver.current_url, NEWTAB_URL)

    def test_profile_menu(self):
        self.receive(newtab())
        menu = self.driver.find_element(By.ID, "profileMenu")
        self.click("#profileChip")
        self.assertTrue(menu.is_displayed())
        self.assertEqual(self.texts("#profileMenu .nt-menu-head, #profileMenu .nt-menu-label"),
                         ["Mở Tab mới trong hồ sơ", "Cá nhân", "Công việc", "Tab ẩn danh mới",
                          "Quản lý hồ sơ…"])
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#profileMenu .current")), 1)
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#profileMenu .nt-menu-item")
        expected = [[], [{"cmd": "switchProfile", "profile": "work"}], [{"cmd": "newTab", "incognito": True}],
                    [{"cmd": "openUrl", "url": "orvel://settings#profiles"}]]
        for row, commands in zip(rows, expected):
            with self.subTest(row=row.get_attribute("textContent")):
                if not menu.is_displayed():
                    self.click("#profileChip")
                row.click()
                self.assertEqual(self.sent(), commands)
                self.assertFalse(menu.is_displayed())
        # Escape closes the menu and the panel; a click outside the menu.
        self.click("#profileChip")
        self.click("#customize")
        self.assertTrue(self.shown("#panel"))
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertFalse(menu.is_displayed())
        self.assertFalse(self.shown("#panel"))
        self.click("#profileChip")
        self.click("#clock")
        self.assertFalse(menu.is_displayed())

    def test_panel_choices_send_settings(self):
        self.receive(newtab(newtabBg="color:#2c8f8a", accent="#2c8f8a", newsSources=["a", "c"]))
        self.click("#customize")
        self.assertEqual(self.texts("#wallpapers .nt-wp.on"), [])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#colors .swatch.on, "
                                 "#accents .swatch.on')).map(s => s.title)"), ["Ngọc", "Ngọc"])
        own = self.driver.find_element(By.CSS_SELECTOR, "#wallpapers .nt-wp.own")
        self.assertEqual(self.text("#wallpapers .nt-wp.own"), "Ảnh của bạn")
        self.js("document.getElementById('upload').click = () => window.__sent.push('picker')")
        choices = [
            ("#wallpapers .nt-wp.plain", {"key": "newtabBg", "value": "default"}),
            ("#wallpapers .nt-wp:nth-child(3)", {"key": "newtabBg", "value": "wp:misty-mountains"}),
            ("#colors .swatch[title='Giấy ngà']", {"key": "newtabBg", "value": "color:#F4ECDC"}),
            ("#accents .swatch[title='Orvel xanh']", {"key": "accent", "value": "#3A7BD5"}),
            ('#switches .toggle[data-key="newtabShortcuts"]', {"key": "newtabShortcuts", "value": False}),
            ('#switches .toggle[data-key="newtabStats"]', {"key": "newtabStats", "value": False}),
            ("#sources .nt-source:nth-child(2) input", {"key": "newsSources", "value": ["a", "c", "b"]}),
            ("#sources .nt-source:nth-child(1) input", {"key": "newsSources", "value": ["c"]}),
        ]
        for selector, setting in choices:
            with self.subTest(selector=selector):
                self.click(selector)
                self.assertEqual(self.sent(), [{"cmd": "setSetting", **setting}])
        self.click_on(own)
        self.assertEqual(self.sent(), ["picker"])

        # An uploaded picture is the current choice and shows in its tile.
        self.receive({"type": "settings", "settings": settings(newtabBg="custom:9")})
        self.assertEqual(self.texts("#wallpapers .nt-wp.on"), ["Ảnh của bạn"])
        self.assertIn("/newtab-bg?v=9", self.js(
            "return document.querySelector('#wallpapers .nt-wp.own .nt-wp-thumb').style.backgroundImage"))

    # --- outside text

    def test_outside_text_shows_as_text(self):
        sites = [{"url": f"https://s{i}.vn/", "title": t, "visitCount": 1, "lastVisit": 1}
                 for i, t in enumerate(HOSTILE)]
        news = [item(t, source=t, summary=t, link="https://baoa.vn/" + str(i)) for i, t in enumerate(HOSTILE)]
        data = newtab(top_sites=sites, news=news, newtabNews=True)
        data["profile"] = {"id": "x", "name": HOSTILE[0], "color": HOSTILE[2]}
        data["profiles"] = [{"id": "x", "name": t, "color": "#5291DE"} for t in HOSTILE]
        data["sources"] = [{"id": str(i), "name": t} for i, t in enumerate(HOSTILE)]
        data["wallpapers"] = [{"id": t, "name": t} for t in HOSTILE]
        data["engine"] = HOSTILE[1]
        data["settings"]["newsSources"] = ["0", "1"]
        self.receive(data)
        self.click("#customize")
        time.sleep(0.3)  # time for an injected handler to run
        self.assertIsNone(self.js("return window.__pwned"))
        self.assertEqual(self.js("return document.querySelectorAll('img[src=\"x\"], [data-act], [onerror]').length"), 0)
        self.assertEqual(self.texts("#newsGrid .nt-card-title"), HOSTILE)
        self.assertEqual(self.texts("#newsGrid .nt-card-meta b"), HOSTILE)
        self.assertEqual(self.texts("#newsGrid .nt-card-summary"), [HOSTILE[0]])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#shortcuts .nt-sc')).map(a => a.title)"),
                         HOSTILE)
        self.assertEqual(self.texts("#profileMenu .nt-menu-label")[:len(HOSTILE)], HOSTILE)
        self.assertEqual(self.texts("#profileChip .nt-chip-name"), [HOSTILE[0]])
        self.assertEqual(self.texts("#sources .nt-source span"), HOSTILE)
        self.assertEqual(self.texts("#wallpapers .nt-wp-name")[1:len(HOSTILE) + 1], HOSTILE)
        self.assertEqual(self.text("#newsFrom"), "từ " + ", ".join(HOSTILE[:2]))
        self.assertEqual(self.texts("#engine"), [HOSTILE[1]])


if __name__ == "__main__":
    unittest.main()
