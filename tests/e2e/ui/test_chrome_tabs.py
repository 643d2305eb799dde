"""The chrome page of the real browser with real tabs: an address entered in
the field loads in the active tab, tabs open, switch and close by mouse and
by keys the toolkit delivers, the tab's view fills the hole the page
reports, and page titles are drawn as text."""

import contextlib
import json
import os
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import Browser, PageServer, browser_window, click, key, page, type_text, wait_until

# Titles that would become elements if the page drew them as markup.
MARKUP_TITLES = ["<img src=x onerror=window.__hit=1>", '<b data-act=\'{"cmd":"closeTab"}\'>x</b>']

# Reports the page's height when it loads and whenever its view is resized.
REPORT_HEIGHT = (
    "function report() { fetch('/report', {method: 'POST', body: JSON.stringify({h: innerHeight})}); }"
    "addEventListener('resize', report); report();"
)

# The tab items of the strip as the user sees them.
TAB_ITEMS = """
return Array.from(document.querySelectorAll('#tabsH .tab')).map((e) => ({
  id: Number(e.dataset.id), title: e.querySelector('.t-title').textContent,
  tooltip: e.getAttribute('title'), active: e.classList.contains('active')}));
"""


class ChromeTabs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stack = contextlib.ExitStack()
        try:
            pages = {"/a": page("Trang A"), "/b": page("Trang B"), "/height": page("Cao", script=REPORT_HEIGHT)}
            pages.update({f"/markup{i}": page(title) for i, title in enumerate(MARKUP_TITLES)})
            cls.server = cls.stack.enter_context(PageServer(pages))
            # Tab items carry their title as a tooltip only while hover
            # previews are off. A later version having run here last keeps
            # the what's-new page from opening beside the first tab.
            data = cls.stack.enter_context(tempfile.TemporaryDirectory(prefix="orvel-ui-data-"))
            with open(os.path.join(data, "settings.json"), "w") as f:
                json.dump({"tabPreviews": False, "lastRunVersion": "999.0.0"}, f)
            cls.browser = cls.stack.enter_context(Browser("--automation", env={"ORVEL_DATA_DIR": data}))
            cls.driver = cls.browser.driver
            wait_until(lambda: cls.driver.execute_script(TAB_ITEMS), timeout=30, what="the first state")
        except BaseException:
            cls.stack.close()
            raise
        cls.host = f"127.0.0.1:{cls.server.port}"

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()

    # --- reading and driving the chrome page

    def tabs(self):
        return self.driver.execute_script(TAB_ITEMS)

    def wait_tabs(self, check, what):
        last = []

        def checked():
            last[:] = [self.tabs()]
            return last[0] if check(last[0]) else None

        try:
            return wait_until(checked, timeout=20, what=what)
        except AssertionError:
            self.fail(f"timed out waiting for {what}; the tabs: {last[0] if last else None}")

    def wait_active_title(self, title):
        return self.wait_tabs(lambda items: any(t["active"] and t["title"] == title for t in items), f"active {title}")

    def text(self, selector):
        return self.driver.execute_script("return document.querySelector(arguments[0]).textContent", selector)

    def send(self, cmd):
        # Through the page's own channel, as its buttons send.
        self.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", cmd)

    def enter_address(self, text):
        field = self.driver.find_element(By.ID, "omniInput")
        field.click()
        field.send_keys(text + Keys.ENTER)

    def only_one_tab(self):
        """Closes every tab but the active one."""
        keep = self.wait_tabs(lambda items: any(t["active"] for t in items), "an active tab")
        for t in keep:
            if not t["active"]:
                self.send({"cmd": "closeTab", "id": t["id"]})
        self.wait_tabs(lambda items: len(items) == 1, "one tab")

    def centre(self, selector):
        r = self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
            selector,
        )
        return r[0], r[1]

    # --- the checks

    def test_an_entered_address_loads_in_the_active_tab(self):
        self.enter_address(f"{self.host}/a")
        self.wait_active_title("Trang A")
        # The page's security report may come after its title.
        shown = lambda: [self.text("#omniDisplay"), self.text("#siteBtn .txt")]
        try:
            wait_until(lambda: shown() == [self.host, "Không an toàn"], what="the address and the site button")
        except AssertionError:
            self.assertEqual(shown(), [self.host, "Không an toàn"])

    def test_the_mouse_opens_switches_and_closes_tabs(self):
        self.only_one_tab()
        first = self.tabs()[0]["id"]
        self.driver.find_element(By.ID, "newTabBtn").click()
        items = self.wait_tabs(lambda items: len(items) == 2 and items[1]["active"], "an active new tab")
        self.assertNotEqual(items[1]["id"], first)
        field = self.driver.find_element(By.ID, "omniInput")
        self.assertEqual(field.get_attribute("placeholder"), "Tìm kiếm hoặc nhập địa chỉ")

        self.driver.find_element(By.CSS_SELECTOR, f'#tabsH .tab[data-id="{first}"] .t-title').click()
        self.wait_tabs(lambda items: items[0]["active"] and items[0]["id"] == first, "the first tab active")

        close = self.driver.find_element(By.CSS_SELECTOR, f'#tabsH .tab[data-id="{first}"] .t-close')
        self.assertEqual(close.get_attribute("title"), "Đóng (Ctrl+W)")
        close.click()
        items = self.wait_tabs(lambda items: len(items) == 1, "one tab left")
        self.assertNotEqual(items[0]["id"], first)

    def test_keys_from_the_toolkit_enter_an_address_and_open_and_close_tabs(self):
        self.only_one_tab()
        window = browser_window()
        click(window, *self.centre("#omniInput"))
        type_text(window, f"{self.host}/b")
        key(window, "Return")
        self.wait_active_title("Trang B")

        # The chrome page takes the keyboard: a click on a spot of it that
        # does nothing else.
        click(window, *self.centre("#brand"))
        wait_until(lambda: self.driver.execute_script("return document.hasFocus()"), what="the chrome page focused")
        key(window, "ctrl+t")
        items = self.wait_tabs(lambda items: len(items) == 2, "Ctrl+T to open a tab (the chrome page's key table)")
        self.assertTrue(items[1]["active"])
        key(window, "ctrl+w")
        items = self.wait_tabs(lambda items: len(items) == 1, "Ctrl+W to close the tab (the chrome page's key table)")
        self.assertEqual(items[0]["title"], "Trang B")

    def test_the_tab_view_fills_the_hole_the_page_reports(self):
        self.assertEqual(
            self.driver.execute_script("return document.getElementById('content').getBoundingClientRect().top"), 96
        )
        self.enter_address(self.server.url("/height"))
        expected = self.driver.execute_script("return innerHeight") - 96 - 6
        seen = []

        def reported_expected():
            with contextlib.suppress(AssertionError):
                seen.append(self.server.wait_report(timeout=0.2)["h"])
            return seen and seen[-1] == expected

        try:
            wait_until(reported_expected, what="the page's height")
        except AssertionError:
            self.fail(f"the page reported heights {seen}, not {expected}")

    def test_page_titles_are_drawn_as_text(self):
        for i in range(len(MARKUP_TITLES)):
            self.send({"cmd": "newTab", "url": self.server.url(f"/markup{i}")})
        items = self.wait_tabs(
            lambda items: all(any(t["title"] == title for t in items) for title in MARKUP_TITLES), "the markup titles"
        )
        for title in MARKUP_TITLES:
            item = next(t for t in items if t["title"] == title)
            self.assertEqual(item["tooltip"], title)
        made = self.driver.execute_script(
            "return [document.querySelectorAll('img[src=\"x\"], [data-act]').length, window.__hit === undefined]"
        )
        self.assertEqual(made, [0, True])


if __name__ == "__main__":
    unittest.main()
