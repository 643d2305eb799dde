"""Tabs that come back as they were: a closed tab reopened with Ctrl+Shift+T
stands where it stood (position, group, space) with its back and forward
list, and tabs that have been on screen keep a picture of their page, on
disk and in the hover preview and the overview, once another tab is shown.
Real keys and pointer moves through xdotool; the chrome page's state is
read through its own receiver."""

import glob
import os
import unittest

from orvel_ui import ChromeWindowCase, chrome_and_popup, click, key, page, wait_until, xdotool

# Each page says where it is; the picture pages fill the view with colour.
PATHS = ["/g1", "/g2a", "/g2b", "/g2c", "/g3", "/g4"]
PAGES = {path: page("Trang " + path[1:]) for path in PATHS}
PAGES.update({
    f"/p{n}": page(f"Ảnh {n}", f"<div style='height:100vh;background:{colour}'>Trang có màu</div>")
    for n, colour in ((1, "#d04020"), (2, "#2060d0"))
})

# Keeps the chrome page's state as each state message left it.
KEEP_STATE = """
if (!window.__keptState) {
  const receive = window.__orvelReceive;
  window.__keptState = {};
  window.__orvelReceive = (m) => { receive(m); if (m && m.type === 'state') window.__keptState = shell.st; };
}
"""


class TabReturn(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session(PAGES)
        cls.driver.execute_script(KEEP_STATE)
        wait_until(lambda: cls.state().get("tabs"), timeout=30, what="the first state")

    # --- reading the chrome page

    @classmethod
    def state(cls):
        cls.driver.switch_to.window(cls.chrome)
        return cls.driver.execute_script("return window.__keptState")

    def tabs(self):
        return self.state().get("tabs") or []

    def tab_at(self, path):
        """The one tab showing `path` of the page server, once there is one."""
        url = self.server.url(path)
        return wait_until(lambda: next((t for t in self.tabs() if t["url"] == url), None), timeout=20,
                          what=f"a tab at {path}")

    def loaded(self, path):
        """The tab at `path` once its page has loaded and has its title."""
        want = "Trang " + path[1:] if path.startswith("/g") else "Ảnh " + path[2:]
        url = self.server.url(path)
        return wait_until(
            lambda: next((t for t in self.tabs() if t["url"] == url and not t["loading"] and t["title"] == want),
                         None), timeout=20, what=f"{path} loaded")

    def active(self):
        state = self.state()
        return next(t for t in state["tabs"] if t["id"] == state["active"])

    def open_page(self, path):
        self.send({"cmd": "newTab", "url": self.server.url(path)})
        return self.loaded(path)

    def navigate(self, path):
        self.send({"cmd": "navigate", "input": self.server.url(path)})
        return self.loaded(path)

    def click_into_page(self):
        """A click in the middle of the page: the keyboard goes to it."""
        click(self.window, 640, 600)

    def centre_of(self, selector):
        self.driver.switch_to.window(self.chrome)
        return wait_until(lambda: self.driver.execute_script(
            "const e = document.querySelector(arguments[0]);"
            "if (!e || !e.offsetParent) return null;"
            "const r = e.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
            selector), what=f"{selector} shown")

    def thumbnail_files(self):
        return sorted(glob.glob(os.path.join(self.browser.data_dir, "Thumbnails", "*.jpg")))

    # --- the checks

    def test_a_reopened_tab_returns_to_its_place_with_its_history(self):
        # A space of its own holds a group of three and one more tab.
        first = self.open_page("/g1")
        self.send({"cmd": "spaceNew", "profile": "default", "tab": first["id"]})
        space = wait_until(lambda: self.tab_at("/g1")["space"], what="the first tab in a new space")
        self.send({"cmd": "shortcut", "name": "escape"})  # the new space's editor
        middle = self.open_page("/g2a")
        self.navigate("/g2b")
        self.navigate("/g2c")
        self.send({"cmd": "back"})
        wait_until(lambda: self.active()["url"] == self.server.url("/g2b") and self.active()["canForward"],
                   what="the middle tab back on /g2b")
        third = self.open_page("/g3")
        self.open_page("/g4")
        self.send({"cmd": "createGroup", "tabIds": [first["id"], middle["id"], third["id"]], "name": "Nhóm"})
        group = wait_until(lambda: self.tab_at("/g2b")["group"], what="the group")
        self.send({"cmd": "activateTab", "id": middle["id"]})
        wait_until(lambda: self.active()["id"] == middle["id"], what="the middle tab shown")
        before = [t["id"] for t in self.tabs()]
        index = before.index(middle["id"])
        self.assertEqual([self.tab_at(p)["group"] for p in ("/g1", "/g3", "/g4")], [group, group, None])

        # Closed and reopened with the keys.
        self.click_into_page()
        key(self.window, "ctrl+w")
        wait_until(lambda: middle["id"] not in [t["id"] for t in self.tabs()], what="the middle tab closed")
        self.click_into_page()
        key(self.window, "ctrl+shift+t")
        back = self.loaded("/g2b")
        ids = [t["id"] for t in self.tabs()]
        self.assertEqual(ids.index(back["id"]), index, ids)
        self.assertEqual(back["group"], group)
        self.assertEqual(back["space"], space)
        self.assertEqual(self.state()["active"], back["id"])
        back = wait_until(lambda: (t := self.tab_at("/g2b"))["canBack"] and t["canForward"] and t, what="its history")

        # Its history is the closed page's: back to /g2a, forward again.
        self.click_into_page()
        key(self.window, "alt+Left")
        self.assertEqual(self.loaded("/g2a")["id"], back["id"])
        self.click_into_page()
        key(self.window, "alt+Right")
        self.assertEqual(self.loaded("/g2b")["id"], back["id"])
        self.click_into_page()
        key(self.window, "alt+Right")
        self.assertEqual(self.loaded("/g2c")["id"], back["id"])

    def test_tabs_shown_once_keep_their_picture(self):
        files = len(self.thumbnail_files())
        # A page left loaded is pictured without anyone hovering its tab.
        first = self.open_page("/p1")
        wait_until(lambda: len(self.thumbnail_files()) > files, timeout=20, what="a picture of the loaded page")
        second = self.open_page("/p2")
        wait_until(lambda: len(self.thumbnail_files()) > files + 1, timeout=20, what="a picture of the second page")
        # The tab left behind has its picture in the chrome's state.
        wait_until(lambda: self.tab_at("/p1")["thumb"], what="a picture of the tab left")
        self.assertEqual(self.state()["active"], second["id"])

        # Its preview shows the picture.
        x, y = self.centre_of(f'.tab[data-id="{first["id"]}"]')
        xdotool("mousemove", "--window", self.window, "--sync", x - 5, y)
        xdotool("mousemove", "--window", self.window, "--sync", x, y)
        _, popup = chrome_and_popup(self.driver)
        self.driver.switch_to.window(popup)
        picture = wait_until(lambda: self.driver.execute_script(
            "const i = document.querySelector('img.pv-thumb');"
            "return i && i.complete && i.naturalWidth > 0 ? [i.getAttribute('src'), i.naturalWidth] : null;"),
            what="the preview's picture")
        self.assertTrue(picture[0].startswith(f"/thumb/{first['id']}?"), picture)
        self.assertEqual(picture[1], 480)
        self.driver.switch_to.window(self.chrome)
        xdotool("mousemove", "--window", self.window, "--sync", 640, 600)

        # So does its card in the overview.
        self.send({"cmd": "overview", "open": True})
        card = wait_until(lambda: self.driver.execute_script(
            "const i = document.querySelector(`.ov-card[data-id='${arguments[0]}'] .ov-shot img`);"
            "return i && i.complete && i.naturalWidth > 0 ? i.naturalWidth : null;", first["id"]),
            what="the overview card's picture")
        self.assertEqual(card, 480)
        self.send({"cmd": "overview", "open": False})


if __name__ == "__main__":
    unittest.main()
