"""The chrome page under the pointer: presses that become drags, drops on
the tab strip, tabs pulled out of the window or offered beside the page, and
the sidebar's resize edge. A bare view of the chrome page with its message
channel stubbed; fixture states go to __orvelReceive, the commands it posts
are read back."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

from orvel_ui import CHROME_URL, Browser, wait_until

# What the page reports on its own, whatever the pointer does.
QUIET = {"contentInsets", "ready", "uiSlow"}
# After a drag the page swallows clicks for a while; cases wait it out.
AFTER_DRAG = 0.35


def tab(tab_id, **fields):
    return {"id": tab_id, "title": f"Trang {tab_id}", "url": f"https://t{tab_id}.test/", "profile": "default", **fields}


def state(tabs, groups=(), layout="horizontal", split=None, **settings):
    return {
        "type": "state",
        "active": 1,
        "tabs": list(tabs),
        "groups": list(groups),
        "profiles": [{"id": "default", "name": "Cá nhân", "color": "#5291DE"}],
        # Every profile's tabs in one list, without section chips.
        "settings": {"tabLayout": layout, "profileSpaces": False, "groupByProfile": False, **settings},
        "window": {"kind": "normal"},
        "page": {"url": "https://t1.test/", "raw": "https://t1.test/"},
        "split": split or {"enabled": False},
    }


GROUP = {"id": 10, "profile": "default", "name": "Việc", "color": "#5291DE", "collapsed": False}
# In strip order: the pinned 4, then 1 2 3, the group chip and its tab 6, then private 5.
STRIP = [tab(1), tab(2), tab(3), tab(4, pinned=True), tab(5, incognito=True), tab(6, group=10)]


class ChromePointer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser("--automation").__enter__()
        driver = cls.driver = cls.browser.driver
        driver.switch_to.new_window("window")
        driver.get(CHROME_URL)
        driver.execute_script("window.sent = []; window.ipc = {postMessage: (m) => window.sent.push(JSON.parse(m))};")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    # --- the page

    def feed(self, message):
        self.driver.execute_script("window.__orvelReceive(arguments[0])", message)
        self.taken()

    def taken(self):
        """The commands posted since the last call, but for the page's own reports."""
        sent = self.driver.execute_script("const s = window.sent; window.sent = []; return s;")
        return [c for c in sent if c.get("cmd") not in QUIET]

    def rect(self, selector):
        return self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return {x: r.left, y: r.top, w: r.width, h: r.height, right: r.right, bottom: r.bottom};",
            selector,
        )

    def tab_rect(self, tab_id):
        return self.rect(f'#tabsH .tab[data-id="{tab_id}"], #tabsV .tab[data-id="{tab_id}"]')

    def centre(self, r):
        return round(r["x"] + r["w"] / 2), round(r["y"] + r["h"] / 2)

    # --- the pointer, in the page's CSS pixels

    def actions(self):
        return ActionBuilder(self.driver, duration=0)

    def press_and_move(self, start, *points):
        a = self.actions()
        a.pointer_action.move_to_location(*start).pointer_down()
        for x, y in points:
            a.pointer_action.move_to_location(round(x), round(y))
        a.perform()

    def release(self):
        a = self.actions()
        a.pointer_action.pointer_up()
        a.perform()
        time.sleep(AFTER_DRAG)

    def drag(self, start, *points):
        self.press_and_move(start, *points)
        self.release()

    def ghost(self):
        return self.driver.execute_script("return !!document.querySelector('.drag-ghost')")

    # --- the cases

    def test_a_press_becomes_a_drag_at_six_pixels(self):
        self.feed(state(STRIP))
        start = self.centre(self.tab_rect(2))
        for moved, dragged in [(5, False), (6, True)]:
            with self.subTest(moved=moved):
                self.press_and_move(start, (start[0] + moved, start[1]))
                self.assertEqual(self.ghost(), dragged)
                self.release()
                self.assertFalse(self.ghost())
                # A press activates; the click after a drag is swallowed.
                expected = [{"cmd": "activateTab", "id": 2}]
                if not dragged:
                    expected.append({"cmd": "focusContent"})
                self.assertEqual(self.taken(), expected)

    def test_drops_on_the_strip(self):
        self.feed(state(STRIP, [GROUP]))
        cases = [
            # target, where across it, what the drop sends
            ("3", 0.33, {"cmd": "createGroup", "tabIds": [3, 2], "name": ""}),
            ("3", 0.67, {"cmd": "createGroup", "tabIds": [3, 2], "name": ""}),
            ("3", 0.2, {"cmd": "moveTab", "id": 2, "target": 3, "after": False}),
            ("3", 0.8, {"cmd": "moveTab", "id": 2, "target": 3, "after": True}),
            ("4", 0.45, {"cmd": "moveTab", "id": 2, "target": 4, "after": False}),  # pinned
            ("5", 0.55, {"cmd": "moveTab", "id": 2, "target": 5, "after": True}),  # private
            ("6", 0.5, {"cmd": "setTabGroup", "id": 2, "group": 10}),  # grouped
            ("chip", 0.5, {"cmd": "setTabGroup", "id": 2, "group": 10}),
        ]
        start = self.centre(self.tab_rect(2))
        for target, where, expected in cases:
            with self.subTest(target=target, where=where):
                r = self.rect("#tabsH .chip-group") if target == "chip" else self.tab_rect(target)
                self.drag(start, (r["x"] + r["w"] * where, r["y"] + r["h"] / 2))
                self.assertEqual(self.taken(), [{"cmd": "activateTab", "id": 2}, expected])

        # The group a drop asked for gets its editor once the strip shows it.
        # A loaded machine can coalesce the pointer's moves so that a drop
        # lands beside the middle: dragged again until it asks for the group.
        asked = {"cmd": "createGroup", "tabIds": [3, 2], "name": ""}
        for _ in range(3):
            self.drag(start, (self.tab_rect(3)["x"] + self.tab_rect(3)["w"] / 2, start[1]))
            sent = self.taken()
            if asked in sent:
                break
        self.assertIn(asked, sent)
        made = {"id": 11, "profile": "default", "name": "", "color": "#8A94A6", "collapsed": False}
        grouped = [dict(t, group=11) if t["id"] in (2, 3) else t for t in STRIP]
        # Not fed with `feed`: the editor opens 60 ms after the state, and a
        # loaded machine's next call would take it with the state's echoes.
        self.driver.execute_script("window.__orvelReceive(arguments[0])", state(grouped, [GROUP, made]))
        opened = wait_until(self.taken, what="the group editor")
        self.assertEqual([(c["cmd"], c["kind"], c["placement"]) for c in opened], [("popup", "group", "below")])
        chip = self.rect("#tabsH .chip-group")  # the new group's chip comes first
        self.assertEqual({k: round(v) for k, v in opened[0]["anchor"].items()},
                         {k: round(chip[k]) for k in ("x", "y", "w", "h")})

    def test_pulling_a_tab_out_or_beside_the_page(self):
        self.feed(state(STRIP))
        strip = self.rect("#tabsH")
        content = self.rect("#content")
        offer = {"enabled": True, "drop": {"x": content["x"], "y": content["y"], "w": 400, "h": 300}, "win": {"w": 700, "h": 600}}
        left = (content["x"] + 100, content["y"] + 100)
        right = (content["x"] + 300, content["y"] + 100)
        drag_of = lambda side=None: {"cmd": "split", "action": "drag", "id": 2, **({"side": side} if side else {})}
        below = lambda tab_id, by: (self.centre(self.tab_rect(tab_id))[0], strip["bottom"] + by)
        cases = [
            # name, split object, dragged tab, points, Escape before release, sent after the press
            ("split off, 41 px below", None, 2, [below(2, 41)], False, [{"cmd": "detachTab", "id": 2}]),
            ("split off, 40 px below", None, 2, [below(2, 40)], False, []),
            ("no partner of its kind", offer, 5, [below(5, 41)], False, [{"cmd": "detachTab", "id": 5}]),
            ("split possible, 41 px below", offer, 2, [below(2, 41)], False, []),
            ("offer, then out of the window", offer, 2, [left, right, (800, 200)], False,
             [drag_of("left"), drag_of("right"), drag_of(), {"cmd": "detachTab", "id": 2}]),
            ("offer taken", offer, 2, [left], False, [drag_of("left"), {"cmd": "split", "action": "drop", "id": 2}]),
            ("Escape during the offer", offer, 2, [left], True, [drag_of("left"), {"cmd": "split", "action": "cancel"}]),
        ]
        for name, split, tab_id, points, escape, expected in cases:
            with self.subTest(name):
                self.feed(state(STRIP, split=split))
                self.press_and_move(self.centre(self.tab_rect(tab_id)), *points)
                if escape:
                    ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
                    self.assertFalse(self.ghost())
                self.release()
                sent = self.taken()
                activate = [{"cmd": "activateTab", "id": tab_id}]
                self.assertEqual(sent, activate + expected)

    def test_clicks_that_wait_or_come_in_pairs(self):
        # The page tells a pair from two clicks by the time between the presses;
        # a loaded machine can space a driver's pair out past that, so a pair
        # case counts only runs whose presses came close enough, and is tried again.
        self.driver.execute_script(
            "window.presses = [];"
            "document.addEventListener('pointerdown', (e) => window.presses.push(e.timeStamp), true);"
        )

        def twice(point, gap=0.0):
            a = self.actions()
            a.pointer_action.move_to_location(*point).click()
            a.perform()
            time.sleep(gap)
            a = self.actions()
            a.pointer_action.click()
            a.perform()

        def double(point):
            a = self.actions()
            a.pointer_action.move_to_location(*point).double_click()
            a.perform()

        def gap():
            presses = self.driver.execute_script("const p = window.presses; window.presses = []; return p;")
            return presses[-1] - presses[0] if len(presses) == 2 else None

        chip = lambda: self.centre(self.rect("#tabsH .chip-group"))
        area = lambda: self.centre(self.rect("#stripHome > .drag.grow"))
        window = lambda action: {"cmd": "window", "action": action}
        collapse = {"cmd": "updateGroup", "id": 10, "collapsed": True}
        editor = {"cmd": "popup", "kind": "group", "placement": "below"}
        cases = [
            # name, the act, the longest gap in ms that still makes a pair (None: no pair), sent
            # Empty strip space moves the window only once the pointer moves
            # while pressed, so that a double click reaches the page.
            ("drag area pressed twice", lambda: twice(area()), 380, [window("maximize")]),
            ("drag area pressed twice, slowly", lambda: twice(area(), 0.45), None, []),
            ("drag area pressed and moved", lambda: self.drag(area(), (area()[0] + 2, area()[1]), (area()[0] + 12, area()[1])),
             None, [window("drag")]),
            ("group chip clicked", lambda: self.drag(chip()), None, [collapse]),
            ("group chip double-clicked", lambda: double(chip()), 200, [editor]),
        ]
        for name, act, pair_within, expected in cases:
            with self.subTest(name):
                for _ in range(4):
                    self.feed(state(STRIP, [GROUP]))
                    self.driver.execute_script("window.presses = [];")
                    act()
                    time.sleep(0.45)  # past the wait of a single click and of a pair
                    sent = [{k: c[k] for k in ("cmd", "kind", "placement")} if c["cmd"] == "popup" else c for c in self.taken()]
                    pressed = gap()
                    if pair_within is None or (pressed is not None and pressed < pair_within):
                        break
                else:
                    self.skipTest(f"the driver never pressed twice within {pair_within} ms")
                self.assertEqual(sent, expected)

    def test_sidebar_width_stays_between_200_and_420(self):
        for to, width in [(150, 200), (300, 300), (500, 420)]:
            with self.subTest(to=to):
                self.feed(state(STRIP, layout="vertical", sidebarWidth=264))
                edge = self.centre(self.rect("#sideEdge"))
                self.drag(edge, (to, edge[1]))
                self.assertEqual(self.taken(), [{"cmd": "setSetting", "key": "sidebarWidth", "value": width}])


if __name__ == "__main__":
    unittest.main()
