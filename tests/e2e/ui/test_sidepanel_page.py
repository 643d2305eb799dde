"""The side panel's header page in a bare view whose message channel is a
stub: the ready message and the states it takes, the app buttons with their
pictures, badges, sound marks and tooltips, patching against rebuilding, the
entry animation and the badge pop, the open app's state, the commands of
every button, the grip under a real pointer, outside texts shown literally
and the accent."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By

from orvel_ui import HOSTILE, BareViewCase, wait_until
from test_settings_pages import PALETTE, REOPEN

URL = "orvel://localhost/sidepanel"

# A picture the browser's origin serves, and an icon route with nothing
# behind it.
PIC = "/ui/pages/wallpapers/moon-night.svg"
FAIL = "/site-icon/nowhere.invalid"
# Longer than the toolkit's double-click time: two presses this far apart
# are two single clicks.
CLICK_APART = 0.6

OWN_BUTTONS = [
    ("add", "Thêm ứng dụng vào thanh bên", "settings"),
    ("reload", "Tải lại", "reload"),
    ("popOut", "Mở tiếp trong một thẻ", "popOut"),
    ("width", "Đổi độ rộng bảng", "width"),
    ("close", "Đóng thanh bên (ứng dụng vẫn chạy nền)", "close"),
]
GRIP_TITLE = "Kéo để đổi chiều rộng thanh bên — bấm đúp để về cỡ mặc định"
HINT = "\nBấm chuột giữa để tắt ứng dụng"

# Each app button as the user sees it.
BUTTONS = """
return Array.from(document.querySelectorAll('#apps > .sp-app')).map((b) => {
  const img = b.querySelector(':scope > .sp-pic img');
  const tile = b.querySelector(':scope > .sp-tile');
  const badge = b.querySelector(':scope > .sp-badge');
  return {
    id: b.getAttribute('data-app'), on: b.classList.contains('on'), loaded: b.classList.contains('loaded'),
    title: b.getAttribute('title'),
    img: img ? img.getAttribute('src') : null,
    tile: tile ? [tile.textContent, tile.style.backgroundColor] : null,
    badge: badge ? badge.textContent : b.querySelector(':scope > .sp-dot') ? 'dot' : null,
    sound: !!b.querySelector(':scope > .sp-sound svg'),
  };
});
"""

# Two animation frames, so that what the page does once per frame is done.
FRAMES = "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));"


def app(id, **more):
    return {"id": id, "name": "Zalo", "url": "https://chat.zalo.me/", "host": "chat.zalo.me", "icon": PIC,
            "loaded": True, "unread": 0, "dot": False, "loading": False, "audible": False, "hung": False,
            "crashed": False, "title": "", **more}


def side(apps, **more):
    """A `side` message as the browser sends it; animations off unless asked."""
    rows = [a for a in apps if isinstance(a, dict)]
    return {"type": "side", "open": None, "here": True, "width": 380, "reserve": 386, "apps": apps,
            "unread": sum(a.get("unread", 0) for a in rows), "dot": any(a.get("dot") for a in rows),
            "button": True, "accent": "#3A7BD5", "motion": False, **more}


def rgb(hex_colour):
    return "rgb({}, {}, {})".format(*(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)))


def tile_colour(basis):
    """The palette entry of the letter tile whose colour follows `basis`,
    hashed over its UTF-16 code units as the page reads them."""
    h = 0
    for ch in basis:
        code = ord(ch)
        if code > 0xFFFF:
            code = 0xD800 + ((code - 0x10000) >> 10)
        h = (h * 31 + code) % 2**32
    return rgb(PALETTE[h % 8])


class SidePanelPage(BareViewCase):

    def setUp(self):
        """The page with the stub channel from its first script on."""
        self.driver.get(URL)
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.__orvelReceive"),
                   what="the side panel page")
        self.assertEqual(self.driver.execute_async_script(REOPEN), "")
        wait_until(lambda: self.js("return document.readyState === 'complete' && !!window.OrvelIcons"),
                   what="the side panel page written anew")

    def receive(self, message):
        self.js("window.__orvelReceive(arguments[0])", message)

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def buttons(self):
        return self.js(BUTTONS)

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def frames(self):
        self.driver.execute_async_script(FRAMES)

    # --- what the page sends and takes

    def test_ready_own_buttons_and_what_it_takes(self):
        self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": "ready"}])
        self.assertEqual(self.driver.title, "Orvel — thanh bên")
        self.assertEqual(self.find("#grip").get_attribute("title"), GRIP_TITLE)
        # Before the first state only the panel's own buttons show.
        self.assertEqual(self.buttons(), [])
        self.assertEqual([[b.get_attribute("id"), b.get_attribute("title")]
                          for b in self.driver.find_elements(By.CSS_SELECTOR, "button") if b.is_displayed()],
                         [[id, title] for id, title, _ in OWN_BUTTONS])
        self.assertFalse(self.find("#state").is_displayed())

        self.receive(side([app("zalo", name="Một")]))
        self.assertEqual([b["id"] for b in self.buttons()], ["zalo"])
        # Only `side` messages are taken.
        for message in [{"type": "ui", "apps": [app("x")]}, {"apps": [app("x")]}, {"type": "Side", "apps": []},
                        None, "side", [side([])]]:
            with self.subTest(message=message):
                self.receive(message)
                self.assertEqual([b["id"] for b in self.buttons()], ["zalo"])
        # Entries that are not apps are left out.
        self.receive(side([None, 5, "x", {"name": "no id"}, app("b")]))
        self.assertEqual([b["id"] for b in self.buttons()], ["b"])
        self.assertEqual(self.sent(), [], "ready is sent once")

    def test_buttons_badges_and_tooltips(self):
        # (app, then what its button shows)
        cases = [
            (app("a", unread=100), dict(badge="99+", title="Zalo — 100 chưa đọc" + HINT)),
            (app("b", unread=99), dict(badge="99", title="Zalo — 99 chưa đọc" + HINT)),
            (app("c", unread=1, dot=True), dict(badge="1")),
            (app("d", unread=0, dot=True), dict(badge="dot", title="Zalo" + HINT)),
            (app("e", unread=0, dot=False), dict(badge=None, sound=False)),
            (app("f", loaded=False), dict(loaded=False, title="Zalo (chưa mở)" + HINT)),
            (app("g", loaded=False, unread=5, name="Thư"), dict(badge="5", title="Thư — 5 chưa đọc (chưa mở)" + HINT)),
            (app("h", audible=True), dict(sound=True, loaded=True)),
            (app("i", name="", unread=3), dict(title=" — 3 chưa đọc" + HINT)),
        ]
        self.receive(side([a for a, _ in cases], open="c"))
        buttons = self.buttons()
        self.assertEqual([b["id"] for b in buttons], [a["id"] for a, _ in cases])
        self.assertEqual([b["id"] for b in buttons if b["on"]], ["c"])
        for (data, shown), button in zip(cases, buttons):
            with self.subTest(app=data):
                self.assertEqual({k: button[k] for k in shown}, shown)
                self.assertEqual(button["img"], PIC)

    def test_letter_tiles(self):
        # (name, host, icon) → the tile's letter and the host (else name) its colour follows
        cases = [
            ("  zalo ", "chat.zalo.me", "", "z", "chat.zalo.me"),
            ("Tin nhắn", "", "", "T", "Tin nhắn"),
            ("", "mail.test", "", "m", "mail.test"),
            ("   ", "", "", "?", "   "),
            ("", "", "", "?", ""),
            ("😀 Vui", "😀.test", "", "😀", "😀.test"),
            ("Ông", "ong.test", "", "Ô", "ong.test"),
            # Icons are the browser's own paths; no other address is loaded.
            ("Web", "web.test", "https://web.test/favicon.ico", "W", "web.test"),
            ("Xa", "xa.test", "//xa.test/favicon.ico", "X", "xa.test"),
            ("Js", "js.test", "javascript:window.__pwned=1", "J", "js.test"),
            ("Số", "so.test", 42, "S", "so.test"),
        ]
        self.receive(side([app(str(i), name=n, host=h, icon=c) for i, (n, h, c, _, _) in enumerate(cases)]))
        for (name, host, icon, letter, basis), button in zip(cases, self.buttons()):
            with self.subTest(name=name, host=host, icon=icon):
                self.assertEqual((button["img"], button["tile"]), (None, [letter, tile_colour(basis)]))
        self.assertEqual(self.js("return document.querySelectorAll('img').length"), 0)

    def test_a_failed_icon_stays_a_letter_tile(self):
        self.receive(side([app("a", icon=FAIL, name="Ảnh"), app("b")]))
        wait_until(lambda: self.buttons()[0]["tile"], what="the letter tile after the failure")
        wait_until(lambda: self.js("const i = document.querySelector('[data-app=\"b\"] img');"
                                   "return !!i && i.complete && i.naturalWidth > 0"), what="the picture that loads")
        tile = ["Ả", tile_colour("chat.zalo.me")]
        images = "return Array.from(document.querySelectorAll('img')).map((i) => i.getAttribute('src'))"
        # The same address again: patched, rebuilt in another order, with
        # another app taking it up; none of them asks for it again.
        for apps in [[app("a", icon=FAIL, name="Ảnh", unread=2), app("b")],
                     [app("b"), app("a", icon=FAIL, name="Ảnh")],
                     [app("b"), app("a", icon=FAIL, name="Ảnh"), app("c", icon=FAIL, name="Ảnh")]]:
            with self.subTest(apps=[a["id"] for a in apps]):
                self.receive(side(apps))
                self.assertEqual([b["tile"] for b in self.buttons() if b["id"] != "b"], [tile] * (len(apps) - 1))
                self.assertEqual(self.js(images), [PIC])
        # Another address is tried.
        self.receive(side([app("a", icon=PIC)]))
        self.assertEqual(self.buttons()[0]["img"], PIC)

    def test_patching_and_rebuilding(self):
        mark = ("const m = document.getElementById('mark'); const on = document.querySelector('#apps > .on');"
                "return [m.classList.contains('shown'), on ? Math.abs(new DOMMatrix(getComputedStyle(m).transform).m41"
                " - (on.offsetLeft + (on.offsetWidth - m.offsetWidth) / 2)) < 0.5 : null]")
        # Every button and its picture get a tag that only the same element keeps.
        tag = ("document.querySelectorAll('#apps > .sp-app').forEach((b, i) => {"
               "b.__tag = i + 1; const p = b.querySelector('img'); if (p) p.__tag = i + 1; });")
        tags = ("return Array.from(document.querySelectorAll('#apps > .sp-app')).map((b) => {"
                "const p = b.querySelector('img'); return [b.__tag || 0, p ? p.__tag || 0 : null]; })")
        self.receive(side([app("a"), app("b"), app("c")], open="a"))
        self.assertEqual(self.js(mark), [True, True])
        self.js(tag)
        # (state, then whether the buttons are the same elements as before)
        cases = [
            (side([app("a"), app("b"), app("c")], open="a"), True),
            (side([app("a", unread=3), app("b", audible=True), app("c")], open="b"), True),
            (side([app("a", unread=4), app("b", loaded=False), app("c", name="Khác")], open="c"), True),
            (side([app("a"), app("b"), app("c")], open=None), True),
            (side([app("b"), app("a"), app("c")], open="a"), False),
            (side([app("b"), app("a")], open="a"), False),
        ]
        for state, same in cases:
            with self.subTest(open=state["open"], ids=[a["id"] for a in state["apps"]]):
                self.receive(state)
                buttons = self.buttons()
                self.assertEqual([b["id"] for b in buttons if b["on"]], [state["open"]] if state["open"] else [])
                # A patched button keeps its picture when the picture did not change.
                self.assertEqual(self.js(tags), [[i + 1, i + 1] for i in range(3)] if same else [[0, 0]] * len(buttons))
                self.assertEqual(self.js(mark), [True, True] if state["open"] else [False, None])
                self.js(tag)
        # What a patch draws is what a build draws.
        changed = side([app("b", unread=120, audible=True, icon=""), app("a", loaded=False, dot=True, name="Ảnh")],
                       open="b")
        self.receive(changed)
        patched = self.buttons()
        self.assertEqual(self.js(tags), [[1, None], [2, 2]])
        self.receive(side([app("x")]))
        self.receive(changed)
        self.assertEqual(self.buttons(), patched)

    def test_entry_animation_and_badge_pop(self):
        # Each button: the delay of its entry, whether it animates, whether
        # its badge pops and animates; read in the script that delivers.
        receive = ("window.__orvelReceive(arguments[0]);"
                   "return Array.from(document.querySelectorAll('#apps > .sp-app')).map((b) => {"
                   "const badge = b.querySelector('.sp-badge');"
                   "return [b.classList.contains('enter') ? b.style.animationDelay : null,"
                   " b.getAnimations().length > 0, badge ? badge.classList.contains('pop') : null,"
                   " badge ? badge.getAnimations().length > 0 : null]; })")
        still = [None, False, None, None]
        # (unread counts of the apps a, b, c…, then whether each badge pops)
        steps = [
            ((1, 5, 0), (True, True, None)),
            ((2, 5, 0), (True, False, None)),
            ((2, 5, 0), (False, False, None)),
            ((1, 150, 0), (False, True, None)),
            # "99+" either way, and still a rise
            ((1, 200, 0), (False, True, None)),
            ((0, 200, 0), (None, False, None)),
            ((3, 200, 0), (True, False, None)),
            # an app not seen before has nothing to rise from
            ((3, 200, 0, 4), (False, False, None, False)),
        ]
        for first, motion in enumerate([True, False]):
            with self.subTest(motion=motion):
                if first:
                    self.setUp()
                three = side([app("a"), app("b"), app("c")], motion=motion)
                self.assertEqual(self.js(receive, three),
                                 [[f"{i * 40}ms", True, None, None] for i in range(3)] if motion else [still] * 3)
                # Only the first build comes in.
                self.receive(side([app("x")], motion=motion))
                self.assertEqual(self.js(receive, three), [still] * 3)
                for counts, pops in steps:
                    self.frames()
                    self.js("document.querySelectorAll('.pop').forEach((b) => b.classList.remove('pop'))")
                    state = side([app(id, unread=n) for id, n in zip("abcd", counts)], motion=motion)
                    got = self.js(receive, state)
                    expected = [p if p is None or motion else False for p in pops]
                    self.assertEqual([g[2] for g in got], expected, counts)
                    self.assertEqual([g[3] for g in got], expected, counts)
                self.assertEqual(self.js("return document.documentElement.classList.contains('no-motion')"),
                                 not motion)

    def test_the_open_apps_state(self):
        spinner = "#reload .sp-spin"
        # (flags of the open app, then the label, the reload button's title, its warning look, a spinner)
        cases = [
            ({}, None, "Tải lại", False, False),
            ({"hung": True}, "Không phản hồi", "Mở lại ứng dụng này", True, False),
            ({"crashed": True}, "Đã dừng", "Mở lại ứng dụng này", True, False),
            ({"hung": True, "crashed": True}, "Không phản hồi", "Mở lại ứng dụng này", True, False),
            ({"loading": True}, None, "Tải lại", False, True),
            ({"loading": True, "hung": True}, "Không phản hồi", "Mở lại ứng dụng này", True, False),
            ({"loading": True, "crashed": True}, "Đã dừng", "Mở lại ứng dụng này", True, False),
            ({}, None, "Tải lại", False, False),
        ]
        for flags, text, title, warn, spins in cases:
            with self.subTest(flags=flags):
                self.receive(side([app("other", hung=True, loading=True), app("a", **flags)], open="a"))
                state = self.find("#state")
                self.assertEqual(state.text if state.is_displayed() else None, text)
                reload = self.find("#reload")
                self.assertEqual(reload.get_attribute("title"), title)
                self.assertEqual("warn" in reload.get_attribute("class").split(), warn)
                self.assertEqual(bool(self.driver.find_elements(By.CSS_SELECTOR, spinner)), spins)
                self.assertEqual(bool(self.driver.find_elements(By.CSS_SELECTOR, "#reload svg")), not spins)
        # Another app's state is not the panel's.
        self.receive(side([app("other", hung=True, loading=True), app("a")], open=None))
        self.assertFalse(self.find("#state").is_displayed())
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, spinner), [])
        # The width button names the wanted width.
        width = self.find("#width")
        for value, title in [(420, "Đổi độ rộng bảng (đang 420px)"), (560, "Đổi độ rộng bảng (đang 560px)"),
                             ("560", "Đổi độ rộng bảng")]:
            with self.subTest(width=value):
                self.receive(side([app("a")], width=value))
                self.assertEqual(width.get_attribute("title"), title)

    # --- commands

    def test_clicks_send_commands(self):
        self.receive(side([app("a"), app("b")], open="a"))
        self.sent()
        for id, _, word in OWN_BUTTONS:
            with self.subTest(button=id):
                self.find("#" + id).click()
                self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": word}])
        for id in ["a", "b"]:
            with self.subTest(app=id):
                self.find(f'#apps [data-app="{id}"]').click()
                self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": "open", "app": id}])
                # The driver's middle button lets go as the left one: the
                # events are the engine's for a real middle click.
                self.js("for (const type of ['mousedown', 'mouseup', 'auxclick'])"
                        " arguments[0].dispatchEvent(new MouseEvent(type, {button: 1, bubbles: true,"
                        " cancelable: true}));", self.find(f'#apps [data-app="{id}"]'))
                self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": "unload", "app": id}])
        # Between the buttons, the spacer and the state label send nothing.
        first = self.js("const r = document.querySelector('#apps [data-app=\"a\"]').getBoundingClientRect();"
                        "return [r.right, r.top + r.height / 2]")
        spacer = self.js("const r = document.getElementById('spacer').getBoundingClientRect();"
                         "return [r.left + r.width / 2, r.top + r.height / 2]")
        for x, y in [(first[0] + 1, first[1]), tuple(spacer)]:
            with self.subTest(at=(x, y)):
                actions = ActionBuilder(self.driver)
                actions.pointer_action.move_to_location(int(x), int(y)).click()
                actions.perform()
                self.assertEqual(self.sent(), [])
        # No menu of the page's opens. In a bare view the right press never
        # reaches the page, and the driver's leaves its button held for the
        # engine, so the event is the page's own making.
        for selector in ['#apps [data-app="b"]', "#spacer", "#grip"]:
            with self.subTest(context_menu=selector):
                self.assertFalse(self.js("return arguments[0].dispatchEvent(new MouseEvent('contextmenu',"
                                         " {bubbles: true, cancelable: true, button: 2}))", self.find(selector)))
        self.assertEqual(self.sent(), [])

    # --- the grip

    def place_grip(self):
        """The page 380 pixels wide to itself, with the grip 400 pixels in
        from the view's left, so that the pointer can go 200 to the left
        of it; returns the grip's centre."""
        self.js("window.innerWidth = 380; document.getElementById('bar').style.marginLeft = '400px';")
        self.assertEqual(self.js("return window.innerWidth"), 380)
        return self.js("const r = document.getElementById('grip').getBoundingClientRect();"
                       "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]")

    def resizing(self):
        return self.js("return document.documentElement.classList.contains('resizing')")

    def test_grip_drags_with_the_real_pointer(self):
        self.receive(side([app("a")], open="a"))
        self.sent()
        x, y = self.place_grip()
        # (pointer's moves from the press, then the last message, None for nothing)
        cases = [
            ([(-200, 0)], {"value": 580, "app": "done"}),
            ([(-50, 0), (-120, 3), (-200, 0)], {"value": 580, "app": "done"}),
            ([(-1, 0)], None),
            ([(1, 0)], None),
            ([(-1, 0), (1, 0), (0, 1)], None),
            ([(-2, 0)], {"value": 382, "app": "done"}),
            ([(60, 0)], {"value": 320, "app": "done"}),
            # Back where it was pressed: the drag still ends.
            ([(-40, 0), (0, 0)], {"value": 380, "app": "done"}),
        ]
        for moves, last in cases:
            with self.subTest(moves=moves):
                time.sleep(CLICK_APART)
                actions = ActionBuilder(self.driver, duration=0)
                actions.pointer_action.move_to_location(x, y).pointer_down()
                for dx, dy in moves:
                    actions.pointer_action.move_to_location(x + dx, y + dy)
                actions.perform()
                self.assertTrue(self.resizing())
                self.frames()
                actions = ActionBuilder(self.driver, duration=0)
                actions.pointer_action.pointer_up()
                actions.perform()
                self.frames()
                time.sleep(0.1)
                sent = self.sent()
                self.assertFalse(self.resizing())
                if last is None:
                    self.assertEqual(sent, [])
                    continue
                self.assertEqual(sent[-1], {"cmd": "sidePanel", "action": "resizeTo", **last})
                during = sent[:-1]
                self.assertTrue(during, "the panel follows the pointer before the release")
                self.assertTrue(all(m.keys() == {"cmd", "action", "value"} and m["action"] == "resizeTo"
                                    for m in during), during)
                self.assertEqual(during[-1]["value"], x - (x + moves[-1][0]) + 380)

    def test_grip_double_click(self):
        self.sent()
        self.place_grip()
        ActionChains(self.driver).double_click(self.find("#grip")).perform()
        self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": "resizeTo", "value": 380, "app": "done"}])

    def test_grip_sends_once_a_frame_and_ignores_a_second_press(self):
        """Pointer events of the page's own making: a real pointer cannot
        move twice within one frame on cue."""
        move = ("const g = document.getElementById('grip');"
                "for (const [type, id, x, button] of arguments[0])"
                " g.dispatchEvent(new PointerEvent(type, {pointerId: id, isPrimary: id === 1, button: button ??"
                " (type === 'pointermove' ? -1 : 0), buttons: 1, screenX: x, screenY: 300, bubbles: true,"
                " cancelable: true}));"
                "return window.__sent.splice(0);")
        self.sent()
        self.js("window.innerWidth = 380")
        # Only the primary button drags.
        for button in [1, 2]:
            self.assertEqual(self.js(move, [["pointerdown", 1, 1000, button], ["pointermove", 1, 900],
                                            ["pointerup", 1, 900, button]]), [])
            self.frames()
            self.assertEqual(self.sent(), [])
            self.assertFalse(self.resizing())
        self.assertEqual(self.js(move, [["pointerdown", 1, 1000], ["pointermove", 1, 990],
                                        ["pointermove", 1, 950], ["pointermove", 1, 900]]), [])
        self.assertTrue(self.resizing())
        self.frames()
        self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": "resizeTo", "value": 480}])
        # A second press, and another pointer's moves, change nothing.
        self.assertEqual(self.js(move, [["pointerdown", 1, 700], ["pointerdown", 2, 700],
                                        ["pointermove", 2, 600], ["pointerup", 2, 600]]), [])
        self.frames()
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.js(move, [["pointermove", 1, 850], ["pointerup", 1, 800]]),
                         [{"cmd": "sidePanel", "action": "resizeTo", "value": 580, "app": "done"}])
        # The frame asked for before the release sends nothing after it.
        self.frames()
        self.assertEqual(self.sent(), [])
        self.assertFalse(self.resizing())
        # A cancelled drag ends without its "done".
        self.assertEqual(self.js(move, [["pointerdown", 1, 1000], ["pointermove", 1, 900],
                                        ["pointercancel", 1, 900]]), [])
        self.frames()
        self.assertEqual(self.sent(), [])
        self.assertFalse(self.resizing())

    # --- outside texts and the accent

    def test_outside_texts_show_literally(self):
        self.sent()
        for text in ["<img src=x onerror=alert(1)>"] + HOSTILE:
            with self.subTest(text=text):
                self.receive(side([app(text, name=text, host=text, icon=""), app("b", name="", host=text, icon="")],
                                  open=text))
                buttons = self.buttons()
                self.assertEqual([(b["id"], b["title"], b["tile"][0]) for b in buttons],
                                 [(text, text + HINT, text[0]), ("b", "" + HINT, text[0])])
                self.assertEqual(self.js("return document.querySelectorAll('#apps img, #apps b').length"), 0)
                self.assertIsNone(self.js("return window.__pwned || null"))
                self.find("#apps .sp-app.on").click()
                self.assertEqual(self.sent(), [{"cmd": "sidePanel", "action": "open", "app": text}])

    def test_accent(self):
        accent = "return document.documentElement.style.getPropertyValue('--accent')"
        # (accent sent, accent in force after it)
        cases = [("#12AB34", "#12AB34"), ("red", "#12AB34"), ("#abc", "#12AB34"), ("#12AB34;color:red", "#12AB34"),
                 ("#12AB3G", "#12AB34"), ("#12AB3456", "#12AB34"),
                 ("x#12AB35", "#12AB34"), (None, "#12AB34"), (1193012, "#12AB34"), ("#00ff7f", "#00ff7f")]
        for value, applied in cases:
            with self.subTest(accent=value):
                self.receive(side([app("a")], accent=value))
                self.assertEqual(self.js(accent), applied)


if __name__ == "__main__":
    unittest.main()
