"""A new user's first steps, on the real browser with pages served from
127.0.0.1: visits show as new-tab shortcuts and in the history page, whose
"Toàn bộ thời gian" clear empties it; a profile made in the settings page
and deleted there takes its tabs, private ones too, and its folders with
it while the default profile keeps its bookmarks; after a crash the
recovery page offers the tabs of the run and brings them back; a damaged
profile list costs no tabs: they come back with the list put back by hand.

The session drives the default profile's tabs ("--automation=profile:
default"): the first window is the active tab, each new one a new tab.
Tabs of another profile and private tabs are out of its reach: the test
drives them with keys and watches them through the requests their pages
make. The run has no keyring, so the data files are plain JSON."""

import json
import os
import shutil
import tempfile
import time
import unittest
import urllib.parse

from selenium.webdriver.common.by import By

from orvel_ui import Browser, PageServer, browser_window, key, page, type_text, wait_until

DRIVEN = "--automation=profile:default"
# The address bar turns "orvel://history" into the address the pages are
# served from; the driver loads an address as given.
INTERNAL = "orvel://localhost/"

# Pages that keep asking the server for /beat/<who> while they are open.
BEAT_EVERY_MS = 200


def beating(title, who):
    script = f"setInterval(() => fetch('/beat/{who}', {{cache: 'no-store'}}), {BEAT_EVERY_MS})"
    return page(title, title, script)


def open_internal(driver, name):
    driver.get(INTERNAL + name)
    wait_until(lambda: driver.execute_script("return document.readyState === 'complete' && !!window.Orvel"),
               what=f"the {name} page")


def text_of(driver, element_id):
    return driver.execute_script("const e = document.getElementById(arguments[0]); return e && e.textContent",
                                 element_id)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


class HistoryAndShortcuts(unittest.TestCase):
    def setUp(self):
        self.server = PageServer({"/a": page("Trang A"), "/b": page("Trang B")}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.browser = Browser(DRIVEN).__enter__()
        self.addCleanup(self.browser.__exit__, None, None, None)
        self.driver = self.browser.driver

    def shortcuts(self):
        """{host: label} of the new tab's shortcuts, with a fresh page when
        a visit is still missing: the page takes its sites when it loads."""
        found = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#shortcuts a.nt-sc'))"
            ".map(a => [a.href, a.querySelector('.nt-sc-label').textContent])")
        hosts = self.last_shortcuts = {urllib.parse.urlsplit(href).hostname: label for href, label in found or []}
        if {"localhost", "127.0.0.1"} <= hosts.keys():
            return hosts
        self.driver.refresh()
        return None

    def history_rows(self):
        rows = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#list .row'))"
            ".map(r => [r.querySelector('.title').textContent, r.querySelector('.sub').textContent])")
        return {(title, sub.split(" · ")[0]) for title, sub in rows}

    def test_both_hosts_become_shortcuts_and_history_rows_until_cleared(self):
        driver = self.driver
        driver.get(f"http://localhost:{self.server.port}/a")
        # A person stays on a page longer than the browser takes to notice
        # that it loaded (it looks at its views every 150 ms); the driver
        # would move on at once.
        time.sleep(0.5)
        driver.get(self.server.url("/b"))
        time.sleep(0.5)
        driver.switch_to.new_window("tab")
        self.assertEqual(driver.current_url, INTERNAL + "newtab")

        # Each host under the title of its own page.
        # A fault here leaves the clear below still worth trying.
        with self.subTest("shortcuts"):
            try:
                hosts = wait_until(self.shortcuts, timeout=10, step=0.3, what="both hosts as shortcuts")
            except AssertionError:
                self.fail(f"shortcuts shown: {self.last_shortcuts}")
            self.assertEqual(hosts, {"localhost": "Trang A", "127.0.0.1": "Trang B"})

        open_internal(driver, "history")
        with self.subTest("history rows"):
            # The rows come in one answer.
            wait_until(self.history_rows, what="the history rows")
            self.assertEqual(self.history_rows(), {("Trang A", "localhost"), ("Trang B", "127.0.0.1")})

        driver.find_element(By.ID, "clear").click()
        driver.find_element(By.XPATH, "//*[@id='clear-menu']//button[text()='Toàn bộ thời gian']").click()
        wait_until(lambda: "Đã xoá lịch sử" in driver.execute_script(
            "return Array.from(document.querySelectorAll('.toast')).map(t => t.textContent)"),
                   what="the clear's toast")
        self.assertEqual(text_of(driver, "list"), "Lịch sử trống")

        # A fresh page draws "Lịch sử trống" before any answer: a search is
        # drawn only from the browser's answer, which finds nothing now.
        open_internal(driver, "history")
        self.assertEqual(text_of(driver, "list"), "Lịch sử trống")
        driver.execute_script("const box = document.getElementById('q'); box.value = 'Trang';"
                              "box.dispatchEvent(new Event('input', {bubbles: true}))")
        wait_until(lambda: text_of(driver, "list") != "Lịch sử trống", what="the answer to the search")
        self.assertEqual(text_of(driver, "list"), "Không tìm thấy kết quả")


class ProfileDeletion(unittest.TestCase):
    PROFILE = "Công việc"
    KEPT = ("Giữ lại", "https://giu.example/")

    def setUp(self):
        pages = {"/work": beating("Việc", "work"), "/private": beating("Riêng", "private"),
                 "/beat/work": b"", "/beat/private": b""}
        self.server = PageServer(pages).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.browser = Browser(DRIVEN).__enter__()
        self.addCleanup(self.browser.__exit__, None, None, None)
        self.driver = self.browser.driver
        self.data_dir = self.browser.data_dir

    def stores(self):
        """The engine's website-data folders, one per profile in use."""
        folder = os.path.join(self.data_dir, "WebView", "Stores")
        return set(os.listdir(folder)) if os.path.isdir(folder) else set()

    def profile_rows(self):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#profiles .profile'))"
            ".map(r => [r.dataset.id, r.querySelector('.name').value])")

    def beats(self):
        return self.server.hits["/beat/work"], self.server.hits["/beat/private"]

    def wait_for_silence(self, quiet=2.0, timeout=15.0):
        """Waits until neither page has beaten for `quiet` seconds."""
        last = {"beats": self.beats(), "at": time.monotonic()}

        def still():
            now = self.beats()
            if now != last["beats"]:
                last.update(beats=now, at=time.monotonic())
            return time.monotonic() - last["at"] >= quiet

        wait_until(still, timeout=timeout, step=0.1, what=f"both pages to stop ({self.beats()} beats)")

    def test_deleting_a_profile_closes_its_tabs_and_removes_its_folders(self):
        driver = self.driver
        title, url = self.KEPT
        bookmarks = os.path.join(self.data_dir, "Profiles", "default", "bookmarks.json")
        open_internal(driver, "bookmarks")
        driver.find_element(By.ID, "add-title").send_keys(title)
        driver.find_element(By.ID, "add-url").send_keys(url)
        driver.find_element(By.ID, "add-btn").click()
        wait_until(lambda: url.encode() in read(bookmarks), what="the bookmark in its file")

        open_internal(driver, "settings#profiles")
        settings = driver.current_window_handle
        wait_until(self.profile_rows, what="the profile list")
        stores_before = self.stores()
        driver.find_element(By.ID, "create-name").send_keys(self.PROFILE)
        driver.find_element(By.ID, "create-btn").click()
        rows = wait_until(lambda: len(self.profile_rows()) == 2 and self.profile_rows(), what="the new profile's row")
        made = [pid for pid, name in rows if name == self.PROFILE]
        self.assertEqual(len(made), 1, rows)
        pid = made[0]
        profile_dir = os.path.join(self.data_dir, "Profiles", pid)

        # The new profile's tab is active, its address bar focused.
        window = browser_window()
        type_text(window, self.server.url("/work"))
        key(window, "Return")
        wait_until(lambda: self.server.hits["/beat/work"] >= 2, timeout=20, what="the profile's page to run")
        # A private tab of the active tab's profile.
        key(window, "ctrl+shift+n")
        # Its address bar, wherever the focus went while the tab opened.
        key(window, "ctrl+l")
        type_text(window, self.server.url("/private"))
        key(window, "Return")
        wait_until(lambda: self.server.hits["/beat/private"] >= 2, timeout=20, what="the private page to run")

        own_stores = self.stores() - stores_before
        self.assertEqual(len(own_stores), 1, f"{stores_before} then {self.stores()}")
        self.assertTrue(os.path.isdir(profile_dir), os.listdir(os.path.dirname(profile_dir)))

        driver.switch_to.window(settings)
        driver.find_element(By.CSS_SELECTOR, f"#profiles .profile[data-id='{pid}'] .remove").click()
        self.assertEqual(
            text_of(driver, "confirm-text"),
            f"Xoá hồ sơ “{self.PROFILE}”? Tất cả tab, cookie, lịch sử và dấu trang của hồ sơ này sẽ bị xoá.")
        driver.find_element(By.XPATH, "//*[contains(@class,'modal')]//button[text()='Xoá hồ sơ']").click()

        try:
            self.wait_for_silence()
        except AssertionError as e:
            self.fail(f"{e}\n{self.browser.log()[-3000:]}")
        wait_until(lambda: not os.path.exists(profile_dir), what=f"Profiles/{pid} to go")
        wait_until(lambda: not (own_stores & self.stores()), what="the profile's website data to go")
        self.assertEqual([pid for pid, _ in wait_until(lambda: len(self.profile_rows()) == 1 and self.profile_rows(),
                                                       what="the list without the profile")], ["default"])
        saved = json.loads(read(bookmarks))
        self.assertIn({"title": title, "url": url}, [{"title": b["title"], "url": b["url"]} for b in saved["items"]])


class CrashRecovery(unittest.TestCase):
    NAMES = ("mot", "hai", "ba")

    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.server = PageServer({f"/{n}": page(f"Trang {n}") for n in self.NAMES}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.urls = [self.server.url(f"/{n}") for n in self.NAMES]

    def saved_urls(self):
        try:
            session = json.loads(read(os.path.join(self.data_dir, "session.json")))
        except ValueError:
            return []
        return [tab.get("url") for tab in session.get("tabs", [])]

    def test_the_recovery_page_brings_back_the_tabs_of_the_crashed_run(self):
        with Browser(DRIVEN, data_dir=self.data_dir) as first:
            driver = first.driver
            driver.get(self.urls[0])
            for url in self.urls[1:]:
                driver.switch_to.new_window("tab")
                driver.get(url)
            # The session is written every ten seconds.
            try:
                wait_until(lambda: set(self.urls) <= set(self.saved_urls()), timeout=60, step=0.2,
                           what="the three pages in session.json")
            except AssertionError:
                self.fail(f"session.json: {self.saved_urls()}\n{first.log()[-3000:]}")
            first.crash()

        with Browser(DRIVEN, data_dir=self.data_dir) as second:
            driver = second.driver
            open_internal(driver, "recovery")
            wait_until(lambda: text_of(driver, "restorable") == "Có 3 tab có thể khôi phục.",
                       what=f"3 restorable tabs (shown: {text_of(driver, 'restorable')!r})")
            restore = driver.find_element(By.ID, "restore")
            # The text of an element counts once the page has laid it out.
            wait_until(lambda: restore.text == "Khôi phục 3 tab", what=f"the restore button ({restore.text!r})")
            summary = text_of(driver, "summary")

            # Until the restore this run has none of those tabs: once its own
            # session is written, the file lists none of them.
            wait_until(lambda: not set(self.urls) & set(self.saved_urls()), timeout=30, step=0.2,
                       what="this run's own session.json")
            hits = {url: self.server.hits[urllib.parse.urlsplit(url).path] for url in self.urls}
            restore.click()

            # Restored tabs sleep until shown, all but the one activated,
            # which loads: its page is asked for again. Every one of them is
            # a tab again, asleep or not, when the next session write lists
            # all three.
            wait_until(lambda: any(self.server.hits[urllib.parse.urlsplit(u).path] > hits[u] for u in self.urls),
                       timeout=20, what="the activated tab to load")
            wait_until(lambda: set(self.urls) <= set(self.saved_urls()), timeout=30, step=0.2,
                       what=f"the restored tabs in session.json (saved: {self.saved_urls()})")
            self.assertEqual(self.saved_urls().count(self.urls[0]), 1)
            wait_until(lambda: text_of(driver, "restorable") == "Không còn tab nào để khôi phục.",
                       what="the offer to be gone")
            self.assertFalse(restore.is_displayed())
            # The run was killed: the page must not call its end normal.
            self.assertEqual(summary, "Lần chạy trước của Orvel đã kết thúc bất thường.")


class DamagedProfileList(unittest.TestCase):
    """A profiles.json that cannot be read is set aside as profiles.bad and
    the browser starts with the default profile alone; the tabs of the
    other profile stay in session.json through that run's save, so that the
    list put back by hand brings the profile back with its tabs."""

    WORK = {"id": "p2", "name": "Công việc", "color": "#4DA6A1", "created": 1700000000000}

    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.server = PageServer({"/mine": page("Của tôi"), "/work": page("Việc")}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.work_tab = {"profile": "p2", "url": self.server.url("/work"), "title": "Việc", "pinned": False,
                         "group": 1}
        self.work_group = {"id": 1, "profile": "p2", "name": "Dự án", "color": "#5291DE", "collapsed": False}
        session = {"tabs": [{"profile": "default", "url": self.server.url("/mine"), "title": "Của tôi",
                             "pinned": False, "group": None}, self.work_tab],
                   "groups": [self.work_group], "active": 0, "collapsedProfiles": []}
        with open(self.path("session.json"), "w", encoding="utf-8") as f:
            json.dump(session, f)
        self.profiles = {"profiles": [{"id": "default", "name": "Cá nhân", "color": "#5291DE", "created": 0},
                                      self.WORK], "nextId": 3}

    def path(self, name):
        return os.path.join(self.data_dir, name)

    def saved_session(self):
        return json.loads(read(self.path("session.json")))

    def window_tabs(self, browser):
        """(profile, title) of every tab of the window, as the chrome page
        holds them: the strip shows one profile's tabs at a time."""
        driver = browser.driver
        return wait_until(lambda: driver.execute_script(
            "return typeof shell === 'object' && shell.st && shell.st.tabs.map(t => [t.profile, t.title])"), timeout=30,
            what="the window's tabs")

    def test_the_tabs_of_a_profile_missing_from_a_damaged_list_come_back_with_it(self):
        # The list with stray bytes after it, as a torn write leaves it.
        listed = json.dumps(self.profiles).encode()
        with open(self.path("profiles.json"), "wb") as f:
            f.write(listed + b"\x00\x00garbage")
        with Browser(data_dir=self.data_dir) as damaged:
            self.assertEqual(self.window_tabs(damaged), [["default", "Của tôi"]])
        self.assertTrue(read(self.path("profiles.bad")).startswith(listed))
        saved = self.saved_session()
        self.assertIn(self.work_tab, saved["tabs"])
        self.assertIn(self.work_group, saved["groups"])

        # The user puts the list back by hand, without its stray bytes.
        with open(self.path("profiles.json"), "wb") as f:
            f.write(read(self.path("profiles.bad"))[:len(listed)])
        with Browser(data_dir=self.data_dir) as again:
            try:
                wait_until(lambda: ["p2", "Việc"] in self.window_tabs(again), timeout=30,
                           what="the profile's tab back in the window")
            except AssertionError as e:
                self.fail(f"{e}: {self.window_tabs(again)}; session.json: {self.saved_session()}")
        self.assertEqual(json.loads(read(self.path("profiles.json")))["profiles"][1], self.WORK)
        self.assertIn(self.work_tab, self.saved_session()["tabs"])


if __name__ == "__main__":
    unittest.main()
