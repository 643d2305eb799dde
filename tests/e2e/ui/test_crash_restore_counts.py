"""A crashed run of three windows and thirteen tabs comes back whole, and
every place that offers it gives the same number.

The first run holds, in its main window, a page, a pinned tab, two groups
(two tabs and one), a page split with a new-tab page and a second space
whose only tab is a new-tab page; a second window has two pages and a
third three, typed into them with real keys. It is killed once its session
file lists all of that. The second run (the chrome page driven) is offered
the tabs in the restore panel and the main menu, and ends cleanly without
taking them, set to start with a new tab. The third (the default profile's tabs driven) finds them on
the recovery page, restores them, and writes them back to its session
file: every tab, the split pair, the space, the groups and the windows,
while the log names the number the offer gave. The run has no keyring, so
the data files are plain JSON."""

import collections
import contextlib
import json
import os
import shutil
import tempfile
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import Browser, PageServer, browser_window, browser_windows, focus, key, page, type_text, wait_until
from orvel_ui import windows, xdotool

NEWTAB = "orvel://localhost/newtab"
POPUP_CLASS = "orvel-popup"
POPUP_URL = "orvel://localhost/popup"
# Of the thirteen, the pinned tab comes back with the start itself.
OFFERED = 12


def read_json(path):
    try:
        with open(path, "rb") as f:
            return json.loads(f.read())
    except (FileNotFoundError, ValueError):
        return None


def records(session):
    """The root and every other window of a session, each a window record."""
    if not session:
        return []
    return [session] + list(session.get("windows") or [])


class CrashRestoreCounts(unittest.TestCase):
    MAIN = ("w", "pin", "g1a", "g1b", "g2a", "s")
    SECOND = ("a2", "b2")
    THIRD = ("a3", "b3", "c3")

    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        names = self.MAIN + self.SECOND + self.THIRD
        self.server = PageServer({f"/{n}": page(f"Trang {n}") for n in names}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.url = {n: self.server.url(f"/{n}") for n in names}

    def session(self):
        return read_json(os.path.join(self.data_dir, "session.json"))

    def settings(self):
        return read_json(os.path.join(self.data_dir, "settings.json")) or {}

    # --- the first run, driven through its chrome page

    def send(self, driver, command):
        driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def tab_id(self, driver, url):
        """The id of the tab of the main window showing `url`, once the
        chrome page was told of it."""

        def find():
            state = driver.execute_script("return window.__lastState || null")
            tab = next((t for t in (state or {}).get("tabs", []) if t.get("url") == url), None)
            return tab and tab["id"]

        return wait_until(find, timeout=20, what=f"a tab showing {url}")

    def type_address(self, window, name):
        """Types the page's address into the active tab of `window` as a
        user does; again while the window's chrome is still too young to
        take it."""
        for _ in range(4):
            key(window, "ctrl+l")
            type_text(window, self.url[name])
            key(window, "Return")
            with contextlib.suppress(AssertionError):
                return wait_until(lambda: self.server.hits[f"/{name}"] > 0, timeout=8, what=f"/{name} to load")
        self.fail(f"/{name} never loaded")

    def build_the_crashed_run(self):
        with Browser("--automation", data_dir=self.data_dir) as first:
            driver = first.driver
            driver.execute_script(
                "const r = window.__orvelReceive;"
                "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };")
            main = browser_window(timeout=30)

            # Two more windows, their pages typed in.
            for names in (self.SECOND, self.THIRD):
                before = set(browser_windows())
                self.send(driver, {"cmd": "newWindow"})
                window = wait_until(lambda: set(browser_windows()) - before, timeout=30, what="a new window").pop()
                for i, name in enumerate(names):
                    if i:
                        key(window, "ctrl+t")
                    self.type_address(window, name)

            # The main window: the page it opened with, a pinned tab, two
            # groups, a split with a new-tab page and a space of its own.
            focus(main)
            self.send(driver, {"cmd": "navigate", "input": self.url["w"]})
            self.tab_id(driver, self.url["w"])
            for name in self.MAIN[1:]:
                self.send(driver, {"cmd": "newTab", "url": self.url[name]})
            ids = {name: self.tab_id(driver, self.url[name]) for name in self.MAIN}
            self.send(driver, {"cmd": "pinTab", "id": ids["pin"], "pinned": True})
            self.send(driver, {"cmd": "createGroup", "tabIds": [ids["g1a"], ids["g1b"]], "name": "Một"})
            self.send(driver, {"cmd": "createGroup", "tabIds": [ids["g2a"]], "name": "Hai"})
            self.send(driver, {"cmd": "activateTab", "id": ids["s"]})
            self.send(driver, {"cmd": "split", "action": "new"})
            self.send(driver, {"cmd": "spaceNew"})
            # The main window is the one focused last: the root of the file.
            focus(main)

            def complete():
                session = self.session()
                found = records(session)
                root = found[0] if found else {}
                urls = [t["url"] for t in root.get("tabs", [])]
                return (len(found) == 3 and len(root.get("tabs", [])) == 8 and urls.count(NEWTAB) == 2
                        and root.get("split") and any(t.get("space") for t in root["tabs"])
                        and sum(len(r.get("tabs", [])) for r in found) == 13) and session

            try:
                crashed = wait_until(complete, timeout=90, step=0.3, what="the thirteen tabs in session.json")
            except AssertionError:
                self.fail(f"session.json: {json.dumps(self.session(), ensure_ascii=False)}\n{first.log()[-3000:]}")
            first.crash()
        return crashed

    # --- the second run: the restore panel and the main menu

    def offer_in_the_chrome(self):
        with Browser("--automation", data_dir=self.data_dir) as second:
            driver = second.driver
            chrome = driver.current_window_handle
            popup_page = next(h for h in driver.window_handles if h != chrome)
            window = browser_window(timeout=30)
            focus(window)

            def in_popup(script):
                driver.switch_to.window(popup_page)
                try:
                    return driver.execute_script(script)
                finally:
                    driver.switch_to.window(chrome)

            wait_until(lambda: windows(classname=POPUP_CLASS), timeout=20, what="the restore panel")
            buttons = wait_until(lambda: in_popup(
                "return Array.from(document.querySelectorAll('#root button')).map(e => e.textContent.trim())"),
                what="the panel's buttons")
            self.assertIn(f"Khôi phục {OFFERED} tab", buttons)
            self.send(driver, {"cmd": "popupClose"})
            wait_until(lambda: not windows(classname=POPUP_CLASS), what="the panel to close")

            r = driver.execute_script(
                "const r = document.getElementById('menuBtn').getBoundingClientRect(), s = devicePixelRatio;"
                "return [(r.left + r.right) / 2 * s, (r.top + r.bottom) / 2 * s];")
            xdotool("mousemove", "--window", window, "--sync", round(r[0]), round(r[1]), "click", 1)
            labels = wait_until(lambda: in_popup(
                "return Array.from(document.querySelectorAll('#root .mi .mi-label')).map(e => e.textContent)"),
                what="the menu's rows")
            self.assertEqual(labels[0], f"Khôi phục {OFFERED} tab của lần trước")
            key(window, "Escape")
            # The next start brings back the pinned tab and one new tab, which
            # the driver takes to the recovery page.
            self.send(driver, {"cmd": "setSetting", "key": "startup", "value": "newtab"})
            wait_until(lambda: self.settings().get("startup") == "newtab", timeout=20, what="the start-up setting saved")

    # --- the third run: the recovery page restores them

    def restore_from_the_recovery_page(self):
        with Browser("--automation=profile:default", data_dir=self.data_dir) as third:
            driver = third.driver
            driver.get("orvel://localhost/recovery")
            wait_until(lambda: driver.execute_script("return document.readyState === 'complete' && !!window.Orvel"),
                       what="the recovery page")
            text = lambda: driver.execute_script("return document.getElementById('restorable').textContent")
            wait_until(lambda: text() == f"Có {OFFERED} tab có thể khôi phục.",
                       what=f"{OFFERED} restorable tabs (shown: {text()!r})")
            restore = driver.find_element(By.ID, "restore")
            wait_until(lambda: restore.text == f"Khôi phục {OFFERED} tab", what=f"the restore button ({restore.text!r})")
            # Clicked from the page itself, after the script has returned:
            # the restore moves the windows and views the driver is waiting
            # on, and a driver's click can then wait for ever.
            driver.execute_script("setTimeout(() => arguments[0].click(), 0)", restore)
            wait_until(lambda: f"khôi phục {OFFERED} tab sau sự cố" in third.log(), timeout=20,
                       what=f"the restore's log line\n{third.log()[-2000:]}")

            def restored():
                found = records(self.session())
                web = [t for r in found for t in r.get("tabs", []) if t["url"].startswith("http")]
                return len(found) == 3 and len(web) == 11 and found

            try:
                return wait_until(restored, timeout=60, step=0.3, what="the restored tabs in session.json")
            except AssertionError:
                self.fail(f"session.json: {json.dumps(self.session(), ensure_ascii=False)}\n{third.log()[-3000:]}")

    def test_every_tab_of_the_crashed_run_comes_back_and_every_count_agrees(self):
        crashed = self.build_the_crashed_run()
        self.offer_in_the_chrome()
        back = self.restore_from_the_recovery_page()

        def tabs_of(found):
            return collections.Counter(t["url"] for r in found for t in r.get("tabs", []))

        wanted = tabs_of(records(crashed))
        got = tabs_of(back)
        got.subtract({"orvel://localhost/recovery": 1})
        self.assertEqual(+got, wanted, "every tab once, the pinned one not doubled")

        # The other windows came back as windows of their own.
        by_urls = sorted(sorted(t["url"] for t in r["tabs"]) for r in back)
        for names in (self.SECOND, self.THIRD):
            self.assertIn(sorted(self.url[n] for n in names), by_urls)

        main = next(r for r in back if any(t["url"] == self.url["s"] for t in r["tabs"]))
        tabs = main["tabs"]
        split = main.get("split")
        self.assertTrue(split, "the split pair came back")
        self.assertEqual({tabs[split["a"]]["url"], tabs[split["b"]]["url"]}, {self.url["s"], NEWTAB})
        space = [s["id"] for s in self.settings().get("spaces", []) if s["id"]]
        self.assertEqual(len(space), 1, self.settings().get("spaces"))
        in_space = [t for t in tabs if t.get("space") == space[0]]
        self.assertEqual([t["url"] for t in in_space], [NEWTAB], "the space's only tab came back into it")
        groups = {g["name"]: g["id"] for g in main["groups"]}
        grouped = collections.defaultdict(set)
        for t in tabs:
            if t.get("group") is not None:
                grouped[t["group"]].add(t["url"])
        self.assertEqual(grouped[groups["Một"]], {self.url["g1a"], self.url["g1b"]})
        self.assertEqual(grouped[groups["Hai"]], {self.url["g2a"]})
        self.assertEqual([t["url"] for t in tabs if t["pinned"]], [self.url["pin"]])


if __name__ == "__main__":
    unittest.main()
