"""A large extension package chosen in the real file chooser unpacks off
the browser's main thread: the browser answers WebDriver all the while it
unpacks, and the extension is listed once its folder is in. The package is
a small zip file that unpacks to 19 000 files and 300 MiB (a file of
zeros), which takes the unpack seconds."""

import json
import os
import shutil
import tempfile
import time
import unittest
import zipfile

from orvel_ui import ChromeWindowCase, focus, page, type_text, wait_until, windows, xdotool

NAME = "Tiện ích lớn"
CHOOSER = "Chọn gói tiện ích Chrome"
FILLER_MIB = 300
SMALL_FILES = 19000


def make_package(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("manifest.json", json.dumps({"manifest_version": 3, "name": NAME, "version": "1.0"}))
        for i in range(SMALL_FILES):
            archive.writestr(f"parts/{i // 1000}/{i}.js", f"// {i}\n")
        with archive.open("data.bin", "w", force_zip64=True) as data:
            chunk = bytes(1 << 20)
            for _ in range(FILLER_MIB):
                data.write(chunk)


class ExtensionUnpack(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/": page("Trang", "<p>trang</p>")})

    def test_the_browser_answers_while_a_large_package_unpacks(self):
        folder = tempfile.mkdtemp(prefix="orvel-ui-package-")
        self.addCleanup(shutil.rmtree, folder, True)
        package = os.path.join(folder, "lon.zip")
        make_package(package)

        self.send({"cmd": "extInstallFile"})
        chooser = wait_until(lambda: windows(CHOOSER) or None, timeout=30, what="the file chooser")[0]
        focus(chooser)
        xdotool("key", "--clearmodifiers", "ctrl+l")
        type_text(chooser, package)
        # The chooser completes what is typed before it takes Enter.
        time.sleep(1)
        started = time.monotonic()
        xdotool("key", "--clearmodifiers", "Return")
        # On a loaded machine the completion may still take that first Enter.
        for _ in range(5):
            try:
                wait_until(lambda: not windows(CHOOSER), timeout=5, what="the file chooser to close")
                break
            except AssertionError:
                focus(chooser)
                xdotool("key", "--clearmodifiers", "Return")

        # Each round trip goes through the browser's main loop: one that
        # unpacked there would wait for the whole unpack.
        installed = f"tiện ích: đã cài {NAME} 1.0 vào hồ sơ default"
        slowest = 0.0
        while installed not in self.browser.log() and time.monotonic() - started < 240:
            asked = time.monotonic()
            self.assertEqual(self.driver.execute_script("return 1 + 1"), 2)
            slowest = max(slowest, time.monotonic() - asked)
            time.sleep(0.05)
        took = time.monotonic() - started
        self.assertFalse(windows(CHOOSER))
        self.assertIn(installed, self.browser.log())
        self.assertGreater(took, 1.0, "the package unpacked too fast to tell")
        self.assertLess(slowest, took / 3, f"a round trip took {slowest:.2f} s of the unpack's {took:.2f} s")

        extensions = os.path.join(self.browser.data_dir, "Profiles", "default", "Extensions")
        listed = [name for name in os.listdir(extensions) if not name.startswith(".")]
        self.assertEqual(len(listed), 1, listed)
        self.assertEqual(os.path.getsize(os.path.join(extensions, listed[0], "data.bin")), FILLER_MIB << 20)


if __name__ == "__main__":
    unittest.main()
