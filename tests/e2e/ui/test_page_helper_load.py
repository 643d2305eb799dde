"""The page helper on a long page in the real browser: a news page of
10,000 elements, with the generic hiding rules of a small filter list the
test installs. The helper scans the page's classes and ids in slices; the
listed class and id still go, even those at the very end of the page, and
the rest stays. (What the helper costs at load is the page-helper bench's
figure, not this test's.)

The end of the page waits for a script the server is slow to send, so that
the browser's answer to the helper, which starts generic hiding, is in
before the page is parsed: generic hiding then starts as parsing ends."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import Browser, PageServer, page, wait_until

FILTER_LIST = "! Title: Danh sách thử\n##.quang-cao-chung\n###tai-tro\n"
HOLD_SECONDS = 1.5


def long_page():
    """Sections of headings, paragraphs, links and boxes with classes and
    ids, and a listed box and a listed id at the end. The page notes how
    when it was parsed."""
    parts = []
    elements = 3
    i = 0
    while elements < 10000:
        parts.append(
            f'<section class="s{i} block" id="sec{i}"><h2 class="title">Mục {i}</h2>'
            f'<p class="text t{i % 50}">Một đoạn văn đủ dài để trang trông như một bài báo thật, với nhiều chữ '
            f'hơn bảy mươi ký tự trong mỗi đoạn.</p><a class="link" href="/bai/{i}">Bài {i}</a>'
            f'<div class="box b{i % 300}" id="box{i}"><span class="tag">tin</span></div></section>'
        )
        elements += 6
        i += 1
    head = (
        "<script>addEventListener('DOMContentLoaded', () => { window.__parsed = true; });</script>"
    )
    tail = (
        '<div class="quang-cao-chung" id="cuoi-1">quảng cáo</div><div id="tai-tro">tài trợ</div>'
        '<div class="box" id="cuoi-2">tin cuối</div>'
        '<script src="/giu.js"></script>'
    )
    return f"<!doctype html><meta charset=utf-8><title>Trang dài</title>{head}<body>{''.join(parts)}{tail}".encode()


PROBE = page("Thử danh sách", '<div class="quang-cao-chung" id="thu">quảng cáo</div>')
SHOWN = (
    "const d = (id) => { const e = document.getElementById(id); return e ? getComputedStyle(e).display : 'gone'; };"
    "return [d('cuoi-1'), d('tai-tro'), d('cuoi-2'), d('sec0')];"
)


class PageHelperLoad(unittest.TestCase):
    def test_the_listed_go_even_at_the_end_of_a_long_page(self):
        data_dir = tempfile.mkdtemp(prefix="orvel-helper-load-")
        self.addCleanup(shutil.rmtree, data_dir, True)
        os.makedirs(os.path.join(data_dir, "Filters"))
        with open(os.path.join(data_dir, "Filters", "easylist.txt"), "w", encoding="utf-8") as f:
            f.write(FILTER_LIST)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": ["easylist"], "lastFilterUpdate": int(time.time() * 1000),
                       "lastRunVersion": "999.0.0"}, f)
        pages = {"/thu": PROBE, "/dai": long_page(),
                 "/giu.js": (b"window.__held = true;", "text/javascript", {"Cache-Control": "no-store"}, HOLD_SECONDS)}
        with PageServer(pages) as server, Browser("--automation=profile:default", data_dir=data_dir) as browser:
            driver = browser.driver

            # The list's rules come into force a moment after the start.
            def in_force():
                driver.get(server.url("/thu"))
                try:
                    return wait_until(lambda: driver.execute_script(
                        "return getComputedStyle(document.getElementById('thu')).display") == "none", timeout=5)
                except AssertionError:
                    return False

            wait_until(in_force, timeout=120, step=1, what="the test's list in force")

            for _ in range(3):
                driver.get(server.url("/dai"))
                wait_until(lambda: driver.execute_script("return window.__held === true && window.__parsed === true"),
                           timeout=30, what="the long page parsed")
                wait_until(lambda: driver.execute_script(SHOWN) == ["none", "none", "block", "block"], timeout=10,
                           what="the listed boxes hidden, the rest shown")


if __name__ == "__main__":
    unittest.main()
