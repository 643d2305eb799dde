"""A launch with several addresses: every address loads, in its own tab in
the order given, and only the last is shown. The pages behind it are never
drawn (no animation frame, never visible) until the user chooses their tab:
drawn for a moment each, every page's web process would keep what drawing
it at the window's size took, and each tab would cost as much memory as the
shown one."""

import json
import time
import unittest

from orvel_ui import Browser, PageServer, browser_window, key, page, tab_titles, wait_until

# Reports to the server what the page goes through: its load, each change
# of visibility, and its first animation frame (the engine runs those only
# for a page it draws).
SCRIPT = """
const tell = (what) => fetch('/report', {method: 'POST', body: JSON.stringify(
  {page: document.title, what, state: document.visibilityState})});
tell('start');
addEventListener('load', () => tell('load'));
document.addEventListener('visibilitychange', () => tell('visibility'));
requestAnimationFrame(() => tell('frame'));
"""

NAMES = ("Trang Một", "Trang Hai", "Trang Ba")


class LaunchWithAddresses(unittest.TestCase):
    def setUp(self):
        pages = {f"/p{n}": page(name, script=SCRIPT) for n, name in enumerate(NAMES, 1)}
        self.server = PageServer(pages).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        urls = [self.server.url(f"/p{n}") for n in range(1, len(NAMES) + 1)]
        self.browser = Browser("--automation", *urls).__enter__()
        self.addCleanup(self.browser.__exit__, None, None, None)
        self.driver = self.browser.driver
        self.chrome = self.driver.current_window_handle

    def reports(self, name):
        found = []
        for path, data in list(self.server.reports):
            if path == "/report":
                item = json.loads(data) if isinstance(data, str) else data
                if item.get("page") == name:
                    found.append((item["what"], item["state"]))
        return found

    def test_only_the_last_address_is_drawn_until_its_tab_is_chosen(self):
        wait_until(lambda: tab_titles(self) == ["Tab mới", *NAMES], timeout=30, what="the launch's tabs in order")
        for name in NAMES:
            wait_until(lambda: ("load", "hidden") in self.reports(name) or ("load", "visible") in self.reports(name),
                       timeout=30, what=f"{name} loaded")
        last = NAMES[-1]
        wait_until(lambda: ("frame", "visible") in self.reports(last), timeout=30, what="the last page drawn")
        # The tabs behind it, settled, were never shown nor drawn.
        time.sleep(2)
        for name in NAMES[:-1]:
            seen = self.reports(name)
            self.assertTrue(all(state == "hidden" for _, state in seen), f"{name}: {seen}")
            self.assertNotIn("frame", [what for what, _ in seen], f"{name}: {seen}")
        # Chosen, a tab behind is shown and drawn.
        window = browser_window()
        key(window, "ctrl+2")
        first = NAMES[0]
        # Each report is its own request, so the two may reach the server in
        # either order.
        wait_until(lambda: {("frame", "visible"), ("visibility", "visible")} <= set(self.reports(first)),
                   timeout=30, what="the first page shown and drawn")


if __name__ == "__main__":
    unittest.main()
