"""The page menu in the real browser: a right click in a page of the test's
own server opens the browser's menu in the popup window (and never the
engine's own), a click in the page closes it, and its entries act: a link
opens in a background tab and its address goes to the clipboard; a text
field's selection is cut and pasted back. A right click on the chrome page
opens nothing. The entries for links, pictures, media and the page itself
are judged by what they leave behind: the file in the download folder, the
text or the picture on the clipboard, the tab they open, or what the
page's own element became.

The pages are driven with real X pointer events and keys; WebDriver only
reads what the chrome page and the popup page drew."""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

from orvel_ui import ChromeWindowCase, focus, key, page, show_alone, tab_titles, wait_until, windows, xdotool
from test_media import clip_webm, photo_png

POPUP_CLASS = "orvel-popup"


BARE = page("Trang trống", "<p>Không có gì ở đây.</p>")
LINK = page(
    "Trang liên kết",
    '<a id="l" href="/target" style="position:fixed;inset:0;display:block;font-size:40px">Tới trang đích</a>',
)
TARGET = page("Trang đích")
FIELD = page(
    "Trang ô chữ",
    '<textarea id="t" style="position:fixed;inset:0;width:100%;height:100%;margin:0;border:0;padding:0;'
    'font:200px/1 sans-serif">xin chào</textarea>',
    "const t = document.getElementById('t'); t.focus(); t.select();"
    "const report = () => fetch('/report', {method: 'POST', body: JSON.stringify({value: t.value})});"
    "t.addEventListener('input', report); report();",
)
FILL = "position:fixed;left:0;top:0;width:100vw;height:100vh;margin:0"
SAVE_LINK = page("Trang tải", f'<a href="/notes.txt" style="{FILL};display:block;font-size:40px">Ghi chú</a>')
NOTES = ("ghi chú của trang\n".encode(), "text/plain; charset=utf-8")
PICTURE = page("Trang ảnh", f'<img src="/photo.png" style="{FILL}">')
# The element reports what the menu's entries make of it.
VIDEO = page(
    "Trang video",
    f'<video id="v" src="/clip.webm" preload="auto" muted style="{FILL};object-fit:fill"></video>',
    "const v = document.getElementById('v'); let last = '';"
    "setInterval(() => { const s = JSON.stringify({loop: v.loop, controls: v.controls, ready: v.readyState});"
    "  if (s !== last) { last = s; fetch('/report', {method: 'POST', body: s}); } }, 100);",
)
TO_SAVE = page("Trang để lưu", "<p id=p>Nội dung <b>đậm</b> &amp; riêng của trang.</p>")
BY_KEYS = page("Trang phím", "<p>Lưu và xem nguồn bằng phím.</p>")


def clipboard(kind=None):
    """The clipboard's text, or its bytes of the kind asked for."""
    extra = ["-t", kind] if kind else []
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard", *extra], capture_output=True, timeout=5).stdout
    return out if kind else out.decode("utf-8", "replace")


def png_size(data):
    """Width and height of a PNG, or None for anything else."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n") or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def visible_windows():
    """The visible top-level windows: the engine's own menu would be one.
    The root window and the browser window, which a search now and then
    leaves out while the windows change, are never counted."""
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""], capture_output=True, text=True
    )
    root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], capture_output=True, text=True)
    return {int(line) for line in result.stdout.split()} - {int(line) for line in root.stdout.split()} - set(windows())


class ContextMenu(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.clip = clip_webm()
        cls.photo = photo_png(64, 48)
        cls.start_session({"/bare": BARE, "/link": LINK, "/target": TARGET, "/field": FIELD, "/save-link": SAVE_LINK,
                           "/notes.txt": NOTES, "/picture": PICTURE, "/photo.png": (cls.photo, "image/png"),
                           "/video": VIDEO, "/clip.webm": (cls.clip, "video/webm"), "/to-save": TO_SAVE,
                           "/by-keys": BY_KEYS})
        cls.folder = tempfile.mkdtemp(prefix="orvel-menu-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        # Views made from now on save into the folder of the test.
        cls.send({"cmd": "setSetting", "key": "downloadDir", "value": cls.folder})
        focus(cls.window)

    def tab_titles(self):
        return tab_titles(self)

    def content_rect(self):
        """The page's area in the browser window, in pixels."""
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return {x: r.left * s, y: r.top * s, right: r.right * s, bottom: r.bottom * s};"
        )

    def show(self, path, title):
        """A new tab without history, alone in the window, shows `path`."""
        show_alone(self, path, title)
        focus(self.window)

    def press(self, x, y, button=1):
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "click", button)

    def in_page(self, fx, fy):
        r = self.content_rect()
        return r["x"] + (r["right"] - r["x"]) * fx, r["y"] + (r["bottom"] - r["y"]) * fy

    def popup_shown(self):
        return bool(windows(classname=POPUP_CLASS))

    def popup_rows(self):
        """Label, disabled, and the middle of each row in the popup window."""
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(
                "const s = devicePixelRatio;"
                "return Array.from(document.querySelectorAll('#root .mi')).map(e => {"
                "  const r = e.getBoundingClientRect();"
                "  return [e.querySelector('.mi-label').textContent, e.getAttribute('aria-disabled') === 'true',"
                "          Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)];"
                "});"
            )
        finally:
            self.driver.switch_to.window(self.chrome)

    def open_menu(self, fx, fy):
        before = visible_windows()
        self.press(*self.in_page(fx, fy), button=3)
        popup = wait_until(lambda: windows(classname=POPUP_CLASS), what="the popup window")[0]
        rows = wait_until(self.popup_rows, what="the menu's rows")
        # Only the browser's own popup appeared: no menu of the engine.
        self.assertEqual(visible_windows() - before - {popup}, set())
        return popup, rows

    def choose(self, popup, rows, label):
        x, y = next((x, y) for text, _, x, y in rows if text == label)
        xdotool("mousemove", "--window", popup, "--sync", x, y, "click", 1)
        # A download the entry starts opens the downloads popup in its place.
        wait_until(lambda: not self.popup_shown() or label not in [r[0] for r in self.popup_rows()],
                   what="the menu closing")

    def run_entry(self, label, fx=0.5, fy=0.5):
        """Right-clicks the page at a fraction of its area and runs `label`
        from the menu; the labels the menu showed."""
        popup, rows = self.open_menu(fx, fy)
        labels = [row[0] for row in rows]
        self.assertIn(label, labels)
        self.choose(popup, rows, label)
        self.setUp()
        return labels

    def saved(self, name, timeout=20):
        """The bytes of a finished file of the download folder."""
        path = os.path.join(self.folder, name)

        def done():
            if not os.path.exists(path) or any(f.startswith(name) and f != name for f in os.listdir(self.folder)):
                return None
            with open(path, "rb") as f:
                return f.read() or None

        return wait_until(done, timeout=timeout, what=f"{name} saved")

    def setUp(self):
        if self.popup_shown():
            self.send({"cmd": "popupClose"})
        wait_until(lambda: not self.popup_shown(), what="no popup on screen")

    def test_a_bare_page_gets_the_browsers_menu(self):
        self.show("/bare", "Trang trống")
        _, rows = self.open_menu(0.5, 0.6)
        self.assertEqual(
            [(text, disabled) for text, disabled, _, _ in rows],
            [("Quay lại", True), ("Tiến", True), ("Tải lại", False), ("Lưu trang thành…", False), ("In…", False),
             ("Ẩn phần tử gây phiền…", False), ("Xem nguồn trang", False), ("Kiểm tra", False)],
        )
        # A click as a hand makes it: the button stays down a moment.
        x, y = self.in_page(0.2, 0.8)
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "mousedown", 1)
        time.sleep(0.2)
        xdotool("mouseup", 1)
        wait_until(lambda: not self.popup_shown(), what="a click in the page closing the menu")
        self.assertIn("đóng popup context: ", self.browser.log())

    def test_a_link_opens_in_a_background_tab_and_its_address_is_copied(self):
        self.show("/link", "Trang liên kết")
        popup, rows = self.open_menu(0.5, 0.5)
        self.assertEqual(rows[0][0], "Mở liên kết trong tab mới")
        self.choose(popup, rows, "Mở liên kết trong tab mới")
        wait_until(lambda: self.tab_titles() == ["Trang liên kết", "Trang đích"], timeout=20,
                   what="the link in a second tab")
        self.driver.switch_to.window(self.chrome)
        active = self.driver.execute_script(
            "return document.querySelector('#tabsH .tab.active .t-title').textContent"
        )
        self.assertEqual(active, "Trang liên kết")

        popup, rows = self.open_menu(0.5, 0.5)
        self.choose(popup, rows, "Sao chép địa chỉ liên kết")
        wait_until(lambda: clipboard() == self.server.url("/target"), what="the link's address on the clipboard")

    def test_a_fields_selection_is_cut_and_pasted_back(self):
        self.server.reports.clear()
        self.show("/field", "Trang ô chữ")
        self.assertEqual(self.server.wait_report(), {"value": "xin chào"})
        popup, rows = self.open_menu(0.15, 0.1)
        self.choose(popup, rows, "Cắt")
        self.assertEqual(self.server.wait_report(), {"value": ""})
        popup, rows = self.open_menu(0.15, 0.1)
        self.choose(popup, rows, "Dán")
        self.assertEqual(self.server.wait_report(), {"value": "xin chào"})

    def test_a_right_click_on_the_chrome_page_opens_nothing(self):
        before = visible_windows()
        r = self.content_rect()
        # The toolbar above the page.
        self.press(r["x"] + 300, max(r["y"] - 20, 5), button=3)
        time.sleep(1)
        # The chrome page may open a popup of its own there; the engine's menu never shows.
        self.assertEqual(visible_windows() - before - set(windows(classname=POPUP_CLASS)), set())
        self.press(r["x"] + 300, max(r["y"] - 20, 5))

    def test_a_link_is_saved_to_the_download_folder(self):
        self.show("/save-link", "Trang tải")
        self.run_entry("Lưu liên kết thành…")
        self.assertEqual(self.saved("notes.txt"), NOTES[0])

    def test_a_pictures_pixels_go_to_the_clipboard(self):
        self.show("/picture", "Trang ảnh")
        self.run_entry("Sao chép ảnh")
        targets = wait_until(lambda: b"image/png" in clipboard("TARGETS") and clipboard("TARGETS"),
                             what="a picture on the clipboard")
        self.assertIn(b"image/png", targets)
        self.assertEqual(png_size(clipboard("image/png")), (64, 48))

    def test_a_videos_entries_act_on_the_video(self):
        self.server.reports.clear()
        self.show("/video", "Trang video")
        wait_until(lambda: any(p == "/report" and d.get("ready", 0) >= 2 for p, d in list(self.server.reports)),
                   timeout=20, what="the video's first frame")
        self.server.reports.clear()
        labels = self.run_entry("Lặp lại")
        for entry in ("Mở video trong tab mới", "Lưu video thành…", "Sao chép địa chỉ video", "Sao chép khung hình",
                      "Lặp lại", "Hiện bộ điều khiển"):
            self.assertIn(entry, labels)
        self.assertNotIn("Hình trong hình", labels)
        self.assertEqual(self.server.wait_report()["loop"], True)

        self.run_entry("Hiện bộ điều khiển", fy=0.3)
        self.assertEqual(self.server.wait_report()["controls"], True)

        self.run_entry("Sao chép địa chỉ video", fy=0.3)
        wait_until(lambda: clipboard() == self.server.url("/clip.webm"), what="the video's address copied")

        self.run_entry("Sao chép khung hình", fy=0.3)
        wait_until(lambda: png_size(clipboard("image/png")) == (320, 240), what="the frame on the clipboard")

        self.run_entry("Lưu video thành…", fy=0.3)
        self.assertEqual(self.saved("clip.webm"), self.clip)

        hits = self.server.hits["/clip.webm"]
        self.run_entry("Mở video trong tab mới", fy=0.3)
        wait_until(lambda: len(tab_titles(self)) == 2, timeout=20, what="the video in a tab of its own")
        wait_until(lambda: self.server.hits["/clip.webm"] > hits, timeout=20, what="the video loading in its tab")

    def test_the_page_is_saved_as_one_file(self):
        self.show("/to-save", "Trang để lưu")
        labels = self.run_entry("Lưu trang thành…")
        self.assertIn("Xem nguồn trang", labels)
        data = self.saved("Trang để lưu.mhtml")
        self.assertIn(b"MIME-Version", data)
        self.assertIn(self.server.url("/to-save").encode(), data)

    def test_the_pages_source_shows_as_text_in_a_tab(self):
        self.show("/to-save", "Trang để lưu")
        self.run_entry("Xem nguồn trang")
        title = "Nguồn: " + self.server.url("/to-save")
        wait_until(lambda: tab_titles(self) == ["Trang để lưu", title], timeout=20, what="the source in a new tab")
        # As a person would: everything on the page, copied.
        time.sleep(1)
        focus(self.window)
        r = self.content_rect()
        xdotool("mousemove", "--window", self.window, "--sync", round((r["x"] + r["right"]) / 2),
                round(r["bottom"] - 20), "click", 1)
        key(self.window, "ctrl+a")
        key(self.window, "ctrl+c")
        source = TO_SAVE.decode()
        wait_until(lambda: source in clipboard(), what="the page's markup as text on the clipboard")


    def test_the_keys_save_the_page_and_show_its_source(self):
        self.show("/by-keys", "Trang phím")
        r = self.content_rect()
        xdotool("mousemove", "--window", self.window, "--sync", round((r["x"] + r["right"]) / 2),
                round((r["y"] + r["bottom"]) / 2), "click", 1)
        key(self.window, "ctrl+s")
        self.assertIn(b"MIME-Version", self.saved("Trang phím.mhtml"))
        # The page saved counts as a download: the downloads popup shows it.
        wait_until(lambda: windows(classname=POPUP_CLASS), what="the downloads popup")
        self.setUp()
        key(self.window, "ctrl+u")
        title = "Nguồn: " + self.server.url("/by-keys")
        wait_until(lambda: tab_titles(self) == ["Trang phím", title], timeout=20, what="the source in a new tab")


if __name__ == "__main__":
    unittest.main()
