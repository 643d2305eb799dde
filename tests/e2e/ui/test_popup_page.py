"""The popup page's frame: the classes of one popup's life and their
timings, the animations its style sheet gives them, size reports, updates,
the menu rows with their keys, and which elements may send an action.

A bare view of the popup page whose message channel is a stub that keeps
what the page posts; the browser's side is played by calling the page's
entry points the way the browser's scripts do."""

import json
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, BareViewCase, wait_until

POPUP_URL = "orvel://localhost/popup"

STUB = """
window.__sent = [];
window.ipc = {postMessage: (m) => window.__sent.push(JSON.parse(m))};
window.__classes = [];
const root = document.getElementById('root');
new MutationObserver(() => window.__classes.push([performance.now(), root.className]))
  .observe(root, {attributes: true, attributeFilter: ['class']});
"""

# What the browser runs to show a popup: the root's data attributes, then
# the render call.
RENDER = """
const [seq, kind, data, os, motion, place] = arguments;
document.documentElement.dataset.os = os;
document.documentElement.dataset.motion = motion;
document.documentElement.dataset.place = place;
window.__popupRender(seq, kind, data);
"""



def row(label, cmd="newTab", **more):
    return {"label": label, "act": {"cmd": cmd}, **more}


MENU = [row("Tab mới", icon="plus", hint="Ctrl+T"), {"sep": True}, row("Cửa sổ mới"), row("Thoát", "quit")]


class PopupPage(BareViewCase):
    def setUp(self):
        self.driver.get(POPUP_URL)
        wait_until(lambda: self.js("return typeof window.__popupRender === 'function'"), what="the popup page")
        self.js(STUB)

    def render(self, seq, data, kind="menu", motion="on", place="below", os="linux"):
        self.js(RENDER, seq, kind, data, os, motion, place)

    def shown(self, seq, items, motion="off", **more):
        """A menu placed and fully in, with nothing sent yet."""
        self.render(seq, {"items": items}, motion=motion, **more)
        self.js("window.__popupPlaced(arguments[0])", seq)
        self.sent()

    def sent(self):
        return self.js("return window.__sent.splice(0)")

    def classes(self):
        return set(self.js("return document.getElementById('root').className").split())

    def acts(self):
        """Every element that can send an action: its tag and the action
        texts it carries."""
        return self.js(
            "return Array.from(document.querySelectorAll('#root [data-act], #root [data-down]'))"
            ".map(e => [e.tagName, e.getAttribute('data-act'), e.getAttribute('data-down')])"
        )

    def tags(self):
        return sorted(self.js("return Array.from(document.querySelectorAll('#root *')).map(e => e.tagName)"))

    def rows(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#root .mi")

    def selected(self):
        return self.js("return Array.from(document.querySelectorAll('#root .mi.sel'))"
                       ".map(e => e.querySelector('.mi-label').textContent)")

    # --- one popup's life

    def test_classes_from_render_to_clear(self):
        # Render and the placements run in one script: a loaded machine may
        # otherwise let the 450 ms reveal fallback fire between two calls.
        steps = self.js(RENDER + """
const classes = () => root.className.split(' ').filter(c => c).sort();
const root = document.getElementById('root');
const rendered = classes();
window.__popupPlaced(0);  // a placement for an older popup changes nothing
const older = classes();
window.__popupPlaced(1);
return [rendered, older, classes(), performance.now()];
""", 1, "menu", {"items": MENU}, "linux", "on", "below")
        rendered, older, placed, start = steps
        self.assertEqual(rendered, ["pop", "pop-menu", "pre"])
        self.assertEqual(older, ["pop", "pop-menu", "pre"])
        self.assertEqual(placed, ["enter", "placed", "pop", "pop-menu"])
        sizes = self.sent()
        self.assertEqual([(m["cmd"], m["seq"], m["width"]) for m in sizes], [("popupSize", 1, 316)])
        self.assertGreater(sizes[0]["height"], 0)

        wait_until(lambda: "enter" not in self.classes(), what="the end of the entrance")
        gone = self.js("const c = window.__classes.filter(([t, c]) => !c.split(' ').includes('enter'));"
                       "return c[c.length - 1][0]")
        self.assertGreaterEqual(gone - start, 540)
        self.assertLess(gone - start, 2000)  # a late timer on a loaded machine, not a lost one
        self.assertEqual(self.classes(), {"pop", "pop-menu", "placed"})

        self.js("window.__popupLeave()")
        self.assertEqual(self.classes(), {"pop", "pop-menu", "placed", "leave"})
        self.js("window.__popupClear()")
        self.assertEqual(self.js("const r = document.getElementById('root');"
                                 "return [r.className, r.childElementCount]"), ["", 0])
        self.assertEqual(self.sent(), [])

    def test_reveal_without_a_placement_and_without_motion(self):
        # (motion, placed?) → the classes once the popup is in.
        cases = [
            ("on", False, {"pop", "pop-menu", "enter"}),  # the lost placement: revealed after 450 ms
            ("off", True, {"pop", "pop-menu", "placed"}),
            ("off", False, {"pop", "pop-menu"}),
        ]
        for seq, (motion, placed, expected) in enumerate(cases, start=1):
            with self.subTest(motion=motion, placed=placed):
                self.js("window.__classes.length = 0")
                start = self.js("return performance.now()")
                # The placement in the render's script: a loaded machine may
                # otherwise reveal the popup by its fallback first.
                self.js(RENDER + ("window.__popupPlaced(seq);" if placed else ""), seq, "menu", {"items": MENU},
                        "linux", motion, "below")
                wait_until(lambda: "pre" not in self.classes(), what="the reveal")
                # The first classes after `pre` from the record: an entrance
                # may already be over when a loaded machine looks.
                revealed, first = self.js("return window.__classes.find(([t, c]) => !c.split(' ').includes('pre')"
                                          " && c.includes('pop-menu'))")
                self.assertEqual(set(first.split()), expected)
                if not placed:
                    self.assertGreaterEqual(revealed - start, 430)

    def test_a_popup_that_leaves_before_it_was_placed_stays_out(self):
        # The fallback that reveals a popup whose placement got lost must not
        # bring back one that is already leaving.
        self.js(RENDER + "window.__popupLeave();", 1, "menu", {"items": MENU}, "linux", "on", "below")
        self.assertEqual(self.classes(), {"pop", "pop-menu", "leave"})
        time.sleep(0.7)
        self.assertEqual(self.classes(), {"pop", "pop-menu", "leave"})

    def test_animation_lengths(self):
        # (kind, state, data-place, data-motion) → the animation's length in
        # ms, None for no animation at all.
        cases = [
            ("menu", "enter", "below", "on", 200),
            ("menu", "enter", "right", "on", 200),
            ("menu", "enter", "above", "on", 200),
            ("context", "enter", "point", "on", 200),
            ("preview", "enter", "below", "on", 480),
            ("link", "enter", "right", "on", 480),
            ("preview", "swap", "below", "on", 340),
            ("menu", "leave", "below", "on", 140),
            ("preview", "leave", "below", "on", 140),
            ("menu", "placed", "below", "on", None),
            ("menu", "enter", "below", "off", None),
            ("preview", "swap", "below", "off", None),
            ("menu", "leave", "below", "off", None),
            ("suggest", "enter", "below", "on", None),
            ("suggest", "leave", "below", "on", None),
        ]
        for kind, state, place, motion, length in cases:
            with self.subTest(kind=kind, state=state, place=place, motion=motion):
                name, duration = self.js(
                    "const [kind, state, place, motion] = arguments;"
                    "const h = document.documentElement, r = document.getElementById('root');"
                    "h.dataset.place = place; h.dataset.motion = motion;"
                    "r.className = 'pop pop-' + kind + ' placed ' + state;"
                    "const s = getComputedStyle(r);"
                    "return [s.animationName, s.animationDuration];",
                    kind, state, place, motion,
                )
                if length is None:
                    self.assertEqual(name, "none")
                else:
                    self.assertNotEqual(name, "none")
                    self.assertAlmostEqual(float(duration.rstrip("s")) * 1000, length, places=3)

    # --- sizes and updates

    def test_updates_report_only_what_changed(self):
        longer = MENU + [row("Giới thiệu Orvel", "about")]
        renamed = [dict(MENU[0], label="Tab mới nữa")] + MENU[1:]
        # (placed before the update?, items of the update) → popupSize sent?
        cases = [
            (True, MENU, False),  # identical
            (False, MENU, False),  # identical, not placed yet
            (True, renamed, False),  # same size once placed
            (False, renamed, True),  # not placed yet: every drawn change is reported
            (True, longer, True),
        ]
        for seq, (placed, items, reported) in enumerate(cases, start=1):
            with self.subTest(placed=placed, items=len(items), label=items[0]["label"]):
                self.render(seq, {"items": MENU}, motion="off")
                if placed:
                    self.js("window.__popupPlaced(arguments[0])", seq)
                before = self.sent()
                self.js("window.__popupUpdate(arguments[0], arguments[1])", seq, {"items": items})
                after = self.sent()
                if reported:
                    self.assertEqual([(m["cmd"], m["seq"], m["width"]) for m in after], [("popupSize", seq, 316)])
                    if len(items) > len(MENU):
                        self.assertGreater(after[0]["height"], before[0]["height"])
                else:
                    self.assertEqual(after, [])

    def test_an_update_keeps_unchanged_rows_and_ignores_old_popups(self):
        self.shown(1, MENU)
        self.js("document.querySelectorAll('#root > *').forEach((e, i) => e.__kept = i)")
        changed = [MENU[0], MENU[1], row("Cửa sổ riêng tư"), MENU[3]]
        self.js("window.__popupUpdate(0, arguments[0])", {"items": []})
        self.assertEqual(len(self.rows()), 3)
        self.js("window.__popupUpdate(1, arguments[0])", {"items": changed})
        kept = self.js("return Array.from(document.querySelectorAll('#root > *')).map(e => e.__kept ?? null)")
        self.assertEqual(kept, [0, 1, None, 3])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#root .mi-label'))"
                                 ".map(e => e.textContent)"), ["Tab mới", "Cửa sổ riêng tư", "Thoát"])

    # --- keys

    def test_arrows_wrap_over_enabled_rows(self):
        items = [row("A"), {"sep": True}, row("B", disabled=True), {"header": "Nhóm"}, row("C", keep=True), row("D")]
        # keys → the selected row
        cases = [
            (["ArrowDown"], "A"),
            (["ArrowUp"], "D"),
            (["ArrowDown", "ArrowUp"], "D"),
            (["ArrowUp", "ArrowDown"], "A"),
            (["ArrowDown"] * 3, "D"),
            (["ArrowDown"] * 4, "A"),
            (["ArrowUp"] * 3, "A"),
        ]
        for seq, (keys, label) in enumerate(cases, start=1):
            with self.subTest(keys=keys):
                self.shown(seq, items)
                for k in keys:
                    self.js("window.__popupKey(arguments[0])", k)
                self.assertEqual(self.selected(), [label])
                self.assertEqual(self.sent(), [])

    def test_enter_and_escape(self):
        items = [row("A"), row("B", "reload", keep=True)]
        self.shown(1, items)
        self.js("window.__popupKey('Enter')")
        self.assertEqual(self.sent(), [])
        for k in ["ArrowDown", "ArrowDown", "Enter"]:
            self.js("window.__popupKey(arguments[0])", k)
        self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": {"cmd": "reload"}, "keepOpen": True}])
        self.js("window.__popupKey('Escape')")
        self.assertEqual(self.sent(), [{"cmd": "popupClose"}])

        # Keys typed into the popup itself do the same.
        ActionChains(self.driver).send_keys(Keys.ARROW_UP, Keys.ENTER).perform()
        self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": {"cmd": "newTab"}, "keepOpen": False}])
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(self.sent(), [{"cmd": "popupClose"}])

        # Escape closes even a popup without rows; after clearing, keys do nothing.
        self.shown(2, [])
        self.js("window.__popupKey('ArrowDown'); window.__popupKey('Escape')")
        self.assertEqual(self.sent(), [{"cmd": "popupClose"}])
        self.js("window.__popupClear(); window.__popupKey('Escape')")
        self.assertEqual(self.sent(), [])

    def test_selection_survives_an_update_while_its_row_does(self):
        self.shown(1, MENU)
        self.js("window.__popupKey('ArrowUp')")
        self.js("window.__popupUpdate(1, arguments[0])", {"items": MENU + [row("Giới thiệu Orvel")]})
        self.assertEqual(self.selected(), ["Thoát"])
        self.js("window.__popupUpdate(1, arguments[0])", {"items": MENU[:1]})
        self.assertEqual(self.selected(), [])
        self.js("window.__popupKey('ArrowDown')")
        self.assertEqual(self.selected(), ["Tab mới"])

    # --- the rows a menu draws

    def test_zoom_and_segment_rows(self):
        items = [
            {"type": "zoom", "zoom": 1.1},
            {"type": "segment", "label": "Giao diện", "options": [
                {"label": "Sáng", "icon": "sun", "on": True,
                 "act": {"cmd": "setSetting", "key": "theme", "value": "light"}},
                {"label": "Tối", "icon": "moon", "act": {"cmd": "setSetting", "key": "theme", "value": "dark"}},
            ]},
        ]
        self.shown(1, items)
        self.assertEqual(self.js("return document.querySelector('#root .zv').textContent"), "110%")
        self.assertEqual(self.js("return document.querySelector('#root .sg.on').textContent"), "Sáng")
        cases = [
            ("#root .zb[title='Thu nhỏ']", {"cmd": "zoom", "delta": -0.1}, True),
            ("#root .zb[title='Phóng to']", {"cmd": "zoom", "delta": 0.1}, True),
            ("#root .zb[title='Toàn màn hình (F11)']", {"cmd": "window", "action": "fullscreen"}, False),
            ("#root .sg:nth-child(2)", {"cmd": "setSetting", "key": "theme", "value": "dark"}, False),
        ]
        for selector, action, keep in cases:
            with self.subTest(selector=selector):
                self.driver.find_element(By.CSS_SELECTOR, selector).click()
                self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": action, "keepOpen": keep}])

    def test_swatch_colours(self):
        # swatch → the colour the dot is drawn with
        cases = [
            ("#abc", "#abc"),
            ("#A1B2C3", "#A1B2C3"),
            ("red", "#5B6675"),
            ("#abcd", "#5B6675"),
            ("#abc;background:url(x)", "#5B6675"),
            ("#abc\"><b>", "#5B6675"),
            (12, "#5B6675"),
        ]
        for seq, (swatch, drawn) in enumerate(cases, start=1):
            with self.subTest(swatch=swatch):
                self.shown(seq, [row("Nhóm", swatch=swatch)])
                self.assertEqual(self.js("return document.querySelector('#root .dot').getAttribute('style')"),
                                 "background:" + drawn)
                self.assertEqual(self.tags(), ["DIV", "SPAN", "SPAN", "SPAN"])

    def test_hostile_texts_show_literally(self):
        def items(text):
            return [
                {"header": text},
                row(text, hint=text, icon=text),
                {"label": "Mở", "act": {"cmd": "openUrl", "url": text}},
                {"type": "segment", "label": text, "options": [{"label": text, "act": {"cmd": "find"}}]},
            ]

        self.shown(1, items("x"))
        plain_acts = self.acts()
        plain_tags = self.tags()
        for seq, text in enumerate(HOSTILE, start=2):
            with self.subTest(text=text):
                self.shown(seq, items(text))
                acts = self.acts()
                # The address is carried as it is; nothing else differs.
                url_act = json.loads(acts[1][1])
                self.assertEqual(url_act, {"a": {"cmd": "openUrl", "url": text}, "k": False})
                self.assertEqual([a for i, a in enumerate(acts) if i != 1],
                                 [a for i, a in enumerate(plain_acts) if i != 1])
                self.assertEqual(self.tags(), plain_tags)
                texts = self.js("return [document.querySelector('#root .mh').textContent,"
                                " document.querySelector('#root .mi-label').textContent,"
                                " document.querySelector('#root .mi-hint').textContent,"
                                " document.querySelector('#root .mseg-label').textContent,"
                                " document.querySelector('#root .sg').textContent]")
                self.assertEqual(texts, [text] * 5)
                self.assertIsNone(self.js("return window.__pwned || null"))

    # --- who may send an action

    def test_only_real_clicks_on_rendered_elements_act(self):
        self.shown(1, [row("Tab mới"), row("Tải lại", "reload", keep=True), row("Tắt", disabled=True)])
        first, second, disabled = self.rows()
        first.click()
        self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": {"cmd": "newTab"}, "keepOpen": False}])
        second.click()
        self.assertEqual(self.sent(), [{"cmd": "popupAction", "action": {"cmd": "reload"}, "keepOpen": True}])

        # A script's click, a disabled row, and an element that no renderer
        # made (even with an action the renderer did make) send nothing.
        self.js("document.querySelector('#root .mi').click()")
        disabled.click()
        for act in [{"a": {"cmd": "deleteProfile", "id": "default"}, "k": False},
                    {"a": {"cmd": "newTab"}, "k": False}]:
            self.js("const b = document.createElement('div'); b.className = 'mi forged';"
                    "b.textContent = 'x'; b.setAttribute('data-act', JSON.stringify(arguments[0]));"
                    "document.getElementById('root').appendChild(b);", act)
        for forged in self.driver.find_elements(By.CSS_SELECTOR, "#root .forged"):
            forged.click()
        self.assertEqual(self.sent(), [])

    def test_an_unknown_kind_draws_and_reports_nothing(self):
        self.shown(1, MENU)
        self.render(2, {"items": MENU}, kind="nosuchkind")
        self.assertEqual(self.js("const r = document.getElementById('root');"
                                 "return [r.className, r.childElementCount]"), ["", 0])
        self.js("window.__popupPlaced(2)")
        self.assertEqual(self.sent(), [])

if __name__ == "__main__":
    unittest.main()
