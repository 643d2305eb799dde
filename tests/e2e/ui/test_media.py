"""Media in the real browser: a page that plays sound shows in the
toolbar's now-playing button and popup, whose controls reach the page; a
page's sound, video and pictures are saved under their names; the floating
mini player opens in the screen's corner, above other windows, without
taking the focus, and keeps the place it is moved to.

One browser session on a fresh data folder; the test makes its media at
set-up (a WAV with Python, a WebM with GStreamer) and serves it from
127.0.0.1. Under Xvfb there is no sound device and an audible autoplay
does not start: the test clicks to play, as a user would."""

import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

from selenium.webdriver.common.by import By

from orvel_ui import (POPUP_URL, Browser, PageServer, browser_window, click, click_chrome_element, tone_wav, wait_until,
                      windows, xdotool)

MINI_CLASS = "orvel-mini"
MINI_TITLE = "Orvel — Đang phát"


def clip_webm():
    """An 8 s 320 × 240 WebM."""
    folder = tempfile.mkdtemp(prefix="orvel-media-")
    path = os.path.join(folder, "clip.webm")
    try:
        subprocess.run(["gst-launch-1.0", "-q", "videotestsrc", "num-buffers=240", "!",
                        "video/x-raw,width=320,height=240,framerate=30/1", "!", "vp8enc", "deadline=1", "!",
                        "webmmux", "!", "filesink", f"location={path}"], check=True, timeout=120)
        with open(path, "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def photo_png(width=64, height=48):
    """A small RGB gradient."""
    rows = b"".join(b"\0" + bytes((x * 4 % 256, y * 5 % 256, 128) [c] for x in range(width) for c in range(3))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PHOTO_PAGE = """<!doctype html><meta charset=utf-8><title>Trang ảnh</title>
<body style="margin:0"><img src="/img/photo" style="position:fixed;left:0;top:0;width:100vw;height:100vh">
""".encode()


CLIP_PAGE = """<!doctype html><meta charset=utf-8><title>Trang phim</title>
<body style="margin:0"><video id=v src="/clip-720p.webm" preload=auto muted
 style="position:fixed;left:0;top:0;width:100vw;height:100vh" onclick="this.play()"></video>""".encode()


# A big button to play with a real click; every play and pause is told to
# the server, so the test knows what reached the page.
SONG_PAGE = """<!doctype html><meta charset=utf-8><title>Trang nhạc</title>
<body style="margin:0"><audio id=a src="/song.wav" preload=auto></audio>
<button id=play style="position:fixed;left:0;top:0;width:100vw;height:100vh;font-size:40px"
 onclick="document.getElementById('a').play()">Phát</button>
<script>
if ('mediaSession' in navigator && window.MediaMetadata)
  navigator.mediaSession.metadata = new MediaMetadata({title: 'Bài hát thử', artist: 'Nghệ sĩ A'});
const tell = (ev) => fetch('/report', {method: 'POST', body: JSON.stringify({ev})});
const a = document.getElementById('a');
a.addEventListener('play', () => tell('play'));
a.addEventListener('pause', () => tell('pause'));
</script>""".encode()


class Media(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer({"/song": SONG_PAGE, "/song.wav": (tone_wav(20), "audio/wav"), "/clip": CLIP_PAGE,
                                 "/clip-720p.webm": (clip_webm(), "video/webm"),
                                 "/photo": PHOTO_PAGE, "/img/photo": (photo_png(), "image/png")}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        with open(os.path.join(cls.data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0"}, f)
        cls.home = tempfile.mkdtemp(prefix="orvel-home-")
        cls.addClassCleanup(shutil.rmtree, cls.home, True)
        cls.browser = Browser("--automation", data_dir=cls.data_dir,
                              env={"HOME": cls.home, "XDG_CONFIG_HOME": os.path.join(cls.home, ".config")}).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        driver = cls.driver = cls.browser.driver
        cls.chrome = driver.current_window_handle
        cls.popup_page = next(h for h in driver.window_handles if cls.url_of(h) == POPUP_URL)
        driver.switch_to.window(cls.chrome)
        # The chrome page's states, kept where the test reads them.
        driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));")
        cls.window = browser_window()
        xdotool("windowmove", "--sync", cls.window, 0, 0)
        xdotool("windowsize", "--sync", cls.window, 1280, 900)

    @classmethod
    def url_of(cls, handle):
        cls.driver.switch_to.window(handle)
        return cls.driver.current_url

    def chrome_js(self, script, *args):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script, *args)

    def popup_js(self, script, *args):
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(script, *args)
        finally:
            self.driver.switch_to.window(self.chrome)

    def send(self, command):
        self.chrome_js("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def state(self):
        return self.chrome_js("return window.__lastState || null") or {}

    def click_chrome(self, element_id):
        click_chrome_element(self.driver, self.chrome, self.window, element_id)

    def click_popup(self, selector):
        self.driver.switch_to.window(self.popup_page)
        try:
            wait_until(lambda: self.driver.find_elements(By.CSS_SELECTOR, selector), what=selector)
            self.driver.find_element(By.CSS_SELECTOR, selector).click()
        finally:
            self.driver.switch_to.window(self.chrome)

    def settings(self):
        with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
            return json.load(f)

    def geometry(self, window):
        out = xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return [int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")]

    # --- the cases, in order: one playing page serves them all

    def test_1_a_playing_page_shows_in_the_now_playing_button_and_popup(self):
        self.send({"cmd": "newTab", "url": self.server.url("/song")})
        wait_until(lambda: self.server.hits["/song.wav"], timeout=20, what="the page's sound loading")
        # The page fills the content view: a click in its middle plays.
        click(self.window, 640, 500)
        self.assertEqual(self.server.wait_report(timeout=20), {"ev": "play"})
        try:
            source = wait_until(lambda: (self.state().get("media") or {}).get("sources"), timeout=20,
                                what="the player in the state")[0]
        except AssertionError:
            print(json.dumps({"tabs": self.state().get("tabs"), "media": self.state().get("media")}, ensure_ascii=False)[:3000])
            print(self.browser.log()[-3000:])
            raise
        self.assertEqual(source["title"], "Bài hát thử")
        self.assertEqual(source["artist"], "Nghệ sĩ A")
        self.send({"cmd": "newTab"})
        wait_until(lambda: self.chrome_js(
            "const b = document.getElementById('nowBtn'); return b && b.offsetParent && b.title"),
            what="the now-playing button")
        self.assertEqual(self.chrome_js("return document.getElementById('nowBtn').title"), "Đang phát: Bài hát thử")
        self.click_chrome("nowBtn")
        wait_until(lambda: windows(classname="orvel-popup") and self.popup_js(
            "return document.querySelector('#root .np-slot') && document.querySelector('#root .np-slot').textContent"),
            what="the now-playing popup")
        self.assertIn("Nghệ sĩ A — 127.0.0.1", self.popup_js("return document.querySelector('#root .np-slot').textContent"))

    def test_2_the_popup_controls_reach_the_page(self):
        self.click_popup("#root .np-slot button[title='Tạm dừng']")
        self.assertEqual(self.server.wait_report(timeout=1.5), {"ev": "pause"})
        self.click_popup("#root .np-slot button[title='Phát']")
        self.assertEqual(self.server.wait_report(timeout=1.5), {"ev": "play"})

    def test_2b_the_page_s_sound_file_can_be_saved(self):
        song = next(t for t in self.state()["tabs"] if t.get("url", "").endswith("/song"))
        self.send({"cmd": "activateTab", "id": song["id"]})
        wait_until(lambda: self.chrome_js(
            "const b = document.getElementById('mediaPill'); return b && !b.hidden && b.textContent"),
            what="the save button")
        self.assertEqual(self.chrome_js("return document.getElementById('mediaPill').textContent.trim()"), "Tải nhạc")
        self.click_chrome("mediaPill")
        self.click_popup("#root button.primary, #root button")
        path = os.path.join(self.home, "Downloads", "song.wav")
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == len(self.server.pages["/song.wav"][0]),
                   timeout=30, what="song.wav saved")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.server.pages["/song.wav"][0])

    def test_2c_a_video_is_offered_in_its_quality_and_saved_under_its_name(self):
        self.send({"cmd": "newTab", "url": self.server.url("/clip")})
        wait_until(lambda: self.server.hits["/clip-720p.webm"], timeout=20, what="the video loading")
        click(self.window, 640, 500)
        files = wait_until(lambda: next((t.get("mediaFiles") for t in self.state().get("tabs", [])
                                         if t.get("url", "").endswith("/clip") and t.get("mediaFiles")), None),
                           timeout=20, what="the video offered")
        self.assertEqual([v["label"] for v in files[0]["variants"]], ["720p"])
        wait_until(lambda: self.chrome_js(
            "const b = document.getElementById('mediaPill'); return b && !b.hidden && b.textContent"),
            what="the save button")
        self.click_chrome("mediaPill")
        self.click_popup("#root button.primary, #root button")
        path = os.path.join(self.home, "Downloads", "clip-720p.webm")
        body = self.server.pages["/clip-720p.webm"][0]
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == len(body), timeout=30,
                   what="clip-720p.webm saved")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), body)

    def test_2d_an_image_is_saved_from_the_page_menu(self):
        self.send({"cmd": "newTab", "url": self.server.url("/photo")})
        wait_until(lambda: self.server.hits["/img/photo"], timeout=20, what="the picture loading")
        wait_until(lambda: any(t.get("title") == "Trang ảnh" for t in self.state().get("tabs", [])), timeout=20,
                   what="the picture's page")
        xdotool("mousemove", "--window", self.window, "--sync", 640, 500, "click", 3)
        popup = wait_until(lambda: windows(classname="orvel-popup"), what="the page menu")[0]
        menu_rows = lambda: self.popup_js(
            "const s = devicePixelRatio;"
            "return Array.from(document.querySelectorAll('#root .mi')).map(e => {"
            "  const r = e.getBoundingClientRect();"
            "  return [e.querySelector('.mi-label').textContent,"
            "          Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)];"
            "});")
        x, y = wait_until(lambda: next(((x, y) for label, x, y in menu_rows() if label == "Lưu hình ảnh…"), None),
                          what="the menu's rows")
        xdotool("mousemove", "--window", popup, "--sync", x, y, "click", 1)
        path = os.path.join(self.home, "Downloads", "photo.png")
        body = self.server.pages["/img/photo"][0]
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == len(body), timeout=30,
                   what="photo.png saved")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), body)

    def test_3_the_mini_player_opens_in_the_corner_above_without_focus(self):
        # The song plays in a tab that is not the active one.
        self.click_chrome("nowBtn")
        focused = xdotool("getwindowfocus").strip()
        label = "Mở trình phát nổi"
        self.driver.switch_to.window(self.popup_page)
        try:
            row = wait_until(lambda: self.driver.execute_script(
                "return Array.from(document.querySelectorAll('#root .mi'))"
                ".find(e => e.querySelector('.mi-label').textContent === arguments[0]) || null", label),
                what="the popup's row to open the mini player")
            row.click()
        finally:
            self.driver.switch_to.window(self.chrome)
        mini = wait_until(lambda: windows(classname=MINI_CLASS), timeout=20, what="the mini player")[0]
        self.assertEqual(xdotool("getwindowname", mini).strip(), MINI_TITLE)
        try:
            wait_until(lambda: self.geometry(mini) == [1508, 864, 384, 132], what="the mini player's place")
        except AssertionError:
            self.assertEqual(self.geometry(mini), [1508, 864, 384, 132])
        state = subprocess.run(["xprop", "-id", str(mini), "_NET_WM_STATE"], capture_output=True, text=True).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertEqual(xdotool("getwindowfocus").strip(), focused)
        xdotool("windowmove", "--sync", mini, 100, 200)
        wait_until(lambda: self.settings().get("miniPlayerPos") == [100, 200], timeout=20,
                   what="the stored place")

        self.assertEqual(self.geometry(mini)[:2], [100, 200])

    def test_4_closing_the_playing_tab_removes_its_player(self):
        playing = next(t["id"] for t in self.state()["tabs"] if t.get("url", "").endswith("/song"))
        ids = lambda: [m["id"] for m in (self.state().get("media") or {}).get("sources", [])]
        self.assertIn(playing, ids())
        self.send({"cmd": "closeTab", "id": playing})
        wait_until(lambda: playing not in ids(), timeout=10, what="the player gone from the state")

    def test_5_the_mini_player_keeps_its_place_across_starts_on_screen_only(self):
        # The session's end may find a window of it already gone; the
        # browser ends with the driver all the same.
        self.browser.__exit__(None, None, None)
        for stored, expected in (([100, 200], [100, 200]), ([5000, 5000], [1508, 864])):
            with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
                settings = json.load(f)
            self.assertEqual(settings.get("miniPlayerPos"), [100, 200])
            settings["miniPlayerPos"] = stored
            with open(os.path.join(self.data_dir, "settings.json"), "w", encoding="utf-8") as f:
                json.dump(settings, f)
            with Browser("--automation", data_dir=self.data_dir) as browser:
                browser.driver.execute_script(
                    "window.ipc.postMessage(JSON.stringify({cmd: 'miniPlayer', action: 'open'}))")
                mini = wait_until(lambda: windows(classname=MINI_CLASS), timeout=20, what="the mini player")[0]
                wait_until(lambda: self.geometry(mini)[:2] == expected, what=f"the mini player at {expected}")
                xdotool("windowmove", "--sync", mini, 100, 200)
                wait_until(lambda: self.settings().get("miniPlayerPos") == [100, 200], timeout=20,
                           what="the stored place")


if __name__ == "__main__":
    unittest.main()
