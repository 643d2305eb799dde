"""`cmake --install` puts the program, its desktop entry and its icons in
the XDG places of the prefix; the entry is valid, hands links to the
program and claims web addresses and pages; and the browser's real window
carries the class the entry names, so the desktop shows it under the
entry's icon."""

import configparser
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from orvel_ui import Browser, browser_window

SIZES = [16, 32, 48, 64, 128, 256]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


class DesktopEntry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="orvel-install-")
        cls.addClassCleanup(shutil.rmtree, cls.prefix, True)
        subprocess.run([os.environ.get("ORVEL_CMAKE", "cmake"), "--install", os.environ["ORVEL_BUILD_DIR"],
                        "--prefix", cls.prefix], check=True, stdout=subprocess.DEVNULL)
        cls.desktop = os.path.join(cls.prefix, "share/applications/orvel.desktop")

    def test_the_install_puts_program_entry_and_icons_in_their_places(self):
        program = os.path.join(self.prefix, "bin/orvel")
        self.assertTrue(os.access(program, os.X_OK), program)
        self.assertTrue(os.path.isfile(self.desktop))
        for size in SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(os.path.join(self.prefix, f"share/icons/hicolor/{size}x{size}/apps/orvel.png")),
                                 (size, size))
        with open(os.path.join(self.prefix, "share/icons/hicolor/scalable/apps/orvel.svg"), encoding="utf-8") as f:
            self.assertIn("<svg", f.read())

    def test_the_entry_is_valid_and_takes_links(self):
        validator = shutil.which("desktop-file-validate")
        if validator:
            result = subprocess.run([validator, self.desktop], capture_output=True, text=True)
            self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        e = entry(self.desktop)
        self.assertEqual(e["Type"], "Application")
        self.assertEqual(e["Name"], "Orvel")
        self.assertEqual(e["Icon"], "orvel")
        # Links go to the program as its arguments, which a running
        # browser receives from the launch.
        self.assertEqual(e["Exec"], "orvel %U")
        self.assertEqual(set(filter(None, e["MimeType"].split(";"))),
                         {"x-scheme-handler/http", "x-scheme-handler/https", "text/html"})
        self.assertIn("WebBrowser", e["Categories"].split(";"))
        self.assertEqual(e["StartupWMClass"], "orvel")

    def test_the_window_class_is_the_entry_name(self):
        wm_class = entry(self.desktop)["StartupWMClass"]
        with Browser("--automation"):
            window = browser_window()
            out = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], capture_output=True, text=True,
                                 check=True).stdout
        self.assertEqual(out.strip(), f'WM_CLASS(STRING) = "{wm_class}", "Orvel"')
        self.assertEqual(os.path.basename(self.desktop), wm_class + ".desktop")


if __name__ == "__main__":
    unittest.main()
