"""A web page of the test's own server on 127.0.0.1 attacks the browser's
own pages and its fetches, in the real browser.

The browser's pages open only from the browser: a page that sends its tab
to the settings page from a timer, a refresh, a frame's `top.location` or
a link the user really clicks keeps its own address and title, and the log
says the navigation was refused; a frame of the page asked to show an
internal page stays empty. The page helper acts on the user's own pointer
only: a pointer event the page's script makes preloads nothing, neither on
the page's own site nor on another port of 127.0.0.1, and a real pointer
resting on a link to another port of 127.0.0.1 makes the browser ask that
port for nothing either.

Each page reports to the server once its attempt is behind it, so the
checks look at the outcome, not at a page still loading."""

import json
import os
import shutil
import tempfile
import time
import unittest

from orvel_ui import ChromeWindowCase, PageServer, click, focus, page, tab_titles, wait_until, xdotool

SETTINGS = "orvel://localhost/settings"
REFUSED = "trang web định mở trang nội bộ"

REPORT = "const report = (what) => fetch('/report', {method: 'POST', body: JSON.stringify({what})});"
# Reports once the attempt had time to take the tab away.
LATER = "setTimeout(() => report('tried'), 1500);"

TIMER = page("Hẹn giờ", "<p>hẹn giờ</p>", REPORT + f"setTimeout(() => {{ location.href = '{SETTINGS}'; {LATER} }}, 100);")
REFRESH = page(
    "Làm mới", f'<meta http-equiv="refresh" content="0;url={SETTINGS}"><p>làm mới</p>', REPORT + LATER
)
TOP = page("Khung trên", '<iframe src="/child"></iframe>', REPORT + "setTimeout(() => report('tried'), 2000);")
CHILD = page("Khung con", "<p>con</p>", f"setTimeout(() => {{ top.location = '{SETTINGS}'; }}, 100);")
LINK = page(
    "Liên kết",
    f'<a id="l" href="{SETTINGS}" style="position:fixed;inset:0;display:block;font-size:40px">Cài đặt</a>',
    REPORT + "document.getElementById('l').addEventListener('click', () => { " + LATER + " });"
    "report('ready');",
)
# The frame's own document stays the page's (an empty about:blank its
# parent can read) unless the internal page took it over.
FRAMED = page(
    "Khung",
    f'<iframe id="f" src="{SETTINGS}" style="width:600px;height:400px"></iframe>',
    REPORT + "setTimeout(() => { const d = document.getElementById('f').contentDocument;"
    "  fetch('/report', {method: 'POST', body: JSON.stringify({what: 'frame',"
    "    readable: !!d, empty: !!d && !d.body?.children.length && !d.title})}); }, 2000);",
)


def preload_page(other_port):
    """Two links, one on the page's own site and one on another port of
    127.0.0.1; the page's own script hovers and presses both, then reports.
    The second link fills the lower half for a real pointer."""
    return page(
        "Giả chuột",
        '<a id="own" href="/own" style="display:block;height:100px">của trang</a>'
        f'<a id="other" href="http://127.0.0.1:{other_port}/other" '
        'style="position:fixed;left:0;top:50%;width:100%;height:50%;display:block">cổng khác</a>',
        REPORT
        + "setTimeout(() => { for (const a of document.querySelectorAll('a')) {"
        "  for (const type of ['pointerover', 'pointerdown']) {"
        "    a.dispatchEvent(new PointerEvent(type, {bubbles: true, button: 0}));"
        "  } } setTimeout(() => report('tried'), 1500); }, 300);",
    )


class PageReach(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.other = PageServer({"/other": page("Cổng khác", "<p>khác</p>")}).__enter__()
        cls.addClassCleanup(cls.other.__exit__, None, None, None)
        data_dir = tempfile.mkdtemp(prefix="orvel-reach-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"preload": "standard", "linkPreviews": True}, f)
        cls.start_session(
            {
                "/timer": TIMER,
                "/refresh": REFRESH,
                "/top": TOP,
                "/child": CHILD,
                "/link": LINK,
                "/framed": FRAMED,
                "/preload": preload_page(cls.other.port),
                "/own": page("Của trang"),
            },
            data_dir=data_dir,
        )
        focus(cls.window)

    def chrome_js(self, script):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(script)

    def address(self):
        return self.chrome_js("return document.getElementById('omniInput').value")

    def refusals(self):
        return self.browser.log().count(REFUSED)

    def open_alone(self, path, title):
        self.send({"cmd": "newTab", "url": self.server.url(path)})
        wait_until(lambda: tab_titles(self)[-1:] == [title], timeout=20, what=f"{title} in a new tab")
        newest = self.chrome_js(
            "const tabs = document.querySelectorAll('#tabsH .tab'); return Number(tabs[tabs.length - 1].dataset.id)"
        )
        self.send({"cmd": "closeOtherTabs", "id": newest})
        wait_until(lambda: tab_titles(self) == [title], timeout=20, what=f"{title} alone in the tab strip")

    def assert_stayed(self, path, title, refused_before):
        self.assertEqual(tab_titles(self), [title])
        self.assertEqual(self.address(), self.server.url(path))
        wait_until(lambda: self.refusals() > refused_before, timeout=10, what="the refusal in the log")

    def test_a_page_cannot_send_its_tab_to_an_internal_page(self):
        for path, title in [("/timer", "Hẹn giờ"), ("/refresh", "Làm mới"), ("/top", "Khung trên")]:
            with self.subTest(path=path):
                before = self.refusals()
                self.open_alone(path, title)
                self.assertEqual(self.server.wait_report(timeout=20), {"what": "tried"})
                self.assert_stayed(path, title, before)

    def test_a_clicked_link_to_an_internal_page_opens_nothing(self):
        before = self.refusals()
        self.open_alone("/link", "Liên kết")
        self.assertEqual(self.server.wait_report(timeout=20), {"what": "ready"})
        r = self.chrome_js(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return [Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height / 2) * s)]"
        )
        click(self.window, *r)
        self.assertEqual(self.server.wait_report(timeout=20), {"what": "tried"})
        self.assert_stayed("/link", "Liên kết", before)

    def test_a_frame_of_a_web_page_never_shows_an_internal_page(self):
        before = self.refusals()
        self.open_alone("/framed", "Khung")
        self.assertEqual(
            self.server.wait_report(timeout=20), {"what": "frame", "readable": True, "empty": True}
        )
        self.assert_stayed("/framed", "Khung", before)

    def test_pointer_events_a_page_makes_fetch_nothing(self):
        self.open_alone("/preload", "Giả chuột")
        self.assertEqual(self.server.wait_report(timeout=20), {"what": "tried"})
        time.sleep(1)
        self.assertEqual(self.server.hits["/own"], 0)
        self.assertEqual(self.other.hits["/other"], 0)
        # A real pointer resting on the link to the other port: the helper
        # hears it, and still that port is never asked.
        r = self.chrome_js(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return [Math.round((r.left + r.width / 2) * s), Math.round((r.top + r.height * 0.75) * s)]"
        )
        xdotool("mousemove", "--window", self.window, "--sync", r[0], r[1] - 10)
        xdotool("mousemove", "--window", self.window, "--sync", r[0], r[1])
        time.sleep(2)
        self.assertEqual(self.other.hits["/other"], 0)


if __name__ == "__main__":
    unittest.main()
