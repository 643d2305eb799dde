"""An idle browser still follows what a page does: the browser reads a
page's view when the engine reports a change, not on a clock, and a page
that moves its address long after it loaded, when the browser has long
stopped reading it, still has the new address shown at once; one that
becomes an article and moves its address that late gets the reader button.
(How often an idle browser wakes is the start bench's figure, not this
test's.)"""

import time
import unittest

from orvel_ui import ChromeWindowCase, page, wait_until

# The page changes its address this long after it loaded: by then the
# browser has long stopped reading the view between the engine's reports.
MOVE_AFTER_MS = 9000
# Six long paragraphs side by side: an article to the reader.
PARAGRAPH = "Đoạn văn dài của bài báo, đủ chữ để trang đọc được như một bài viết. " * 5
BECOME_ARTICLE = (
    "setTimeout(() => {"
    " const main = document.createElement('div');"
    " for (let i = 0; i < 6; i++) { const p = document.createElement('p'); p.textContent = %s; main.append(p); }"
    " document.body.append(main);"
    " history.pushState({}, '', '/article');"
    "}, %d);" % (repr(PARAGRAPH), MOVE_AFTER_MS))


class IdleBrowser(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        script = "setTimeout(() => history.pushState({}, '', '/moved'), %d);" % MOVE_AFTER_MS
        cls.start_session({"/idle": page("Trang nghỉ", "<p>yên</p>", script),
                           "/plain": page("Trang trơn", "<p>ngắn</p>", BECOME_ARTICLE)})

    def chrome_reads(self, script):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script)

    def test_a_late_move_of_an_idle_page_is_shown(self):
        self.send({"cmd": "navigate", "input": self.server.url("/idle")})
        wait_until(lambda: self.chrome_reads("return document.getElementById('omniInput').value").endswith("/idle"),
                   timeout=20, what="the page's address")
        loaded = time.monotonic()
        wait_until(lambda: self.chrome_reads("return document.getElementById('omniInput').value").endswith("/moved"),
                   timeout=MOVE_AFTER_MS / 1000 + 10, what="the address the page moved to")
        self.assertGreater(time.monotonic() - loaded, 7, "the page moved after the browser went idle")
        # The back button follows the move.
        wait_until(lambda: self.chrome_reads("return !document.getElementById('backBtn').disabled"), timeout=10,
                   what="the back button enabled")

    def test_a_page_that_becomes_an_article_when_it_moves_late_gets_the_reader(self):
        reader_hidden = "return document.getElementById('readerBtn').hidden"
        self.send({"cmd": "navigate", "input": self.server.url("/plain")})
        wait_until(lambda: self.chrome_reads("return document.getElementById('omniInput').value").endswith("/plain"),
                   timeout=20, what="the page's address")
        loaded = time.monotonic()
        self.assertTrue(self.chrome_reads(reader_hidden), "a short page is no article")
        wait_until(lambda: self.chrome_reads("return document.getElementById('omniInput').value").endswith("/article"),
                   timeout=MOVE_AFTER_MS / 1000 + 10, what="the address the page moved to")
        self.assertGreater(time.monotonic() - loaded, 7, "the page moved after its first article checks")
        wait_until(lambda: not self.chrome_reads(reader_hidden), timeout=10, what="the reader button")


if __name__ == "__main__":
    unittest.main()
