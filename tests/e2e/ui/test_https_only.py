"""HTTPS-only on the real browser: a tab sent to a plain-http address of a
named site ends on its https address, which the site's secure server
answers, and the upgrade is counted; a page's own move to plain http is
upgraded too, before anything of the plain answer shows, but a form it
posts to plain http keeps the answer the post got; a site without
https leaves the tab with the chrome's "open over HTTP" pill, whose real
click loads the plain address (private tabs are upgraded alike); frames inside a page and the test's own
server on 127.0.0.1 stay on http, and with the switch off nothing is
upgraded.

The named sites come from a proxy of the test's own (site_proxy.py); the
session accepts its certificate. One browser runs the steps in order."""

import json
import os
import shutil
import tempfile
import unittest

from orvel_ui import ChromeWindowCase, click_chrome_element, page, wait_stored, wait_until
from site_proxy import SiteProxy, html

SECURE = ["site.test", "frame.test", "plain.test"]


class HttpsOnly(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.sites = SiteProxy(SECURE).__enter__()
        cls.addClassCleanup(cls.sites.__exit__, None, None, None)
        sites = cls.sites
        sites.page("https", "site.test", "/", html("Trang an toàn"))
        sites.page("http", "site.test", "/", html("Trang thường"))
        # The secure page moves itself to a plain address of its site.
        sites.page("https", "site.test", "/di", html("Trang đi", "<script>location.href = 'http://site.test/den'</script>"))
        sites.page("http", "site.test", "/den", html("Đến thường"))
        sites.page("https", "site.test", "/den", html("Đến an toàn"))
        # The secure page posts a form to a plain address of its site.
        sites.page("https", "site.test", "/gui", html("Trang gửi", '<form method=post action="http://site.test/nhan">'
                                                      '<input name=x value=ok></form><script>document.forms[0].submit()'
                                                      '</script>'))
        sites.page("http", "nossl.test", "/", html("Trang không mã hoá"))
        sites.page("http", "frame.test", "/khung", html("Khung thường"))
        sites.page("https", "frame.test", "/khung", html("Khung an toàn"))
        sites.page("http", "plain.test", "/", html("Trang tắt"))
        sites.page("https", "plain.test", "/", html("Trang tắt an toàn"))
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-https-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        with open(os.path.join(cls.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": [], "lastRunVersion": "999.0.0"}, f)
        pages = {"/co-khung": page("Có khung", '<iframe src="http://frame.test/khung"></iframe>')}
        cls.start_session(pages, data_dir=cls.data_dir, env_for=lambda server: sites.env(),
                          certificates=sites.certificates())
        # The chrome's states are kept where the test reads them.
        cls.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));")

    @classmethod
    def state(cls):
        cls.driver.switch_to.window(cls.chrome)
        return cls.driver.execute_script("return window.__lastState || {}") or {}

    def active_tab(self):
        state = self.state()
        return next((t for t in state.get("tabs", []) if t.get("id") == state.get("active")), None) or {}

    def open_tab(self, url):
        self.send({"cmd": "newTab", "url": url})

    def tab_shows(self, url, title, what):
        seen = {}

        def shows():
            seen["tab"] = tab = self.active_tab()
            return tab if tab.get("url") == url and tab.get("title") == title and not tab.get("loading") else None
        try:
            return wait_until(shows, timeout=30, what=what)
        except AssertionError as e:
            tab = seen.get("tab", {})
            raise AssertionError(f"{e}: the tab shows {tab.get('url')!r} {tab.get('title')!r}") from None

    def upgrades(self):
        return self.state().get("stats", {}).get("totalHttpsUpgrades")

    def test_1_an_address_typed_plain_loads_secure(self):
        before = wait_until(lambda: self.upgrades() is not None and [self.upgrades()], what="the counters")[0]
        self.open_tab("http://site.test/")
        self.tab_shows("https://site.test/", "Trang an toàn", "the tab on the secure address")
        # The browser's own load never leaves over plain http.
        self.assertEqual(self.sites.served("http", "site.test"), [])
        wait_until(lambda: self.upgrades() == before + 1, timeout=20, what="the upgrade counted")

    def test_2_a_page_moving_to_plain_http_is_upgraded(self):
        before = self.upgrades()
        self.open_tab("https://site.test/di")
        self.tab_shows("https://site.test/den", "Đến an toàn", "the page's move upgraded")
        self.assertIn(("https", "site.test", "/den", None), self.sites.served("https", "site.test"))
        wait_until(lambda: self.upgrades() == before + 1, timeout=20, what="the page's upgrade counted")
        self.assertFalse(self.active_tab().get("httpsFailed"))

    def test_2b_a_form_posted_to_plain_http_keeps_its_answer(self):
        # The post has left already: asked again over https it would go
        # without its body.
        self.open_tab("https://site.test/gui")
        self.tab_shows("http://site.test/nhan", "Đã gửi x=ok", "the form's answer")
        self.assertEqual(self.sites.served("post", "site.test"), [("post", "site.test", "/nhan", "x=ok")])
        self.assertNotIn("/nhan", [r[2] for r in self.sites.served("https", "site.test")])

    def test_3_a_site_without_https_offers_plain_http(self):
        self.open_tab("http://nossl.test/")
        tab = wait_until(lambda: (lambda t: t if t.get("httpsFailed") and not t.get("loading") else None)(
            self.active_tab()), timeout=30, what="the failed upgrade told to the tab")
        self.assertEqual(tab["httpsFailed"], "http://nossl.test/")
        self.assertIn(("connect-refused", "nossl.test", "", None), self.sites.served())
        self.assertEqual(self.sites.served("http", "nossl.test"), [])
        click_chrome_element(self.driver, self.chrome, self.window, "httpPill")
        self.tab_shows("http://nossl.test/", "Trang không mã hoá", "the plain page after the pill's click")
        self.assertEqual(self.plain_pages("nossl.test"), 1, self.sites.served("http", "nossl.test"))
        wait_until(lambda: self.chrome_hidden("httpPill"), what="the pill gone")
        # The site stays plain for the rest of the run.
        self.open_tab("http://nossl.test/")
        wait_until(lambda: self.plain_pages("nossl.test") == 2, timeout=20,
                   what="the second load over plain http")
        # A private tab is upgraded the same way.
        self.send({"cmd": "newTab", "incognito": True, "url": "http://hidden.test/"})
        tab = wait_until(lambda: (lambda t: t if t.get("incognito") and t.get("httpsFailed") else None)(
            self.active_tab()), timeout=30, what="the private tab's failed upgrade")
        self.assertEqual(tab["httpsFailed"], "http://hidden.test/")
        self.assertEqual(self.plain_pages("hidden.test"), 0)

    def plain_pages(self, host):
        """Requests for the page itself over plain http (not its icon)."""
        return len([r for r in self.sites.served("http", host) if r[2] == "/"])

    def chrome_hidden(self, element_id):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script("const e = document.getElementById(arguments[0]); return !e.offsetParent",
                                          element_id)

    def test_4_frames_and_the_own_machine_stay_plain(self):
        self.open_tab(self.server.url("/co-khung"))
        self.tab_shows(self.server.url("/co-khung"), "Có khung", "the local page")
        wait_until(lambda: self.sites.served("http", "frame.test"), timeout=20, what="the frame over plain http")
        self.assertEqual(self.sites.served("https", "frame.test"), [])

    def test_5_switched_off_nothing_is_upgraded(self):
        self.send({"cmd": "setSetting", "key": "httpsOnly", "value": False})
        wait_stored(self.data_dir, "httpsOnly", False)
        self.open_tab("http://plain.test/")
        self.tab_shows("http://plain.test/", "Trang tắt", "the plain page with the switch off")
        self.assertEqual(self.sites.served("https", "plain.test"), [])


if __name__ == "__main__":
    unittest.main()
