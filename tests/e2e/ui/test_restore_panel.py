"""After a crash the browser offers the tabs it could not bring back: the
restore panel opens by itself at the menu button, "Để sau" puts it away,
and the main menu keeps the offer at its top.

The first run shows /a and /b and is killed once its session file lists
them; the second starts on the same data folder."""

import os
import shutil
import tempfile
import unittest

from orvel_ui import Browser, PageServer, browser_window, focus, page, wait_until, windows, xdotool

POPUP_CLASS = "orvel-popup"
POPUP_URL = "orvel://localhost/popup"


def saved(data_dir):
    try:
        with open(os.path.join(data_dir, "session.json"), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


class RestorePanel(unittest.TestCase):
    def setUp(self):
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        self.server = PageServer({"/a": page("Trang A"), "/b": page("Trang B")}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def send(self, driver, command):
        driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def test_after_a_crash_the_panel_offers_the_tabs_and_the_menu_keeps_the_offer(self):
        a, b = self.server.url("/a"), self.server.url("/b")
        # Given at launch, the pages open with the window instead of racing
        # its first moments.
        with Browser("--automation", a, b, data_dir=self.data_dir) as first:
            # The session is written every ten seconds; a page that loads
            # after one write shows in the next, later still on a loaded
            # machine.
            try:
                wait_until(
                    lambda: a.encode() in saved(self.data_dir) and b.encode() in saved(self.data_dir),
                    timeout=60,
                    step=0.2,
                    what="both pages in session.json",
                )
            except AssertionError:
                self.fail(f"session.json never listed both pages: {saved(self.data_dir)[:2000]!r}\n{first.log()[-4000:]}")
            first.crash()

        with Browser("--automation", data_dir=self.data_dir) as second:
            driver = second.driver
            chrome = driver.current_window_handle
            popup_page = next(h for h in driver.window_handles if h != chrome)
            window = browser_window()
            focus(window)

            def panel_buttons():
                driver.switch_to.window(popup_page)
                try:
                    return driver.execute_script(
                        "return Array.from(document.querySelectorAll('#root button')).map(e => {"
                        "  const r = e.getBoundingClientRect(), s = devicePixelRatio;"
                        "  return [e.textContent.trim(), Math.round((r.left + r.width / 2) * s),"
                        "          Math.round((r.top + r.height / 2) * s)];"
                        "});"
                    )
                finally:
                    driver.switch_to.window(chrome)

            driver.switch_to.window(popup_page)
            self.assertEqual(driver.current_url, POPUP_URL)
            driver.switch_to.window(chrome)

            # Nobody asked for it: the panel opens by itself, at the menu button.
            popup = wait_until(lambda: windows(classname=POPUP_CLASS), timeout=15, what="the restore panel")[0]
            buttons = {text: (x, y) for text, x, y in wait_until(panel_buttons, what="the panel's buttons")}
            self.assertIn("Khôi phục 2 tab", buttons)
            self.assertIn("Để sau", buttons)
            menu_button = driver.execute_script(
                "const r = document.getElementById('menuBtn').getBoundingClientRect(), s = devicePixelRatio;"
                "return [r.right * s, r.bottom * s];"
            )
            home = xdotool("getwindowgeometry", "--shell", window)
            home = dict(line.split("=", 1) for line in home.split() if "=" in line)
            at = xdotool("getwindowgeometry", "--shell", popup)
            at = dict(line.split("=", 1) for line in at.split() if "=" in line)
            self.assertEqual(int(at["X"]) + int(at["WIDTH"]), int(home["X"]) + round(menu_button[0]))
            self.assertEqual(int(at["Y"]), int(home["Y"]) + round(menu_button[1]) + 6)

            x, y = buttons["Để sau"]
            xdotool("mousemove", "--window", popup, "--sync", x, y, "click", 1)
            wait_until(lambda: not windows(classname=POPUP_CLASS), what="the panel to close")

            # The offer stays in the main menu.
            r = driver.execute_script(
                "const r = document.getElementById('menuBtn').getBoundingClientRect(), s = devicePixelRatio;"
                "return [(r.left + r.right) / 2 * s, (r.top + r.bottom) / 2 * s];"
            )
            xdotool("mousemove", "--window", window, "--sync", round(r[0]), round(r[1]), "click", 1)
            wait_until(lambda: windows(classname=POPUP_CLASS), what="the main menu")

            def labels():
                driver.switch_to.window(popup_page)
                try:
                    return driver.execute_script(
                        "return Array.from(document.querySelectorAll('#root .mi .mi-label')).map(e => e.textContent)"
                    )
                finally:
                    driver.switch_to.window(chrome)

            self.assertEqual(wait_until(labels, what="the menu's rows")[0], "Khôi phục 2 tab của lần trước")


if __name__ == "__main__":
    unittest.main()
