"""The reader and the element zapper in the real browser, started as a user
starts them.

F9 opens the reader over a Vietnamese news article and closes it again; the
tab's page is driven by WebDriver in profile mode. On the browser's own
settings page F9 finds no article, and the state the reader reports is no
failed command in the log.

The zapper is started from the page menu ("Ẩn phần tử gây phiền…") and used
with real X pointer events and keys: a click hides the element under the
pointer and the browser remembers its selector for the site, Ctrl+Z brings
the last one back and forgets it, Escape ends the picker. After a reload the
remembered element is hidden; under another host name it is not. The chrome
page is driven by WebDriver; the test's page reports what it shows to the
test's server."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, ChromeWindowCase, PageServer, browser_window, focus, key, page, wait_until, windows, xdotool

ARTICLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "reader", "news_vi.html")

POPUP_CLASS = "orvel-popup"
ZAP_ITEM = "Ẩn phần tử gây phiền…"

# Where things are, as fractions of the page's area: two bands to remove,
# a marker that only another host name hides, and empty space for the menu.
BANNER_AT = (0.5, 0.12)
STRIP_AT = (0.5, 0.42)
EMPTY_AT = (0.8, 0.68)

# The page reports what it shows whenever that changes: the display of each
# band, whether the picker is on the page and how many clicks reached the
# page's own listeners. Reports of one load are told apart by `load`, and
# ordered by `seq`.
ZAP_PAGE = page(
    "Trang quảng cáo",
    '<div class="promo-banner" style="position:fixed;left:0;top:0;width:100%;height:25%;background:#fd3">'
    "khuyến mãi</div>"
    '<div class="promo-strip" style="position:fixed;left:0;top:30%;width:100%;height:25%;background:#3cf">'
    "quảng cáo</div>"
    '<div class="marker" style="position:fixed;left:0;top:60%;width:40%;height:6%">dấu</div>',
    "let clicks = 0, seq = 0, last = '';"
    "document.addEventListener('click', () => { clicks += 1; });"
    "const load = performance.timeOrigin;"
    "const shown = (s) => getComputedStyle(document.querySelector(s)).display;"
    "setInterval(() => {"
    "  const state = {host: location.hostname, banner: shown('.promo-banner'), strip: shown('.promo-strip'),"
    "                 marker: shown('.marker'), zapper: !!document.querySelector('orvel-zapper'), clicks};"
    "  const text = JSON.stringify(state);"
    "  if (text === last) return;"
    "  last = text;"
    "  fetch('/report', {method: 'POST', body: JSON.stringify({...state, load, seq: ++seq})});"
    "}, 50);",
)

BANNER = "div.promo-banner"
STRIP = "div.promo-strip"


class Reader(unittest.TestCase):
    def test_f9_opens_the_reader_over_the_article_and_closes_it(self):
        with open(ARTICLE, "rb") as f:
            article = f.read()
        with PageServer({"/tin": article}) as server, Browser("--automation=profile:default") as browser:
            driver = browser.driver
            driver.get(server.url("/tin"))
            window = browser_window()
            state = (
                "const host = document.querySelector('orvel-reader');"
                "return [!!host, host ? host.getBoundingClientRect().width === innerWidth : false,"
                "        getComputedStyle(document.documentElement).overflowY];"
            )
            before = driver.execute_script(state)
            self.assertEqual(before[:2], [False, False])

            key(window, "F9")
            # Over the whole width, with the page beneath it held still.
            wait_until(lambda: driver.execute_script(state) == [True, True, "hidden"], what="the reader open")

            key(window, "F9")
            wait_until(lambda: driver.execute_script(state) == before, what="the reader gone after its fade")
            self.assertEqual(driver.title, "Hà Nội mở thêm ba tuyến buýt điện nối các huyện ngoại thành - Tin Nhanh")
            browser.quit()

    def test_f9_on_the_browsers_own_page_tells_its_state_as_any_page_does(self):
        # The reader finds no article there; its state message is a page
        # message, not a command of the settings page that fails.
        with Browser("--automation=profile:default") as browser:
            driver = browser.driver
            driver.get("orvel://localhost/settings")
            key(browser_window(), "F9")
            wait_until(lambda: driver.execute_script("return !!document.querySelector('orvel-reader-toast')"),
                       what="the reader's notice that the page has no article")
            time.sleep(1)  # the message the reader posted with it is handled by then
            self.assertNotIn("IPC không hợp lệ", browser.log())
            browser.quit()


class Zapper(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-zap-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        # Removed under another host name: once the marker is hidden there,
        # the browser has answered that page.
        with open(os.path.join(cls.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"hiddenElements": {"localhost": ["div.marker"]}}, f)
        cls.start_session({"/p": ZAP_PAGE}, data_dir=cls.data_dir)
        focus(cls.window)

    # --- what the page shows

    def state(self):
        """The page's latest report, or None."""
        reports = [data for path, data in list(self.server.reports) if path == "/report"]
        return max(reports, key=lambda r: (r["load"], r["seq"]), default=None)

    def wait_state(self, what, after=None, **expected):
        """The page's latest report once it shows `expected`, from a load
        later than the report `after` when given."""

        def matches():
            s = self.state()
            if not s or (after and s["load"] <= after["load"]):
                return None
            return s if all(s[k] == v for k, v in expected.items()) else None

        try:
            return wait_until(matches, timeout=30, what=what)
        except AssertionError:
            self.fail(f"timed out waiting for {what}: the page shows {self.state()}\n{self.browser.log()[-3000:]}")

    def hidden_elements(self):
        """The removed elements in the settings file, or None while it is
        being written."""
        try:
            with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
                return json.load(f).get("hiddenElements", {})
        except (OSError, ValueError):
            return None

    def wait_hidden(self, expected, what):
        # The browser writes its settings every ten seconds.
        try:
            wait_until(lambda: self.hidden_elements() == expected, timeout=40, step=0.2, what=what)
        except AssertionError:
            self.fail(f"timed out waiting for {what}: the settings hold {self.hidden_elements()}")

    # --- the pointer and the page menu

    def content_rect(self):
        """The page's area in the browser window, in pixels."""
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return {x: r.left * s, y: r.top * s, right: r.right * s, bottom: r.bottom * s};"
        )

    def press(self, at, button=1):
        r = self.content_rect()
        x, y = r["x"] + (r["right"] - r["x"]) * at[0], r["y"] + (r["bottom"] - r["y"]) * at[1]
        focus(self.window)
        xdotool("mousemove", "--window", self.window, "--sync", round(x), round(y), "click", button)

    def popup_rows(self):
        """Label and the middle of each enabled row in the popup window."""
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(
                "const s = devicePixelRatio;"
                "return Array.from(document.querySelectorAll('#root .mi'))"
                "  .filter(e => e.getAttribute('aria-disabled') !== 'true').map(e => {"
                "    const r = e.getBoundingClientRect();"
                "    return [e.querySelector('.mi-label').textContent,"
                "            Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)];"
                "  });"
            )
        finally:
            self.driver.switch_to.window(self.chrome)

    def start_zapper(self):
        """Right click in the page, then the menu's item."""
        self.press(EMPTY_AT, button=3)
        popup = wait_until(lambda: windows(classname=POPUP_CLASS), what="the page menu")[0]
        rows = wait_until(lambda: [r for r in self.popup_rows() if r[0] == ZAP_ITEM], what="the zapper's item")
        _, x, y = rows[0]
        xdotool("mousemove", "--window", popup, "--sync", x, y, "click", 1)
        wait_until(lambda: not windows(classname=POPUP_CLASS), what="the menu closing")

    def test_removed_elements_are_remembered_for_the_site_until_undone(self):
        self.send({"cmd": "navigate", "input": self.server.url("/p")})
        first = self.wait_state("the page", host="127.0.0.1", banner="block", strip="block", zapper=False)

        self.start_zapper()
        self.wait_state("the picker on the page", zapper=True)

        with self.subTest("a click hides the element under the pointer and the site remembers it"):
            self.press(BANNER_AT)
            self.wait_state("the banner hidden", banner="none", strip="block")
            self.wait_hidden({"localhost": ["div.marker"], "127.0.0.1": [BANNER]}, "the banner's selector saved")

        with self.subTest("Ctrl+Z brings the last element back and the site forgets it"):
            self.press(STRIP_AT)
            self.wait_state("the strip hidden", banner="none", strip="none")
            self.wait_hidden({"localhost": ["div.marker"], "127.0.0.1": [BANNER, STRIP]}, "the strip's selector saved")
            key(self.window, "ctrl+z")
            self.wait_state("the strip back", banner="none", strip="block")
            self.wait_hidden({"localhost": ["div.marker"], "127.0.0.1": [BANNER]}, "the strip's selector dropped")
            # The picker took the clicks: the page saw none of them.
            self.assertEqual(self.state()["clicks"], 0)

        with self.subTest("Escape ends the picker: clicks reach the page again and hide nothing"):
            key(self.window, "Escape")
            self.wait_state("the picker gone", zapper=False)
            self.press(STRIP_AT)
            self.wait_state("the page's own click", clicks=1, strip="block")

        with self.subTest("after a reload the remembered element is hidden"):
            self.send({"cmd": "reload"})
            reloaded = self.wait_state("the reloaded page hiding the banner", after=first, banner="none")
            self.assertEqual(
                {k: reloaded[k] for k in ("host", "strip", "marker", "zapper", "clicks")},
                {"host": "127.0.0.1", "strip": "block", "marker": "block", "zapper": False, "clicks": 0},
            )

        with self.subTest("the same page under another host name shows it"):
            self.send({"cmd": "navigate", "input": f"http://localhost:{self.server.port}/p"})
            # Hidden marker: the browser has answered this page already.
            other = self.wait_state("the page under another name", host="localhost", marker="none")
            self.assertEqual(other["banner"], "block")

        self.browser.quit()
        self.assertEqual(self.hidden_elements(), {"localhost": ["div.marker"], "127.0.0.1": [BANNER]})


if __name__ == "__main__":
    unittest.main()
