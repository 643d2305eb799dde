"""The reader on a real manual as Debian ships it (Sphinx, the Python
policy of the python3 package), opened with F9 in the real browser.

What the reader shows is read back as a user would take it: a click in its
text, Ctrl+A and Ctrl+C, and the clipboard. The overlay names the document
by its title without permalink signs, counts the reading time of the whole
text, and holds the first chapters as well as the last ones."""

import os
import subprocess
import unittest

from orvel_ui import Browser, PageServer, browser_window, click, focus, key, wait_until, xdotool

DEBIAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "reader", "debian")


def fixture(name):
    with open(os.path.join(DEBIAN, name), "rb") as f:
        return f.read()


def clipboard():
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=5)
    return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else ""


class ReaderOnAManual(unittest.TestCase):
    def test_f9_shows_the_whole_manual_under_its_title(self):
        pages = {"/doc/python-policy.html": fixture("python-policy.html")}
        for sheet in ("basic.css", "nature.css", "pygments.css"):
            pages[f"/doc/_static/{sheet}"] = (fixture(os.path.join("_static", sheet)), "text/css")
        with PageServer(pages) as server, Browser("--automation=profile:default") as browser:
            driver = browser.driver
            driver.get(server.url("/doc/python-policy.html"))
            window = browser_window()
            focus(window)
            opened = "return !!document.querySelector('orvel-reader');"
            key(window, "F9")
            wait_until(lambda: driver.execute_script(opened), what="the reader open")

            # A click in the column's text puts the selection in the reader;
            # Ctrl+A then takes the reader's text alone.
            geometry = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split() if "=" in line)
            width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

            def copied():
                click(window, width // 2, height // 2)
                key(window, "ctrl+a")
                key(window, "ctrl+c")
                text = clipboard()
                return text if "phút đọc" in text else ""

            text = wait_until(copied, step=0.5, what="the reader's text copied")
            lines = [line.strip() for line in text.splitlines() if line.strip()]
            self.assertIn("Debian Python Policy 0.12.0.0 documentation", lines)
            self.assertNotIn("¶", text)
            words = 5323  # of the gold text beside the fixture
            self.assertIn(f"{round(words / 230)} phút đọc", text)
            for heading in ("Abstract", "1. Copyright", "2. Completing the move to Python 3", "3. Python Packaging",
                            "4. Packaged Modules", "3. Upgrade Procedure"):
                self.assertIn(heading, lines)
            # The site's navigation stays out.
            self.assertNotIn("Quick search", text)
            browser.quit()


if __name__ == "__main__":
    unittest.main()
