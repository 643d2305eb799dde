"""The roads a user walks between the tab layouts, on the real browser under
a window manager: the address field survives every change of layout with
tabs closed, opened and moved in between, Ctrl+L and Ctrl+T give it the
keyboard in every layout, a new space always shows which space is on
screen and how to reach the others, and the small window a second launch
opens lays its one row out for its width.

Real X keys (xdotool) on the real windows; WebDriver reads the chrome pages
and sends the commands the chrome's own controls send."""

import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from orvel_ui import (CHROME_URL, Browser, PageServer, binary, browser_window, browser_windows, focus, offline, page,
                      start_window_manager, wait_until, xdotool)

LAYOUTS = ["horizontal", "vertical", "unified"]
# What happens to the tabs between two layouts.
TAB_CHANGES = ["none", "close", "open", "move"]
# The chrome page writes this to the log when one of its handlers fails.
UI_FAULT = "lỗi giao diện"
# The field, on the page, not squeezed to nothing and not scrolled out of
# its row.
FIELD_SHOWN = (
    "const o = document.getElementById('omni'), i = document.getElementById('omniInput');"
    "if (!o || !i || !o.isConnected) return null;"
    "const r = o.getBoundingClientRect(), f = i.getBoundingClientRect();"
    "const hit = document.elementFromPoint(f.left + 8, f.top + f.height / 2);"
    "const end = document.elementFromPoint(f.right - 8, f.top + f.height / 2);"
    "return r.width > 100 && f.width > 60 && r.height > 20 && getComputedStyle(o).visibility !== 'hidden' &&"
    "  o.contains(hit) && o.contains(end);"
)


class LayoutRoads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        start_window_manager(cls)
        pages = {f"/p{n}": page(f"Trang {n}") for n in range(1, 5)}
        cls.server = PageServer(pages).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        # No what's-new page beside the first tab.
        with open(os.path.join(data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        cls.browser = Browser("--automation", data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver
        cls.chrome = cls.driver.current_window_handle
        cls.window = browser_window(timeout=30)
        xdotool("windowsize", "--sync", cls.window, 1280, 860)
        cls.env = offline(dict(os.environ, ORVEL_DATA_DIR=data_dir,
                               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(data_dir, "no-bus")))

    # --- the chrome page

    def js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def send(self, command):
        self.js("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def layout(self):
        return self.js("return ['horizontal', 'vertical', 'unified'].find(c => document.body.classList.contains(c))")

    def tabs(self):
        """The tabs the strip shows, [id, …], and the active one's id."""
        return self.js(
            "const t = Array.from(document.querySelectorAll('#tabsH .tab, #tabsV .tab'));"
            "const a = t.find(e => e.classList.contains('active'));"
            "return [t.map(e => Number(e.dataset.id)), a ? Number(a.dataset.id) : null];")

    def set_layout(self, name):
        self.send({"cmd": "setSetting", "key": "tabLayout", "value": name})
        wait_until(lambda: self.layout() == name, timeout=30, what=f"the {name} layout")

    def press(self, *chords):
        focus(self.window)
        xdotool("key", "--clearmodifiers", *chords)

    def faults(self):
        return [line for line in self.browser.log().splitlines() if UI_FAULT in line]

    def assert_field_works(self, what):
        """The field is on the page, Ctrl+L gives it the keyboard and what
        is typed lands in it; Escape gives it up again."""
        try:
            wait_until(lambda: self.js(FIELD_SHOWN), timeout=30, what="the address field")
            self.press("ctrl+l")
            wait_until(lambda: self.js("return document.hasFocus() &&"
                                       " document.activeElement === document.getElementById('omniInput')"),
                       timeout=30, what="the field's focus")
            # Straight on: focusing the window again would take the focus
            # from the field for a moment.
            xdotool("type", "--delay", "20", "go thu")
            wait_until(lambda: self.js("return document.getElementById('omniInput').value") == "go thu",
                       timeout=30, what="the typed text in the field")
        except AssertionError as e:
            where = self.js(
                "const f = document.getElementById('omniInput').getBoundingClientRect();"
                "const l = document.getElementById('tabsH').getBoundingClientRect();"
                "const at = (x) => { const h = document.elementFromPoint(x, f.top + f.height / 2);"
                "  return h && (h.id || h.className); };"
                "return [f.left, f.right, l.left, l.right, at(f.left + 8), at(f.right - 8),"
                "  document.getElementById('omniInput').value, document.hasFocus(),"
                "  document.activeElement && (document.activeElement.id || document.activeElement.tagName)];")
            self.fail(f"{what}: {e}; the layout {self.layout()}, the tabs {self.tabs()}, the field {where}\n{self.faults()}")
        xdotool("key", "Escape")
        xdotool("key", "Escape")
        wait_until(lambda: self.js("return document.activeElement !== document.getElementById('omniInput')"),
                   timeout=30, what="the field given up")

    def change_tabs(self, change):
        ids, active = self.tabs()
        if change == "close":
            self.press("ctrl+w")
            wait_until(lambda: active not in self.tabs()[0], timeout=30, what="the active tab closed")
        elif change == "open":
            self.press("ctrl+t")
            wait_until(lambda: len(self.tabs()[0]) == len(ids) + 1, timeout=30, what="a new tab")
            # Whatever the new tab's field got is not what the next steps type.
            xdotool("key", "Escape")
        elif change == "move":
            first = ids[0] if ids[0] != active else ids[-1]
            self.send({"cmd": "moveTab", "id": active, "target": first, "after": first == ids[-1]})
            wait_until(lambda: self.tabs()[0] != ids, timeout=30, what="the active tab moved")

    def keep_tabs(self, n):
        """At least `n` web tabs open, so that a tab can always be closed."""
        while len(self.tabs()[0]) < n:
            count = len(self.tabs()[0])
            self.send({"cmd": "newTab", "url": self.server.url(f"/p{count % 4 + 1}")})
            wait_until(lambda: len(self.tabs()[0]) == count + 1, timeout=30, what="a tab opened")

    # --- the cases

    def test_a_every_layout_change_keeps_the_address_field(self):
        self.set_layout("horizontal")
        for before, after in itertools.permutations(LAYOUTS, 2):
            for change in TAB_CHANGES:
                with self.subTest(before=before, after=after, change=change):
                    self.keep_tabs(3)
                    self.set_layout(before)
                    self.change_tabs(change)
                    self.assert_field_works(f"{before} after {change}")
                    self.set_layout(after)
                    self.assert_field_works(f"{before} → {after}")
                    self.change_tabs(change)
                    self.assert_field_works(f"{after} after {change}")
        # The layout key walks the three layouts in a circle.
        self.set_layout("horizontal")
        for name in ["vertical", "unified", "horizontal", "vertical", "unified"]:
            with self.subTest(key=name):
                self.press("ctrl+shift+comma")
                wait_until(lambda: self.layout() == name, timeout=30, what=f"the {name} layout by its key")
                self.assert_field_works(f"{name} by its key")
        self.assertEqual(self.faults(), [])

    def test_b_a_window_made_narrow_and_wide_again_gives_the_tabs_their_titles_back(self):
        self.set_layout("horizontal")
        self.keep_tabs(5)
        icons_only = ("return Array.from(document.querySelectorAll('#tabsH .tab:not(.active):not(.pinned)'))"
                      ".map(e => e.classList.contains('icon-only'))")
        wait_until(lambda: not any(self.js(icons_only)), timeout=30, what="every tab with its title")
        self.addCleanup(xdotool, "windowsize", "--sync", self.window, 1280, 860)
        for width, titled in ((640, False), (1280, True)):
            xdotool("windowsize", "--sync", self.window, width, 860)
            wait_until(lambda: self.js("return innerWidth") == width, timeout=30, what=f"the window {width} wide")
            if titled:
                wait_until(lambda: not any(self.js(icons_only)), timeout=30,
                           what=f"every tab with its title again at {width}")
            else:
                wait_until(lambda: all(self.js(icons_only)), timeout=30, what=f"only icons at {width}")

    def test_b_ctrl_t_gives_the_new_tab_s_field_the_keyboard(self):
        for name in LAYOUTS:
            with self.subTest(layout=name):
                self.keep_tabs(2)
                self.set_layout(name)
                ids, _ = self.tabs()
                self.press("ctrl+t")
                # Typed at once, as a user does: nothing may be lost.
                xdotool("type", "--delay", "20", "abc")
                wait_until(lambda: len(self.tabs()[0]) == len(ids) + 1, timeout=30, what="a new tab")
                try:
                    wait_until(lambda: self.js("return document.getElementById('omniInput').value") == "abc",
                               timeout=30, what="the typed text in the new tab's field")
                except AssertionError as e:
                    field = self.js("return document.getElementById('omniInput').value")
                    self.fail(f"{name}: {e}: the field has {field!r}")
                self.assertTrue(self.js("return document.activeElement === document.getElementById('omniInput')"))
                xdotool("key", "Escape")
                xdotool("key", "Escape")
                self.press("ctrl+w")
                wait_until(lambda: len(self.tabs()[0]) == len(ids), timeout=30, what="the new tab closed")
        self.assertEqual(self.faults(), [])

    def test_b_a_crowded_row_keeps_the_field_in_view(self):
        self.set_layout("horizontal")
        self.keep_tabs(16)
        for chord, what in [(None, "the last tab"), ("ctrl+1", "the first tab"), ("ctrl+9", "the last tab again")]:
            with self.subTest(what):
                self.set_layout("horizontal")
                if chord:
                    self.press(chord)
                    time.sleep(0.3)
                self.set_layout("unified")
                self.assert_field_works(f"a crowded unified row, {what}")
        # Back to a few tabs for the cases after this one.
        while len(self.tabs()[0]) > 3:
            count = len(self.tabs()[0])
            self.press("ctrl+w")
            wait_until(lambda: len(self.tabs()[0]) < count, timeout=30, what="a tab closed")
        self.assertEqual(self.faults(), [])

    def space_chip(self):
        """The space chip of the strip when it is on screen and not covered:
        its name and tooltip."""
        return self.js(
            "const c = document.querySelector('#tabsH .chip-space, #tabsV .chip-space');"
            "if (!c) return null;"
            "const r = c.getBoundingClientRect();"
            "if (r.width < 8 || r.right > innerWidth || r.left < 0) return null;"
            "const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
            "if (!hit || !c.contains(hit)) return null;"
            "return [c.querySelector('.name').textContent, c.getAttribute('title')];")

    def test_c_a_new_space_shows_where_the_other_tabs_are(self):
        self.keep_tabs(2)
        for n, name in enumerate(LAYOUTS):
            with self.subTest(layout=name):
                self.set_layout(name)
                before = self.tabs()[0]
                self.send({"cmd": "spaceNew"})
                # The new space shows alone, with its new-tab page.
                wait_until(lambda: not set(self.tabs()[0]) & set(before), timeout=30, what="the new space")
                chip = wait_until(self.space_chip, timeout=30, what="the space chip on screen")
                # The first space made is called "Space 2" (the profile's own
                # space is the first); its chip says how to reach the others.
                want = f"Space {n + 2}"
                if name != "unified":
                    self.assertEqual(chip[0], want)
                self.assertIn(f"Space “{want}”", chip[1])
                self.assertIn("Alt+1…9", chip[1])
                # The other spaces hold the first space's tabs and the new
                # tab of each space made before.
                self.assertIn(f"{len(before) + n} tab ở space khác", chip[1])
                self.assertIn(f"space mới {n + 1} trong hồ sơ default", self.browser.log())
                # Alt+1 brings the profile's own space back (and closes the
                # editor that opened on the new space's chip).
                time.sleep(0.5)
                self.press("alt+1")
                wait_until(lambda: self.tabs()[0] == before, timeout=30, what="the first space back")
                self.assertIsNotNone(self.space_chip(), "the chip of the space on screen: " + str(self.js(
                    "const c = document.querySelector('.chip-space'); if (!c) return 'none';"
                    "const r = c.getBoundingClientRect(), l = c.parentElement.getBoundingClientRect();"
                    "const h = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
                    "return [r.left, r.right, l.left, l.right, c.parentElement.scrollLeft, h && h.outerHTML.slice(0, 80)]")))
        self.assertEqual(self.faults(), [])

    def test_d_the_small_window_lays_its_row_out_for_its_width(self):
        self.set_layout("horizontal")
        url = self.server.url("/p2")
        before = set(self.driver.window_handles)
        done = subprocess.run([binary(), url], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=60)
        self.assertEqual(done.returncode, 0)
        wait_until(lambda: len(browser_windows()) == 2, timeout=30, what="the small window")

        def small_chrome():
            for handle in set(self.driver.window_handles) - before:
                self.driver.switch_to.window(handle)
                if self.driver.current_url == CHROME_URL and self.driver.execute_script(
                        "return document.body.classList.contains('onepage')"):
                    return handle
            return None

        handle = wait_until(small_chrome, timeout=30, what="the small window's chrome page")
        self.driver.switch_to.window(handle)
        js = self.driver.execute_script
        wait_until(lambda: js("return innerWidth") == 480, timeout=30, what="the small window 480 wide")
        wait_until(lambda: js("return document.getElementById('omniDisplay').textContent") != "", timeout=30,
                   what="the page's address in the field")
        row = js(
            "const box = (id) => { const e = document.getElementById(id); if (!e || !e.offsetParent) return null;"
            "  const r = e.getBoundingClientRect(); return [r.left, r.right, r.top, r.bottom]; };"
            "const ids = ['backBtn', 'fwdBtn', 'omni', 'siteBtn', 'reloadBtn', 'starBtn', 'shieldBtn', 'dlBtn',"
            "  'sideBtn', 'menuBtn', 'toMainBtn'];"
            "const out = {}; for (const id of ids) out[id] = box(id);"
            "const d = document.getElementById('omniDisplay'), f = document.querySelector('#omni .field-wrap');"
            "const host = document.createRange(), t = d.querySelector('b').firstChild;"
            "host.setStart(t, 0); host.setEnd(t, t.textContent.indexOf(':'));"
            "const fr = f.getBoundingClientRect(), hr = host.getBoundingClientRect();"
            "out.text = [hr.left >= fr.left && hr.right <= fr.right, fr.width, d.textContent];"
            "out.site = [document.getElementById('siteBtn').className, document.getElementById('siteBtn').title];"
            "out.toMain = document.getElementById('toMainBtn').textContent;"
            "return out;")
        shown = {k: v for k, v in row.items() if isinstance(v, list) and len(v) == 4 and isinstance(v[0], (int, float))}
        # Everything shown is inside the window, and no two of the row's
        # buttons overlap.
        for name, (left, right, top, bottom) in shown.items():
            self.assertGreaterEqual(left, 0, name)
            self.assertLessEqual(right, 480, name)
        row_parts = [k for k in shown if k not in ("omni", "siteBtn", "reloadBtn", "starBtn")]
        inner = [k for k in ("siteBtn", "reloadBtn", "starBtn") if k in shown]
        for group in (row_parts + ["omni"], inner):
            for a, b in itertools.combinations(group, 2):
                (al, ar, _, _), (bl, br, _, _) = shown[a], shown[b]
                self.assertTrue(ar <= bl + 0.5 or br <= al + 0.5, f"{a} {shown[a]} overlaps {b} {shown[b]}")
        for name in inner:
            self.assertTrue(shown["omni"][0] <= shown[name][0] and shown[name][1] <= shown["omni"][1], name)
        self.assertEqual(row["toMain"], "Mở trong cửa sổ chính")
        # The address shows in full, with the page's security: a page over
        # plain HTTP is marked, by the button's colour and its tooltip.
        fits, room, text = row["text"]
        self.assertIn("127.0.0.1", text)
        self.assertTrue(fits, f"the host shows in full in its field: {row}")
        self.assertGreaterEqual(room, 100, "the field's room")
        self.assertIn("insecure", row["site"][0])
        self.assertEqual(row["site"][1], "Không an toàn")
        self.driver.switch_to.window(self.chrome)
        self.assertEqual(self.faults(), [])


if __name__ == "__main__":
    unittest.main()
