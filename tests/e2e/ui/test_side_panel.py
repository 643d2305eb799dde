"""The side panel in the real browser: two pinned apps served from
127.0.0.1, opened from the chrome page's side button, drawn beside the tab
with the header page above them; an app's title gives its unread count; a
hidden app plays on; the grip resizes the panel; the panel follows the
user to another window and comes back when that window closes.

Every page of the test reports its size and state to the server four
times a second, so the test sees what the user would."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from orvel_ui import (Browser, PageServer, _children, binary, browser_window, browser_windows, click,
                      click_chrome_element, key, offline, request_close, tone_wav, wait_until, xdotool)

HEADER_URL = "orvel://localhost/sidepanel"


def reporting_page(name, title, body=""):
    """A page that fills its view and tells the server its size, whether
    it is hidden and where its sound is, four times a second."""
    return f"""<!doctype html><meta charset=utf-8><title>{title}</title>
<body style="margin:0">{body}<script>
const a = document.querySelector('audio');
setInterval(() => fetch('/report/{name}', {{method: 'POST', body: JSON.stringify({{
  w: innerWidth, h: innerHeight, hidden: document.hidden,
  t: a ? a.currentTime : 0, playing: a ? !a.paused : false}})}}), 250);
</script>""".encode()


# A mail app: three new letters come a moment after it opens.
APP_A = reporting_page("a", "Hộp thư", """<audio src="/song.wav" preload=auto></audio>
<button id=play style="position:fixed;left:0;top:0;width:100vw;height:100vh;font-size:30px"
 onclick="document.querySelector('audio').play()">Phát</button>
<script>setTimeout(() => { document.title = '(3) Hộp thư'; }, 2000);</script>""")


class SidePanel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer({"/a": APP_A, "/b": reporting_page("b", "Trang B"), "/t": reporting_page("t", "Thẻ"),
                                 "/song.wav": (tone_wav(40), "audio/wav")}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        with open(os.path.join(cls.data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0",
                       "sideApps": [{"id": "a", "name": "A", "url": cls.server.url("/a")},
                                    {"id": "b", "name": "B", "url": cls.server.url("/b")}]}, f)
        cls.browser = Browser("--automation", data_dir=cls.data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        driver = cls.driver = cls.browser.driver
        cls.chrome = driver.current_window_handle
        cls.window = browser_window()
        xdotool("windowmove", "--sync", cls.window, 0, 0)
        xdotool("windowsize", "--sync", cls.window, 1280, 900)
        cls.send({"cmd": "newTab", "url": cls.server.url("/t")})
        wait_until(lambda: cls.latest("t") and cls.latest("t")["w"] == 1268, timeout=30, what="the tab at full width")

    # --- helpers

    @classmethod
    def send(cls, command):
        cls.driver.switch_to.window(cls.chrome)
        cls.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    @classmethod
    def latest(cls, name):
        """The newest report of page `name`."""
        with cls.server._lock:
            found = [data for path, data in cls.server.reports if path == "/report/" + name]
        return found[-1] if found else None

    def chrome_js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def header_js(self, script, *args):
        handle = wait_until(self.header_handle, what="the header page")
        self.driver.switch_to.window(handle)
        try:
            return self.driver.execute_script(script, *args)
        finally:
            self.driver.switch_to.window(self.chrome)

    def header_handle(self):
        for handle in self.driver.window_handles:
            self.driver.switch_to.window(handle)
            if self.driver.current_url == HEADER_URL:
                self.driver.switch_to.window(self.chrome)
                return handle
        self.driver.switch_to.window(self.chrome)
        return None

    def web_processes(self):
        """The web processes this test's browser runs. Process names are cut
        to 15 characters, so they are told by their executable."""
        count, todo = 0, [os.getpid()]
        while todo:
            pid = todo.pop()
            children = _children(pid)
            todo.extend(children)
            for child in children:
                try:
                    count += os.path.basename(os.readlink(f"/proc/{child}/exe")) == "WebKitWebProcess"
                except OSError:
                    pass
        return count

    def click_chrome(self, element_id):
        click_chrome_element(self.driver, self.chrome, self.window, element_id)

    def settings(self):
        with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
            return json.load(f)

    def a_plays_on(self, seconds):
        """A's sound keeps moving for `seconds`."""
        start = self.latest("a")["t"]
        time.sleep(seconds)
        now = self.latest("a")
        self.assertTrue(now["playing"], now)
        self.assertGreater(now["t"], start + seconds / 2, now)

    # --- the cases, in order: one session serves them all

    def test_1_the_side_button_opens_the_first_app_beside_the_tab(self):
        before = self.web_processes()
        self.click_chrome("sideBtn")
        wait_until(lambda: self.latest("a"), timeout=30, what="app A loaded")
        wait_until(lambda: self.latest("t")["w"] == 882, timeout=20, what="the tab narrowed")
        wait_until(lambda: self.latest("a")["w"] == 380, timeout=20, what="A at 380 wide")
        self.assertEqual(self.latest("a")["h"], self.latest("t")["h"] - 44)
        self.assertEqual(self.header_js("return document.title"), "Orvel — thanh bên")
        buttons = wait_until(lambda: self.header_js(
            "return Array.from(document.querySelectorAll('[data-app]')).map(b => [b.dataset.app, b.className, b.title])"),
            what="the header's app buttons")
        self.assertIn("on", buttons[0][1].split())
        self.assertIn("(chưa mở)", buttons[1][2])
        self.assertEqual(self.web_processes(), before + 1)

    def test_2_an_apps_title_gives_its_unread_count(self):
        wait_until(lambda: self.header_js(
            "const b = document.querySelector('[data-app=\"a\"]'); return b && b.textContent.includes('3')"),
            timeout=20, what="A's badge in the header")
        wait_until(lambda: self.chrome_js("return document.querySelector('#sideBtn .count').textContent") == "3",
                   what="the side button's badge")

    def test_3_a_hidden_app_plays_on(self):
        # A click in A's view starts its sound.
        click(self.window, 1280 - 6 - 190, 450)
        wait_until(lambda: self.latest("a")["playing"], timeout=20, what="A playing")
        # What plays in a side app shows in the toolbar's now-playing button.
        wait_until(lambda: self.chrome_js(
            "const b = document.getElementById('nowBtn'); return !!b && !b.hidden && b.title.startsWith('Đang phát: ')"),
            timeout=20, what="the now-playing button")
        self.header_js("document.querySelector('[data-app=\"b\"]').click()")
        wait_until(lambda: self.latest("b"), timeout=30, what="app B loaded")
        wait_until(lambda: self.latest("a")["hidden"] or self.latest("b")["w"] == 380, what="B shown")
        self.a_plays_on(10)

    def test_4_the_grip_resizes_the_panel(self):
        x = 1280 - 6 - 380 - 3  # in the gap left of the panel
        xdotool("mousemove", "--window", self.window, "--sync", x, 450, "mousedown", 1)
        for step in range(1, 11):
            xdotool("mousemove", "--window", self.window, "--sync", x - 10 * step, 450)
        xdotool("mouseup", 1)
        wait_until(lambda: self.latest("t")["w"] == 782, timeout=20, what="the tab at 782")
        self.assertEqual(self.header_js("return document.querySelector('[title^=\"Đổi độ rộng bảng\"]').title"),
                         "Đổi độ rộng bảng (đang 480px)")
        wait_until(lambda: self.settings().get("sidePanelWidth") == 480, timeout=20, what="480 in settings.json")

    def test_5_the_panel_follows_to_another_window_and_back(self):
        a_requests = self.server.hits["/a"]
        env = offline(dict(os.environ, ORVEL_DATA_DIR=self.data_dir))
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.data_dir, "no-bus")
        subprocess.run([binary(), "--new-window"], env=env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        second = wait_until(lambda: [w for w in browser_windows() if w != self.window], timeout=30,
                            what="window 2")[0]
        key(second, "ctrl+shift+e")
        wait_until(lambda: self.latest("t")["w"] == 1268, timeout=20, what="window 1's tab at full width")
        self.assertEqual(self.server.hits["/a"], a_requests)
        self.a_plays_on(3)
        request_close(second)
        wait_until(lambda: second not in browser_windows(), timeout=20, what="window 2 closed")
        self.a_plays_on(3)
        self.assertEqual(self.latest("t")["w"], 1268)


if __name__ == "__main__":
    unittest.main()
