"""The player card (OrvelNP) in the popup page's now-playing panel, and the
mini-player page around the same card.

Bare views of both pages whose message channel is a stub: the card's texts,
times and button titles for fixture rows, what a real click on each button
and on the progress bar sends, a picture that does not load, outside texts
shown literally; the mini page's ready message, the messages it takes, its
dots, close button, window drag and accent."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By

from orvel_ui import HOSTILE, BareViewCase, free_port, wait_until
from test_popup_kinds_B import ELEMENTS, STUB, TEXTS, replaced
from test_settings_pages import REOPEN

POPUP_URL = "orvel://localhost/popup"
MINI_URL = "orvel://localhost/mini"

MARK = "MARKTEXT"
# A title put in as markup would run its alert, which stops the session.
HOSTILE_TEXTS = ["<img src=x onerror=alert(1)>"] + HOSTILE

EMPTY_POPUP = "Mở nhạc hoặc video ở một thẻ — nút điều khiển sẽ hiện ở đây, dù bạn đang xem thẻ nào."
EMPTY_MINI = "Mở nhạc hoặc video trong Orvel, nút điều khiển sẽ hiện ở đây."
# Where nothing listens: a picture from there fails, after a while.
DEAD = f"http://127.0.0.1:{free_port()}/"
# A picture that loads.
GIF = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"

# The card's parts as the user sees them.
CARD = """
const c = arguments[0].querySelector('.np-card');
const t = (s) => { const e = c.querySelector(s); return e ? e.textContent : null; };
return {
  title: t('.np-title'), sub: t('.np-sub'), cur: t('.np-cur'), len: t('.np-len'), live: t('.np-live'),
  bar: c.querySelector('.np-bar') ? c.querySelector('.np-bar').title : null,
  fill: c.querySelector('.np-fill') ? c.querySelector('.np-fill').style.width : null,
  buttons: Array.from(c.querySelectorAll('button')).map((b) => b.title),
};
"""

# The markup the icon set draws for `name`.
ICON = ("const t = document.createElement('div'); t.innerHTML = window.OrvelIcons.icon(arguments[0]);"
        "return t.firstChild.outerHTML;")


def now_ms():
    return int(time.time() * 1000)


def row(**more):
    return {"id": 7, "kind": "tab", "name": "a.test", "host": "a.test", "favicon": None, "muted": False,
            "playing": False, "title": "Bài hát", "artist": "", "album": "", "artwork": "", "position": 0,
            "duration": 0, "rate": 1, "video": False, "canPrev": False, "canNext": False, "pip": False,
            "at": now_ms(), **more}


class NowPlaying(BareViewCase):
    seq = 0

    # --- the two pages

    def open_popup(self):
        self.driver.get(POPUP_URL)
        wait_until(lambda: self.js("return typeof window.__popupRender === 'function' && !!window.OrvelNP"),
                   what="the popup page")
        self.js(STUB)

    def popup(self, sources, **more):
        """Draws the now-playing panel, placed and in, with nothing sent yet."""
        NowPlaying.seq += 1
        self.js("document.documentElement.dataset.motion = 'off';"
                "window.__popupRender(arguments[0], 'media', arguments[1]);"
                "window.__popupPlaced(arguments[0]);", NowPlaying.seq,
                {"sources": sources, "mini": False, "youtubeBackground": True, **more})
        self.sent()
        return self.driver.find_element(By.ID, "root")

    def open_mini(self):
        """The mini page with the stub channel from its first script on."""
        self.driver.get(MINI_URL)
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.OrvelNP"),
                   what="the mini page")
        self.assertEqual(self.driver.execute_async_script(REOPEN), "")
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.OrvelNP"),
                   what="the mini page written anew")

    def media(self, sources, **more):
        """A `media` message to the mini page, as the browser pushes it."""
        first = sources[0] if sources and isinstance(sources[0], dict) else {}
        self.js("window.__orvelReceive(arguments[0])",
                {"type": "media", "current": first.get("id"), "sources": sources, "mini": True, "now": now_ms(),
                 "accent": "#3A7BD5", "motion": False, **more})

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def texts(self, root_id):
        return self.js(TEXTS.replace("getElementById('root')", "getElementById(arguments[0])"), root_id)

    def card(self, root):
        return self.js(CARD, root)

    def press_at(self, x, y):
        """A real left click at (x, y) of the viewport."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(x, y).click()
        actions.perform()

    def click_bar_at(self, fraction):
        """Gives the first bar a width of 200 pixels and clicks it at `fraction`."""
        rect = self.js("const b = document.querySelector('.np-bar'); b.style.flex = 'none'; b.style.width = '200px';"
                       "const r = b.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
        left, top, width, height = rect
        self.assertEqual((width, left), (200, int(left)), "the bar lies on whole pixels")
        self.press_at(int(left + fraction * width), int(top + height / 2))

    # --- the card

    def test_texts_times_and_titles(self):
        self.open_popup()
        now = now_ms()
        pause_prev = ["Tới trang đang phát", "Lùi 10 giây", "Phát", "Tới 10 giây", "Tắt tiếng"]
        play_tracks = ["Tới trang đang phát", "Bài trước", "Tạm dừng", "Bài tiếp", "Bật tiếng"]
        # (row, then what the card shows)
        cases = [
            (row(playing=True, duration=200, position=50, at=now),
             dict(title="Bài hát", sub="a.test", cur="0:50", len="3:20", bar="Bấm để tua", live=None,
                  buttons=["Tới trang đang phát", "Lùi 10 giây", "Tạm dừng", "Tới 10 giây", "Tắt tiếng"])),
            # playing moves the position on from when it was taken, at its rate
            (row(playing=True, duration=200, position=50, at=now - 30_000), dict(cur="1:20", len="3:20")),
            (row(playing=True, duration=200, position=50, at=now - 10_000, rate=2), dict(cur="1:10")),
            (row(playing=True, duration=200, position=190, at=now - 60_000), dict(cur="3:20", fill="100%")),
            (row(playing=False, duration=200, position=50, at=now - 60_000),
             dict(cur="0:50", fill="25%", buttons=pause_prev)),
            (row(duration=3725, position=3661), dict(cur="1:01:01", len="1:02:05")),
            # no length: live while playing, nothing when paused
            (row(playing=True, duration=0, position=12), dict(cur=None, len=None, bar=None, live="Trực tiếp")),
            (row(playing=False, duration=0), dict(cur=None, bar=None, live=None)),
            (row(playing=True, canPrev=True, canNext=True, muted=True, duration=0), dict(buttons=play_tracks)),
            # a video has no picture-in-picture button on this platform
            (row(video=True, pip=True, canPrev=True), dict(
                buttons=["Tới trang đang phát", "Bài trước", "Phát", "Tới 10 giây", "Tắt tiếng"])),
            # title and place
            (row(artist="Nghệ sĩ A", name="127.0.0.1", host="127.0.0.1"),
             dict(title="Bài hát", sub="Nghệ sĩ A — 127.0.0.1")),
            (row(artist="Nghệ sĩ A", name="", host="b.test"), dict(sub="Nghệ sĩ A — b.test")),
            (row(title="", artist="", name="c.test"), dict(title="c.test", sub="c.test")),
            (row(title="", name="", host=""), dict(title="Đang phát", sub=None)),
            (row(kind="side", name="Zalo", host="chat.zalo.me", artist="B"), dict(sub="B — Zalo · thanh bên")),
            (row(kind="side", title="", name="Zalo"), dict(title="Zalo · thanh bên")),
        ]
        for data, shown in cases:
            with self.subTest(row=data):
                card = self.card(self.popup([data]))
                self.assertEqual({k: card[k] for k in shown}, shown)

    def test_buttons_send_their_command(self):
        self.open_popup()
        root = self.popup([row(id=3, playing=True, duration=200, position=50), row(id=9)])
        cards = root.find_elements(By.CSS_SELECTOR, ".np-card")
        actions = ["focus", "prev", "toggle", "next", "mute"]
        for card, id in zip(cards, [3, 9]):
            for button, action in zip(card.find_elements(By.CSS_SELECTOR, "button"), actions):
                with self.subTest(id=id, action=action):
                    button.click()
                    # focus goes to the page and closes the popup; the others keep it
                    self.assertEqual(self.sent(), [{"cmd": "popupAction", "keepOpen": action != "focus",
                                                    "action": {"cmd": "media", "action": action, "id": id}}])

    def test_seek(self):
        self.open_popup()
        self.popup([row(id=4, duration=200, position=10)])
        # (fraction of the bar, seconds asked for)
        for fraction, value in [(0.25, 50), (0.5, 100), (0.0, 0)]:
            with self.subTest(fraction=fraction):
                self.click_bar_at(fraction)
                self.assertEqual(self.sent(), [{"cmd": "popupAction", "keepOpen": True,
                                                "action": {"cmd": "media", "action": "seek", "id": 4,
                                                           "value": value}}])
        # To a tenth of a second: a quarter of 201 s is 50.25 s.
        self.popup([row(id=4, duration=201)])
        self.click_bar_at(0.25)
        self.assertEqual(self.sent()[0]["action"]["value"], 50.3)
        self.assertIsNone(self.js("return window.OrvelNP.seekAt(document.querySelector('.np-bar'), {})"))

    def test_tick_moves_playing_cards_only(self):
        self.open_popup()
        now = now_ms()
        self.popup([row(id=1, playing=True, duration=600, position=0, at=now - 5_000),
                    row(id=2, playing=False, duration=600, position=0, at=now - 5_000)])
        clocks = "return Array.from(document.querySelectorAll('.np-cur')).map(e => e.textContent)"
        self.assertEqual(self.js(clocks), ["0:05", "0:00"])
        wait_until(lambda: self.js(clocks)[0] == "0:07", timeout=5, what="the clock moving on")
        self.assertEqual(self.js(clocks)[1], "0:00")

    def test_pictures(self):
        self.open_popup()
        icon = lambda name: self.js(ICON, name)  # noqa: E731
        # (artwork, favicon, video) → the icon in place of a picture
        cases = [
            (DEAD + "cover.png", None, False, "music"),
            (DEAD + "cover.png", None, True, "music"),
            ("", "/favicon/424242?v=1", False, "music"),
            ("", None, False, "music"),
            ("", None, True, "play"),
            (GIF, None, False, "music"),
            ("javascript:window.__pwned=1", "javascript:window.__pwned=1", False, "music"),
        ]
        for artwork, favicon, video, fallback in cases:
            with self.subTest(artwork=artwork, favicon=favicon, video=video):
                self.popup([row(artwork=artwork, favicon=favicon, video=video)])
                wait_until(lambda: self.js("return document.querySelectorAll('#root img').length") == 0,
                           what="the picture replaced")
                self.assertEqual(self.js("return document.querySelector('#root .np-pic svg').outerHTML"),
                                 icon(fallback))
                # The picture still leads to the page.
                self.js("document.querySelector('#root .np-pic').scrollIntoView()")
                self.driver.find_element(By.CSS_SELECTOR, "#root .np-pic").click()
                self.assertEqual(self.sent()[0]["action"]["action"], "focus")
        # A picture that loads stays.
        self.js("const r = document.getElementById('root');"
                "r.innerHTML = '<div class=\"np-card\"><button class=\"np-pic\"><img class=\"np-img\" src=\"' +"
                "arguments[0] + '\"></button></div>'; window.OrvelNP.guardImages(r);", GIF)
        wait_until(lambda: self.js("const i = document.querySelector('#root img'); return !!i && i.naturalWidth > 0"),
                   what="the picture loaded")
        time.sleep(0.2)
        self.assertEqual(self.js("return document.querySelectorAll('#root .np-pic img').length"), 1)
        # Which picture a card asks for: the cover, else the favicon; an
        # address is put in as it is, as an attribute value (read from inert
        # markup, which loads nothing).
        address = DEAD + "x.png?a=\"><b>&c='"
        favicon = "/favicon/3?v=2"
        cases = [(address, None, address), (address, favicon, address), ("", favicon, favicon),
                 (GIF, favicon, favicon), ("", "https://a.test/f.ico", None), ("", None, None)]
        for artwork, favicon, src in cases:
            with self.subTest(artwork=artwork, favicon=favicon):
                self.assertEqual(self.js("const t = document.createElement('template');"
                                         "t.innerHTML = window.OrvelNP.card(arguments[0], () => '');"
                                         "return Array.from(t.content.querySelectorAll('img, b'))"
                                         ".map(e => [e.tagName, e.getAttribute('src')])",
                                         row(artwork=artwork, favicon=favicon)),
                                 [["IMG", src]] if src else [])

    def test_outside_texts_show_literally(self):
        self.open_popup()
        for field in ["title", "artist", "name", "host"]:
            base = row(title="t", artist="a", name="" if field == "host" else "n", host="h", kind="tab")
            self.popup([{**base, field: MARK}])
            plain_texts, plain_elements = self.texts("root"), self.js(ELEMENTS)
            self.assertTrue(any(MARK in t for t in plain_texts), f"{field} is not drawn")
            for text in HOSTILE_TEXTS:
                with self.subTest(field=field, text=text):
                    self.popup([{**base, field: text}])
                    self.assertEqual(self.texts("root"), replaced(plain_texts, MARK, text))
                    self.assertEqual(self.js(ELEMENTS), replaced(plain_elements, MARK, text))
                    self.assertIsNone(self.js("return window.__pwned || null"))

    def test_popup_without_players(self):
        self.open_popup()
        self.popup([])
        self.assertEqual(self.texts("root")[:2], ["Chưa có gì đang phát", EMPTY_POPUP])
        self.assertEqual(self.js("return document.querySelectorAll('#root .np-card').length"), 0)

    # --- the mini page

    def mini_state(self):
        return self.js("""
const dots = document.getElementById('dots');
const card = document.querySelector('#stage .np-card');
return {
  title: card ? card.querySelector('.np-title').textContent : null,
  empty: Array.from(document.querySelectorAll('#stage .mini-empty > div')).map((d) => d.textContent),
  dots: dots.hidden ? null : Array.from(dots.children).map((d) => [d.getAttribute('title'), d.classList.contains('on')]),
};""")

    def test_mini_ready_empty_and_what_it_takes(self):
        self.open_mini()
        self.assertEqual(self.sent(), [{"cmd": "miniPlayer", "action": "ready"}])
        empty = {"title": None, "empty": ["Chưa có gì đang phát", EMPTY_MINI], "dots": None}
        self.assertEqual(self.mini_state(), empty)
        self.media([row(title="Một")])
        self.assertEqual(self.mini_state()["title"], "Một")
        # Only `media` messages, and only their rows, are taken.
        for message in [{"type": "ui", "sources": [row(title="Hai")]}, {"type": "toast", "text": "x"},
                        {"sources": [row(title="Hai")]}, None, "media", [row(title="Hai")]]:
            with self.subTest(message=message):
                self.js("window.__orvelReceive(arguments[0])", message)
                self.assertEqual(self.mini_state()["title"], "Một")
        self.media([None, 5, "x", [row()], row(title="Ba")])
        self.assertEqual(self.mini_state()["title"], "Ba")
        self.media([])
        self.assertEqual(self.mini_state(), empty)
        self.assertEqual(self.sent(), [])

    def test_mini_card_buttons_seek_and_clock(self):
        self.open_mini()
        self.sent()
        clock = 1_000_000_000_000
        # The browser's clock places the position, not the page's.
        self.media([row(id=5, playing=True, duration=200, position=20, at=clock - 30_000)], now=clock)
        self.assertEqual(self.card(self.driver.find_element(By.ID, "stage"))["cur"], "0:50")
        actions = ["focus", "prev", "toggle", "next", "mute"]
        for button, action in zip(self.driver.find_elements(By.CSS_SELECTOR, "#stage button"), actions):
            with self.subTest(action=action):
                button.click()
                self.assertEqual(self.sent(), [{"cmd": "media", "action": action, "id": 5}])
        self.click_bar_at(0.25)
        self.assertEqual(self.sent(), [{"cmd": "media", "action": "seek", "id": 5, "value": 50}])
        # A script's click sends nothing.
        self.js("document.querySelector('#stage .np-toggle').click(); document.getElementById('close').click()")
        self.assertEqual(self.sent(), [])

    def test_mini_dots_pick_the_player(self):
        self.open_mini()
        self.sent()
        a, b, c = row(id=1, title="Một"), row(id=2, title="", name="b.test"), row(id=3, title="<b>Ba</b>")
        self.media([a, b, c])
        self.assertEqual(self.mini_state(), {"title": "Một", "empty": [],
                                             "dots": [["Một", True], ["b.test", False], ["<b>Ba</b>", False]]})
        self.driver.find_elements(By.CSS_SELECTOR, "#dots button")[2].click()
        self.assertEqual(self.mini_state()["title"], "<b>Ba</b>")
        self.assertEqual(self.sent(), [])
        # The pick holds while its player is listed, wherever it stands …
        self.media([b, c, a])
        self.assertEqual(self.mini_state()["dots"], [["b.test", False], ["<b>Ba</b>", True], ["Một", False]])
        # … and falls back to the first once it is gone.
        self.media([b, a])
        self.assertEqual(self.mini_state()["title"], "b.test")
        self.media([c, a, b])
        self.assertEqual(self.mini_state()["title"], "<b>Ba</b>")
        self.media([a])
        self.assertEqual(self.mini_state()["dots"], None)

    def test_mini_slides_in_a_new_player_or_track(self):
        self.open_mini()
        slid = ("window.__orvelReceive(arguments[0]);"
                "return document.getElementById('stage').classList.contains('slide')")

        def push(source, motion=True):
            return self.js(slid, {"type": "media", "sources": [source], "motion": motion, "now": now_ms()})

        self.assertFalse(push(row(id=1, title="Một", artist="A")))
        # (row, motion) → slides in?
        cases = [
            (row(id=1, title="Một", artist="A", position=40, playing=True), True, False),
            (row(id=1, title="Hai", artist="A"), True, True),
            (row(id=1, title="Hai", artist="B"), True, True),
            (row(id=2, title="Hai", artist="B"), True, True),
            (row(id=3, title="Hai", artist="B"), False, False),
        ]
        for source, motion, slides in cases:
            with self.subTest(source=source, motion=motion):
                wait_until(lambda: not self.js("return document.getElementById('stage').classList.contains('slide')"),
                           timeout=3, what="the slide to end")
                self.assertEqual(push(source, motion), slides)
        self.assertTrue(self.js("return document.documentElement.classList.contains('no-motion')"))

    def test_mini_accent(self):
        self.open_mini()
        accent = "return document.documentElement.style.getPropertyValue('--accent')"
        # (accent sent, accent in force after it)
        cases = [("#12AB34", "#12AB34"), ("red", "#12AB34"), ("#abc", "#12AB34"), ("#12AB34;color:red", "#12AB34"),
                 (None, "#12AB34"), ("#00ff7f", "#00ff7f")]
        for value, applied in cases:
            with self.subTest(accent=value):
                self.media([row()], accent=value)
                self.assertEqual(self.js(accent), applied)

    def test_mini_close_drag_and_context_menu(self):
        self.open_mini()
        self.sent()
        self.media([row(id=6, duration=100, position=1)])
        self.driver.find_element(By.ID, "close").click()
        self.assertEqual(self.sent(), [{"cmd": "miniPlayer", "action": "close"}])
        drag = [{"cmd": "miniPlayer", "action": "drag"}]
        # (element pressed, what a left press sends)
        cases = [("#stage .np-title", drag), ("#stage .np-time", drag), ("#mini", drag),
                 ("#stage .np-pic", [{"cmd": "media", "action": "focus", "id": 6}]),
                 ("#stage .np-mute", [{"cmd": "media", "action": "mute", "id": 6}]), ("#stage .np-bar", None)]
        for selector, expected in cases:
            with self.subTest(selector=selector):
                element = self.driver.find_element(By.CSS_SELECTOR, selector)
                if selector == "#mini":
                    # The card's corner, outside every control.
                    left, bottom = self.js("const r = arguments[0].getBoundingClientRect(); return [r.left, r.bottom]",
                                           element)
                    self.press_at(int(left) + 3, int(bottom) - 3)
                else:
                    element.click()
                sent = self.sent()
                if expected is None:
                    self.assertEqual([s["action"] for s in sent], ["seek"])
                else:
                    self.assertEqual(sent, expected)
        # A right press moves nothing, and no menu of the page's opens.
        ActionChains(self.driver).context_click(self.driver.find_element(By.CSS_SELECTOR, "#stage .np-title")).perform()
        self.assertEqual(self.sent(), [])
        self.assertFalse(self.js("return document.dispatchEvent(new MouseEvent('contextmenu',"
                                 " {bubbles: true, cancelable: true}))"))

    def test_mini_outside_texts_show_literally(self):
        self.open_mini()
        for text in HOSTILE_TEXTS:
            with self.subTest(text=text):
                self.media([row(id=1, title=text, artist=text, name=text), row(id=2, title="", name=text)])
                self.assertEqual(self.js("return document.querySelector('#stage .np-title').textContent"), text)
                self.assertEqual(self.js("return document.querySelector('#stage .np-sub').textContent"),
                                 text + " — " + text)
                self.assertEqual(self.mini_state()["dots"], [[text, True], [text, False]])
                self.assertEqual(self.js("return document.querySelectorAll('#mini img, #mini b').length"), 0)
                self.assertIsNone(self.js("return window.__pwned || null"))


if __name__ == "__main__":
    unittest.main()
