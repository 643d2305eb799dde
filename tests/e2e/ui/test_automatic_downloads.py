"""Downloads a page starts by itself, in the real browser: a page whose
script makes and clicks a thousand download links without a click of the
user gets one file, and the user is asked once whether the site may
download several; "Chặn" leaves no further file, "Cho phép" lets the
waiting ones and the site's next ones through; a download the user clicks
for is never held. Every page answers from 127.0.0.1; under "localhost" it
is another site, with an answer of its own."""

import os
import shutil
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import ChromeWindowCase, click, page, tab_titles, wait_until

BODY = b"x" * 2048
QUESTION = "Trang này muốn tải xuống nhiều tệp"

# /burst?count=N&tag=T&gap=G: from its load on, N links to /file made and
# clicked by the script alone, one every G milliseconds (a click soon after
# another may replace it in the engine), saved as T-0.bin, T-1.bin…; the page is
# covered by one more link, T-clicked.bin, for the user's own click.
BURST = page(
    "Trang tải nhiều tệp",
    '<a id="mine" style="position:fixed;inset:0;z-index:1;font-size:40px">Tải tệp</a>',
    "const q = new URLSearchParams(location.search);"
    "const tag = q.get('tag');"
    "const mine = document.getElementById('mine');"
    "mine.href = '/file?n=clicked'; mine.download = tag + '-clicked.bin';"
    "let i = 0;"
    "(function next() {"
    "  if (i >= Number(q.get('count'))) { document.title = 'Đã tải hết'; return; }"
    "  const a = document.createElement('a');"
    "  a.href = '/file?n=' + i; a.download = tag + '-' + i++ + '.bin';"
    "  document.body.appendChild(a); a.click();"
    "  setTimeout(next, Number(q.get('gap')));"
    "})();",
)


class AutomaticDownloads(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="orvel-home-")
        cls.addClassCleanup(shutil.rmtree, cls.home, True)
        cls.folder = os.path.join(cls.home, "Downloads")
        env = {"HOME": cls.home, "XDG_CONFIG_HOME": os.path.join(cls.home, ".config")}
        cls.start_session({"/burst": BURST, "/file": (BODY, "application/octet-stream")},
                          env_for=lambda server: env)

    # --- what the user sees and has

    def files(self, tag):
        """The names in the download folder that a page of `tag` made,
        the engine's unfinished files included."""
        try:
            names = os.listdir(self.folder)
        except FileNotFoundError:
            return []
        return sorted(n for n in names if n.startswith(tag + "-"))

    def wait_files(self, check, tag, what):
        try:
            wait_until(check, timeout=60, what=what)
        except AssertionError:
            self.fail(f"timed out waiting for {what}; the folder holds {self.files(tag)}")

    def landed(self, name):
        path = os.path.join(self.folder, name)
        return os.path.exists(path) and os.path.getsize(path) == len(BODY)

    def question_shown(self):
        self.driver.switch_to.window(self.popup_page)
        try:
            return QUESTION in self.driver.execute_script("return document.getElementById('root').textContent")
        finally:
            self.driver.switch_to.window(self.chrome)

    def pill_shown(self):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script("const p = document.getElementById('heldPill'); return !!p && !p.hidden")

    def answer(self, label):
        self.driver.switch_to.window(self.popup_page)
        try:
            self.driver.find_element(By.XPATH, f"//button[normalize-space()='{label}']").click()
        finally:
            self.driver.switch_to.window(self.chrome)
        wait_until(lambda: not self.pill_shown(), timeout=20, what="the question to go")

    def open_burst(self, host, count, tag, gap=5):
        url = f"http://{host}:{self.server.port}/burst?count={count}&tag={tag}&gap={gap}"
        self.send({"cmd": "newTab", "url": url})
        wait_until(lambda: tab_titles(self)[-1:] == ["Đã tải hết"], timeout=120, what="the page's loop to end")

    def burst_asks(self, host, tag):
        """A thousand downloads by script: the first lands, the question
        comes, and nothing else is written while it waits."""
        self.open_burst(host, 1000, tag)
        wait_until(lambda: any(self.landed(n) for n in self.files(tag)), timeout=60, what="the page's first file")
        wait_until(self.question_shown, timeout=30, what="the question")
        self.assertTrue(self.pill_shown())
        time.sleep(3)
        self.assertEqual(len(self.files(tag)), 1, self.files(tag))
        return self.files(tag)[0]

    def click_page(self, tag):
        """The user's own click on the page's link: its file lands."""
        click(self.window, 640, 600)
        self.wait_files(lambda: self.landed(f"{tag}-clicked.bin"), tag, "the clicked file")

    # --- the cases

    def test_blocked_the_site_writes_no_further_file_but_the_users_click_still_downloads(self):
        first = self.burst_asks("127.0.0.1", "a")
        self.answer("Chặn")
        time.sleep(3)
        self.assertEqual(self.files("a"), [first])
        self.click_page("a")
        self.assertEqual(self.files("a"), sorted([first, "a-clicked.bin"]))
        # The answer holds for the site: another of its pages is not asked
        # again, and its loop writes nothing.
        self.open_burst("127.0.0.1", 5, "b", gap=300)
        time.sleep(4)
        self.assertEqual(self.files("b"), [])
        self.assertFalse(self.pill_shown())

    def test_allowed_the_waiting_downloads_and_the_sites_next_ones_go_through(self):
        first = self.burst_asks("localhost", "c")
        self.answer("Cho phép")
        # The few that waited land, whichever answered first; the rest of
        # the thousand were dropped.
        self.wait_files(lambda: sum(self.landed(n) for n in self.files("c")) == 4, "c", "the waiting files")
        time.sleep(3)
        self.assertEqual(len(self.files("c")), 4)
        self.assertIn(first, self.files("c"))
        self.open_burst("localhost", 5, "d", gap=300)
        wait_until(lambda: all(self.landed(f"d-{i}.bin") for i in range(5)), timeout=60, what="the next files")
        self.assertEqual(self.files("d"), [f"d-{i}.bin" for i in range(5)])
        self.assertFalse(self.pill_shown())


if __name__ == "__main__":
    unittest.main()
