"""Seven pinned side apps in the real browser, more than the default
380-point panel's bar shows at once: each one opens by real clicks in the
bar (its button, after the bar's more button where it is out of sight), and
the settings page's tiles show each app by the same letter as the bar, the
first of its name, not of its address.

WebDriver only reads the header page and the settings page (in a view of
its own, told the same apps); every press is a real X click."""

import json
import os
import shutil
import tempfile
import unittest

from orvel_ui import Browser, PageServer, browser_window, click, click_chrome_element, page, wait_until, xdotool
from test_settings_pages import REOPEN, settings_data

HEADER_URL = "orvel://localhost/sidepanel"
# Every app's address is on 127.0.0.1: a letter taken from the address
# would be "1" for each of them.
NAMES = ["Zalo", "Telegram", "Messenger", "Nhạc", "Lịch", "Ghi chú", "Điện thoại"]
IDS = [f"app{i}" for i in range(len(NAMES))]
WIDTH = 1280

# Where each button of the header is, in the header page, and the visible
# part of the app row.
RECTS = """
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const more = document.getElementById('more');
return {
  apps: box(document.getElementById('apps')),
  buttons: Object.fromEntries(Array.from(document.querySelectorAll('#apps > .sp-app'))
      .map((b) => [b.dataset.app, box(b)])),
  more: more && !more.hidden ? box(more) : null,
  open: (document.querySelector('#apps > .sp-app.on') || {dataset: {}}).dataset.app || null,
};
"""
LETTERS = ("return Object.fromEntries(Array.from(document.querySelectorAll(arguments[0]))"
           ".map((e) => [e.dataset.app || e.dataset.id, (e.querySelector('.sp-tile, .tile') || {}).textContent]))")


class SidePanelApps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        pages = {f"/{id}": page(name, f"<p>{name}</p>") for id, name in zip(IDS, NAMES)}
        pages["/t"] = page("Thẻ", "<p>thẻ</p>")
        cls.server = PageServer(pages).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        with open(os.path.join(cls.data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0",
                       "sideApps": [{"id": id, "name": name, "url": cls.server.url("/" + id)}
                                    for id, name in zip(IDS, NAMES)]}, f)
        cls.browser = Browser("--automation", data_dir=cls.data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        driver = cls.driver = cls.browser.driver
        cls.chrome = driver.current_window_handle
        cls.window = browser_window()
        xdotool("windowmove", "--sync", cls.window, 0, 0)
        xdotool("windowsize", "--sync", cls.window, WIDTH, 900)
        cls.send({"cmd": "newTab", "url": cls.server.url("/t")})

    @classmethod
    def send(cls, command):
        cls.driver.switch_to.window(cls.chrome)
        cls.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def page_js(self, url_start, script, *args):
        """Runs `script` in the first view whose address starts with `url_start`."""
        def handle():
            for h in self.driver.window_handles:
                self.driver.switch_to.window(h)
                if self.driver.current_url.startswith(url_start):
                    return h
            return None
        try:
            self.driver.switch_to.window(wait_until(handle, timeout=20, what=url_start))
            return self.driver.execute_script(script, *args)
        finally:
            self.driver.switch_to.window(self.chrome)

    def header_js(self, script, *args):
        return self.page_js(HEADER_URL, script, *args)

    def header_origin(self):
        """The header page's top left corner in the window: the panel is
        at the right edge, 6 points in, and starts where the tab's page does."""
        self.driver.switch_to.window(self.chrome)
        top = self.driver.execute_script(
            "return Math.round(document.getElementById('content').getBoundingClientRect().top * devicePixelRatio)")
        width = self.header_js("return innerWidth")
        return WIDTH - 6 - width, top

    def click_header(self, box):
        x, y = self.header_origin()
        click(self.window, round(x + (box[0] + box[2]) / 2), round(y + (box[1] + box[3]) / 2))

    def open_by_clicks(self, id):
        """Real clicks on the more button until app `id`'s button is wholly
        in sight, then on the button; the app is then the open one."""
        for _ in range(len(IDS) + 1):
            rects = self.header_js(RECTS)
            button, row = rects["buttons"][id], rects["apps"]
            if button[0] >= row[0] - 0.5 and button[2] <= row[2] + 0.5:
                self.click_header(button)
                wait_until(lambda: self.header_js(RECTS)["open"] == id, timeout=20, what=f"{id} open")
                return
            self.assertIsNotNone(rects["more"], f"{id} is out of sight and there is no more button: {rects}")
            before = rects["buttons"][id]
            self.click_header(rects["more"])
            wait_until(lambda: self.header_js(RECTS)["buttons"][id] != before, timeout=10,
                       what="the bar moved by the more button")
        self.fail(f"{id} never came into sight")

    def test_1_every_pinned_app_opens_by_a_click_in_the_bar(self):
        click_chrome_element(self.driver, self.chrome, self.window, "sideBtn")
        wait_until(lambda: len(self.header_js(RECTS)["buttons"]) == len(IDS), timeout=30, what="every app's button")
        self.assertEqual(self.header_js("return innerWidth"), 380)
        # The default panel cannot show them all at once.
        rects = self.header_js(RECTS)
        self.assertGreater(max(b[2] for b in rects["buttons"].values()), rects["apps"][2])
        for id in reversed(IDS):
            with self.subTest(id):
                self.open_by_clicks(id)
        for id in IDS:
            with self.subTest(id):
                self.open_by_clicks(id)

    def test_2_the_settings_tiles_show_the_letters_of_the_bar(self):
        expected = {id: name[0] for id, name in zip(IDS, NAMES)}
        bar = wait_until(lambda: (lambda l: l if all(l.values()) and len(l) == len(IDS) else None)(
            self.header_js(LETTERS, "#apps > .sp-app")), timeout=20, what="the bar's letter tiles")
        self.assertEqual(bar, expected)
        # The settings page, in a view of its own, told the same apps.
        self.driver.switch_to.new_window("window")
        self.addCleanup(lambda: (self.driver.close(), self.driver.switch_to.window(self.chrome)))
        self.driver.get("orvel://localhost/settings#sidebar")
        wait_until(lambda: self.driver.execute_script("return document.readyState === 'complete' && !!window.Orvel"),
                   what="the settings page")
        self.assertEqual(self.driver.execute_async_script(REOPEN), "")
        wait_until(lambda: self.driver.execute_script("return document.readyState === 'complete' && !!window.Orvel"),
                   what="the settings page written anew")
        with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
            apps = json.load(f)["sideApps"]
        self.driver.execute_script("window.__orvelReceive(arguments[0])",
                                   settings_data({"sideApps": apps, "sidePanelWidth": 380}))
        tiles = wait_until(lambda: (lambda l: l if len(l) == len(IDS) and all(l.values()) else None)(
            self.driver.execute_script(LETTERS, "#side-apps .side-app")), timeout=30,
            what="the settings page's tiles")
        self.assertEqual(tiles, bar)


if __name__ == "__main__":
    unittest.main()
