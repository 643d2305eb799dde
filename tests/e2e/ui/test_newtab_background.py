"""A picture of one's own as the new-tab background, as a user chooses it:
the file chooser's input on the new-tab page takes a PNG, which shows at
once, after a reload and after a restart; an icon file is refused by the
browser and the picture stays.

The run has no keyring, so newtab-bg.img is written plain and read here."""

import os
import shutil
import struct
import tempfile
import unittest
import zlib

from selenium.webdriver.common.by import By
from selenium.webdriver.remote.file_detector import UselessFileDetector

from orvel_ui import Browser, wait_until

NEWTAB = "orvel://localhost/newtab"


def png(width, height, rgb):
    """A real PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ico(picture):
    """An icon file holding one PNG picture."""
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(picture), 22) + picture


class NewtabBackground(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="orvel-newtab-bg-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.data_dir = os.path.join(self.scratch, "data")
        os.makedirs(self.data_dir)
        self.picture = png(40, 30, (200, 40, 40))
        self.png_path = self.write("anh-nen.png", self.picture)
        self.ico_path = self.write("bieu-tuong.ico", ico(png(16, 16, (0, 0, 255))))

    def write(self, name, data):
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def stored(self):
        try:
            with open(os.path.join(self.data_dir, "newtab-bg.img"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def open_newtab(self, driver):
        driver.get(NEWTAB)
        wait_until(lambda: driver.execute_script("return !!(window.Orvel && window.__orvelReceive)"),
                   what="the new-tab page")

    def background(self, driver):
        """The picture address the page shows, once it has loaded it."""
        url = driver.execute_script(
            "const m = /url\\(\"?([^\")]*)\"?\\)/.exec(document.getElementById('bg').style.backgroundImage);"
            "return m ? m[1] : '';")
        if "/newtab-bg?v=" not in url:
            return None
        width = driver.execute_async_script(
            "const done = arguments[1], img = new Image();"
            "img.onload = () => done(img.naturalWidth); img.onerror = () => done(0); img.src = arguments[0];", url)
        return url if width == 40 else None

    def choose(self, driver, path):
        # The driver runs on this machine: the path itself goes to the
        # input, as typed into a file chooser (no upload of the file).
        driver.file_detector = UselessFileDetector()
        driver.find_element(By.ID, "upload").send_keys(path)

    def test_a_png_stays_through_reload_and_restart_and_an_icon_is_refused(self):
        with Browser("--automation=profile:default", data_dir=self.data_dir) as first:
            driver = first.driver
            self.open_newtab(driver)
            self.choose(driver, self.png_path)
            shown = wait_until(lambda: self.background(driver), what="the chosen picture as background")
            self.assertEqual(self.stored(), self.picture)

            driver.refresh()
            self.assertEqual(wait_until(lambda: self.background(driver), what="the picture after a reload"), shown)

            # The browser refuses the icon: the stored picture and the page
            # stay as they were.
            self.choose(driver, self.ico_path)
            with self.assertRaises(AssertionError):
                wait_until(lambda: self.stored() != self.picture or self.background(driver) != shown, timeout=2)
            first.quit()

        with Browser("--automation=profile:default", data_dir=self.data_dir) as second:
            driver = second.driver
            self.open_newtab(driver)
            self.assertEqual(wait_until(lambda: self.background(driver), what="the picture after a restart"), shown)


if __name__ == "__main__":
    unittest.main()
