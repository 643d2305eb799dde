"""The chrome page's keyboard: its shortcut keys, typing in the address bar
with completion and suggestions, the tab overview's keys and the find bar.

A bare view of the chrome page, whose message channel is a stub that keeps
what the page posts; the browser's side is played by fixture messages."""

import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from orvel_ui import CHROME_URL, Browser, wait_until

STUB = """
window.__sent = [];
window.ipc = {postMessage: (m) => window.__sent.push(JSON.parse(m))};
"""


def tab(id, title, url=None, **more):
    url = url or f"https://{title.lower()}.vn/"
    return {"id": id, "profile": "p1", "incognito": False, "title": title, "url": url,
            "pinned": False, "group": None, "space": 0, "thumb": 0, "favicon": 0, **more}


def state(tabs, active, **more):
    current = next(t for t in tabs if t["id"] == active)
    return {
        "type": "state", "tabs": tabs, "active": active, "groups": [], "collapsedProfiles": [], "spaceShown": {},
        "profiles": [{"id": "p1", "name": "Cá nhân", "color": "#5291DE"}], "settings": {},
        "page": {"url": current["url"], "raw": current["url"], "security": {"level": "secure"}},
        "window": {"kind": "normal"}, "overview": False, **more,
    }


TABS = [tab(1, "Alpha"), tab(2, "Beta"), tab(3, "Gamma")]


class ChromeKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser("--automation").__enter__()
        cls.driver = cls.browser.driver
        cls.driver.switch_to.new_window("window")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    def setUp(self):
        # A fresh page for every test: nothing typed, nothing open.
        self.driver.get(CHROME_URL)
        wait_until(lambda: self.js("return typeof window.__orvelReceive === 'function'"), what="the chrome page")
        self.js(STUB)
        self.receive(state(TABS, 1))
        self.sent()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def receive(self, msg):
        self.js("window.__orvelReceive(arguments[0])", msg)

    def sent(self):
        """What the page posted since the last call."""
        return self.js("return window.__sent.splice(0)")

    def keys(self, *chord):
        """Presses the keys of `chord` together on the element that has the
        keyboard."""
        actions = ActionChains(self.driver)
        for k in chord[:-1]:
            actions.key_down(k)
        actions.send_keys(chord[-1])
        for k in reversed(chord[:-1]):
            actions.key_up(k)
        actions.perform()

    def type(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def field(self):
        return self.js("const f = document.getElementById('omniInput');"
                       "return [f.value, f.selectionStart, f.selectionEnd]")

    def focus_field(self):
        self.js("document.getElementById('omniInput').focus()")
        # The field selects its text on the next turn of the event loop.
        wait_until(lambda: self.js("const f = document.getElementById('omniInput');"
                                   "return f.selectionEnd === f.value.length"), what="the field's selection")

    # --- shortcut keys

    def test_shortcut_keys_send_their_names(self):
        cases = [
            ((Keys.CONTROL, "1"), "tab1"),
            ((Keys.CONTROL, "8"), "tab8"),
            ((Keys.CONTROL, "9"), "lastTab"),
            ((Keys.ALT, "3"), "space3"),
            ((Keys.ALT, "9"), "space9"),
            ((Keys.CONTROL, "t"), "newTab"),
            ((Keys.CONTROL, Keys.SHIFT, "t"), "reopenClosedTab"),
            ((Keys.CONTROL, Keys.ALT, "n"), "smallWindow"),
            ((Keys.CONTROL, "n"), "newWindow"),
            ((Keys.CONTROL, Keys.SHIFT, "n"), "newIncognitoTab"),
            ((Keys.CONTROL, "w"), "closeTab"),
            ((Keys.CONTROL, Keys.TAB), "nextTab"),
            ((Keys.CONTROL, Keys.SHIFT, Keys.TAB), "prevTab"),
            ((Keys.CONTROL, Keys.F5), "hardReload"),
            ((Keys.F5,), "reload"),
            ((Keys.CONTROL, "r"), "reload"),
            ((Keys.ALT, Keys.ARROW_LEFT), "back"),
            ((Keys.CONTROL, ","), "settings"),
            ((Keys.CONTROL, Keys.SHIFT, ","), "toggleLayout"),
            ((Keys.SHIFT, Keys.ESCAPE), "taskManager"),
            ((Keys.F3,), "find"),
            ((Keys.ESCAPE,), "escape"),
        ]
        for chord, name in cases:
            with self.subTest(name=name, chord=chord):
                self.js("document.activeElement.blur()")
                self.keys(*chord)
                self.assertEqual(self.sent(), [{"cmd": "shortcut", "name": name}])

    def test_focus_keys_select_the_address_without_telling_the_browser(self):
        for chord in [(Keys.CONTROL, "l"), (Keys.ALT, "d"), (Keys.F6,)]:
            with self.subTest(chord=chord):
                self.js("document.activeElement.blur()")
                self.keys(*chord)
                self.assertEqual(self.js("return document.activeElement.id"), "omniInput")
                self.assertEqual(self.field(), ["https://alpha.vn/", 0, len("https://alpha.vn/")])
                self.assertEqual([m for m in self.sent() if m["cmd"] == "shortcut"], [])

    # --- typing in the address bar

    def suggestions(self, query, inline=None, items=None):
        self.receive({"type": "suggestions", "query": query, "inline": inline,
                      "items": items if items is not None else [{"kind": "url", "title": "example.com",
                                                                 "input": "example.com"}]})

    def test_completion_follows_typing_and_never_follows_a_paste(self):
        paste = ("const f = document.getElementById('omniInput'); f.value = 'exa';"
                 "f.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste', data: 'exa'}))")
        drop = paste.replace("insertFromPaste", "insertFromDrop")
        cases = [
            ("typed", lambda: self.type("exa"), ["example.com", 3, 11]),
            ("pasted", lambda: self.js(paste), ["exa", 3, 3]),
            ("dropped", lambda: self.js(drop), ["exa", 3, 3]),
            ("typed then erased", lambda: self.type("exam" + Keys.BACKSPACE), ["exa", 3, 3]),
        ]
        for name, enter, shown in cases:
            with self.subTest(name):
                self.setUp()
                self.focus_field()
                self.js("document.getElementById('omniInput').value = ''")
                enter()
                self.sent()
                self.suggestions("exa", "example.com")
                self.assertEqual(self.field(), shown)

    def test_the_next_letter_keeps_the_completion_without_the_browser(self):
        self.focus_field()
        self.type("exa")
        self.suggestions("exa", "example.com")
        self.sent()
        self.type("m")
        self.assertEqual(self.field(), ["example.com", 4, 11])
        self.assertEqual(self.sent(), [{"cmd": "omniboxInput", "text": "exam"}])
        # A letter off the address drops it.
        self.type("z")
        self.assertEqual(self.field(), ["examz", 5, 5])

    def test_escape_undoes_the_field_one_step_at_a_time(self):
        self.focus_field()
        self.type("exa")
        self.suggestions("exa", "example.com")
        self.sent()
        steps = [
            # (what is left after Escape, what is sent, the field has the keyboard)
            (["exa", 3, 3], [], True),
            (["exa", 3, 3], [{"cmd": "popupClose"}], True),
            (["https://alpha.vn/"], [], False),
        ]
        for shown, commands, focused in steps:
            self.keys(Keys.ESCAPE)
            self.assertEqual(self.field()[:len(shown)], shown)
            self.assertEqual(self.sent(), commands)
            self.assertEqual(self.js("return document.activeElement.id") == "omniInput", focused)
        # Nothing typed is left: the field shows the address again.
        wait_until(lambda: self.js("return document.getElementById('omni').classList.contains('show-display')"),
                   what="the address display")

    def test_the_unified_row_resends_the_suggestions_width(self):
        self.receive(state(TABS, 1, settings={"tabLayout": "unified"}))
        self.focus_field()
        self.type("ex")
        self.suggestions("ex")
        [popup] = [m for m in self.sent() if m["cmd"] == "popup"]
        width = "return Math.round(document.getElementById('omni').getBoundingClientRect().width)"
        self.assertEqual(popup["data"]["width"], self.js(width))
        self.js("document.getElementById('omni').closest('.tab').style.width = '480px'")
        update = wait_until(lambda: [m for m in self.sent() if m["cmd"] == "popupUpdate"], what="a new width")
        self.assertEqual([m["data"]["width"] for m in update], [self.js(width)])
        self.assertNotEqual(popup["data"]["width"], self.js(width))

    def test_an_input_method_types_only_what_it_ends_with(self):
        self.focus_field()
        self.js("""
            const f = document.getElementById('omniInput');
            f.value = '';
            f.dispatchEvent(new CompositionEvent('compositionstart'));
            for (const text of ['v', 'vi', 'việ']) {
              f.value = text;
              f.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText', data: text}));
            }
            f.dispatchEvent(new CompositionEvent('compositionend', {data: 'việ'}));
            f.dispatchEvent(new InputEvent('input', {inputType: 'insertFromComposition', data: 'việ'}));
        """)
        self.assertEqual(self.sent(), [{"cmd": "omniboxInput", "text": "việ"}])

    def test_suggestions_for_an_older_query_are_ignored(self):
        self.focus_field()
        self.type("exam")
        self.sent()
        self.suggestions("exa", "example.com")
        self.assertEqual(self.field(), ["exam", 4, 4])
        self.assertEqual(self.sent(), [])
        self.suggestions("exam", "example.com")
        self.assertEqual(self.field(), ["example.com", 4, 11])
        [popup] = self.sent()
        self.assertEqual((popup["cmd"], popup["kind"], popup["placement"], popup["focus"]),
                         ("popup", "suggest", "below", False))
        self.assertEqual(popup["data"]["sel"], 0)
        self.assertEqual(popup["data"]["width"], round(self.js(
            "return document.getElementById('omni').getBoundingClientRect().width")))
        # The next answer updates the open list instead of opening another.
        self.type("p")
        self.sent()
        self.suggestions("examp", "example.com")
        self.assertEqual([m["cmd"] for m in self.sent()], ["popupUpdate"])

    def test_enter_takes_the_selected_suggestion(self):
        items = [
            {"kind": "tab", "title": "Trang mở", "detail": "https://gi.vn/", "input": "https://gi.vn/", "tabId": 7},
            {"kind": "url", "title": "gitlab.com", "detail": "", "input": "gitlab.com"},
        ]
        close = [{"cmd": "popupClose"}]
        go = [{"cmd": "navigate", "input": "gitlab.com"}] + close
        cases = [
            # (name, keys before Enter, Enter, what is sent)
            ("a tab switches to it", [], (Keys.ENTER,), [{"cmd": "activateTab", "id": 7, "replaceBlank": True}] + close),
            ("moved down", [Keys.ARROW_DOWN], (Keys.ENTER,), go),
            ("moved round", [Keys.ARROW_DOWN] * 3, (Keys.ENTER,), go),
            ("moved up round", [Keys.ARROW_UP], (Keys.ENTER,), go),
            ("alt: a new tab", [Keys.ARROW_DOWN], (Keys.ALT, Keys.ENTER), [{"cmd": "newTab", "url": "gitlab.com"}] + close),
            ("list closed: the text", [Keys.ESCAPE], (Keys.ENTER,), [{"cmd": "navigate", "input": "gi"}]),
        ]
        for name, moves, enter, commands in cases:
            with self.subTest(name):
                self.setUp()
                self.focus_field()
                self.type("gi")
                self.suggestions("gi", None, items)
                for k in moves:
                    self.keys(k)
                self.sent()
                self.keys(*enter)
                self.assertEqual(self.sent(), commands)
                self.assertNotEqual(self.js("return document.activeElement.id"), "omniInput")

    def test_a_blank_field_takes_nothing(self):
        self.focus_field()
        self.type(Keys.BACKSPACE + "   ")
        self.sent()
        self.keys(Keys.ENTER)
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.js("return document.activeElement.id"), "omniInput")

    def test_arrows_move_the_suggestion_round(self):
        self.focus_field()
        self.type("gi")
        self.suggestions("gi", None, [{"kind": "url", "title": t, "input": t} for t in ("a", "b", "c")])
        self.sent()
        selected = []
        for k in [Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_UP]:
            self.keys(k)
            [update] = self.sent()
            self.assertEqual(update["cmd"], "popupUpdate")
            selected.append(update["data"]["sel"])
        self.assertEqual(selected, [1, 2, 0, 2])

    # --- the tab overview

    def overview_cards(self):
        return self.js("return Array.from(document.querySelectorAll('#ovGrid .ov-card[data-id]'),"
                       " c => [Number(c.dataset.id), c.classList.contains('selected')])")

    def open_overview(self):
        self.js("document.activeElement.blur()")
        self.keys(Keys.CONTROL, Keys.SHIFT, "a")
        self.assertEqual(self.sent(), [{"cmd": "overview", "open": True}])
        self.receive({"type": "overviewReady"})
        self.assertEqual(self.js("return document.activeElement.id"), "ovSearch")

    def test_arrows_in_a_typed_overview_search_move_the_caret(self):
        self.receive(state(TABS, 2))
        self.open_overview()
        self.assertEqual(self.overview_cards(), [[1, False], [2, True], [3, False]])
        self.type("a")
        self.keys(Keys.ARROW_LEFT)
        self.assertEqual(self.js("return document.getElementById('ovSearch').selectionStart"), 0)
        self.assertEqual(self.overview_cards(), [[1, False], [2, True], [3, False]])
        # Escape empties the search first; then the arrows move the selection.
        self.keys(Keys.ESCAPE)
        self.assertEqual(self.js("return document.getElementById('ovSearch').value"), "")
        self.keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.overview_cards(), [[1, False], [2, False], [3, True]])
        self.assertEqual(self.sent(), [])
        self.keys(Keys.CONTROL, "w")
        self.assertEqual(self.sent(), [{"cmd": "closeTab", "id": 3}])
        self.keys(Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "overview", "open": False, "activate": 3}])
        self.assertTrue(self.js("return document.getElementById('overview').hidden"))

    def test_overview_search_filters_the_cards(self):
        self.open_overview()
        self.type("gam")
        self.assertEqual(self.overview_cards(), [[3, True]])
        self.type("x")
        self.assertEqual(self.js("return document.querySelector('#ovGrid .ov-empty').textContent"),
                         "Không có tab nào khớp “gamx”")
        # Escape with a search clears it; a second one leaves the overview.
        self.keys(Keys.ESCAPE)
        self.keys(Keys.ESCAPE)
        self.assertEqual(self.sent(), [{"cmd": "overview", "open": False, "activate": 1}])

    # --- the find bar

    def count(self):
        return self.js("const c = document.getElementById('findCount'); return c.hidden ? null : c.textContent")

    def test_find_counts_come_from_fresh_searches(self):
        self.receive({"type": "findOpen"})
        self.assertEqual(self.js("return document.activeElement.id"), "findInput")
        self.type("ab")
        self.assertEqual(self.sent()[-1], {"cmd": "findText", "text": "ab", "fresh": True, "back": False})
        cases = [
            # (what the user does before the count arrives, count, shown)
            ("typed", lambda: self.type("c"), 5, "5 kết quả"),
            ("next match", lambda: self.keys(Keys.ENTER), 7, "5 kết quả"),
            ("typed", lambda: self.type("d"), 1000, "999+ kết quả"),
            ("previous match", lambda: self.keys(Keys.SHIFT, Keys.ENTER), 0, "Không thấy"),
            ("typed", lambda: self.type("e"), 999, "999 kết quả"),
            ("emptied", lambda: self.js("const f = document.getElementById('findInput'); f.select();"
                                        "document.execCommand('delete')"), 0, None),
        ]
        for what, act, n, shown in cases:
            with self.subTest(what=what, count=n):
                act()
                self.receive({"type": "findResult", "count": n})
                self.assertEqual(self.count(), shown)
        steps = [m for m in self.sent() if m["cmd"] == "findText" and not m["fresh"]]
        self.assertEqual([m["back"] for m in steps], [False, True])

    def test_find_bar_closes_when_the_active_tab_changes(self):
        self.receive({"type": "findOpen"})
        self.type("ab")
        self.receive(state(TABS, 1))
        self.sent()
        self.receive(state(TABS, 2))
        self.assertEqual(self.sent(), [{"cmd": "findClose"}])
        self.assertTrue(self.js("return document.getElementById('findBar').hidden"))
        # Escape in the field closes it for the user and is no shortcut.
        self.receive({"type": "findOpen"})
        self.assertEqual(self.sent(), [{"cmd": "findText", "text": "ab", "fresh": True}])
        self.keys(Keys.ESCAPE)
        self.assertEqual(self.sent(), [{"cmd": "findClose"}])


if __name__ == "__main__":
    unittest.main()
