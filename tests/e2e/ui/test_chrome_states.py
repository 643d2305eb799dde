"""The chrome page in a bare view of the browser's pages, fed states the way
the browser feeds them: the hole it reports for each layout, bookmark names
drawn as text, and the unread count taken out of a tab's title."""

import contextlib
import unittest

from orvel_ui import CHROME_URL, Browser, wait_until

# What the page sends is kept, and still goes wherever it went before.
STUBS = """
window.__sent = [];
const channel = window.ipc && window.ipc.postMessage ? window.ipc.postMessage.bind(window.ipc) : null;
window.ipc = window.ipc || {};
window.ipc.postMessage = (text) => { window.__sent.push(JSON.parse(text)); if (channel) channel(text); };
window.__tab = (id, title, url) => ({
  id, profile: 'default', incognito: false, url, title, pinned: false, group: null, loading: false, canBack: false,
  canForward: false, audible: false, muted: false, security: 'unknown', blocked: 0, cookiesBlocked: 0, favicon: 0,
  thumb: 0, sleeping: false, zoom: 1, mediaTitle: '', reader: false, readerOpen: false, popups: [], crashed: false,
  unresponsive: false, memoryMb: 0, theme: null, space: 0, mediaFiles: [], httpsFailed: ''});
window.__feed = (settings, tabs, bookmarksBar, media) => window.__orvelReceive({
  type: 'state', tabs, groups: [], active: tabs[0].id, collapsedProfiles: [], spaceShown: {}, crashRestore: 0,
  profiles: [{id: 'default', name: 'Cá nhân', color: '#5291DE', created: 0}],
  settings: Object.assign({tabLayout: 'horizontal', compact: false, showBookmarksBar: false, sidebarWidth: 264,
    sidebarCollapsed: false, tabPreviews: false, profileSpaces: true, groupByProfile: true, urlDisplay: 'short',
    showHomeButton: false, adblock: true, motion: false, spaces: [], accent: '#3A7BD5'}, settings),
  page: {url: tabs[0].url, raw: tabs[0].url, storeExt: null, host: '', bookmarked: false, shieldsUp: true,
    internal: false, incognito: false, zoom: 1, ambient: null, hidden: 0, popupsAllowed: false,
    security: {level: 'secure', protocol: '', cipher: '', keyExchange: '', subject: '', issuer: '', certError: '',
      issues: [], validFrom: 0, validTo: 0, mixedContent: false}},
  window: {maximized: false, fullscreen: false, glass: 'none', dark: false, win11: false, float: false,
    kind: 'normal'},
  stats: {}, downloads: [], bookmarksBar: bookmarksBar || [], overview: false, update: {phase: 'idle'},
  updateSnoozed: false, limit: null, safeMode: false, extensions: [],
  side: {open: false, here: false, width: 0, reserve: 0, apps: [], unread: 0, dot: false, button: true},
  split: {enabled: true, pair: null, shown: false, preview: null}, media: media || {sources: []}, filters: {}});
return 'stubbed';
"""

PLAIN_TAB = "[__tab(1, 'Trang A', 'https://a.example/')]"

# Names that would become elements if the page drew them as markup.
MARKUP_NAMES = ["<img src=x onerror=window.__hit=1>", '<b data-act=\'{"cmd":"closeTab"}\'>x</b>']


class ChromeStates(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stack = contextlib.ExitStack()
        try:
            cls.browser = cls.stack.enter_context(Browser("--automation"))
            cls.driver = cls.browser.driver
            cls.driver.switch_to.new_window("window")
            cls.driver.get(CHROME_URL)
            wait_until(
                lambda: cls.driver.execute_script("return typeof window.__orvelReceive === 'function'"),
                what="the chrome page",
            )
            assert cls.driver.execute_script(STUBS) == "stubbed"
        except BaseException:
            cls.stack.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()

    def feed(self, settings, tabs=PLAIN_TAB, bookmarks="[]", media=None):
        self.driver.execute_script(
            f"window.__sent.length = 0; __feed(arguments[0], {tabs}, {bookmarks}, arguments[1]);", settings, media)

    def test_insets_follow_the_layout(self):
        # In this order each layout's hole differs from the one before, so
        # the page sends every one of them.
        cases = [
            ("compact", {"compact": True}, 6, 86),
            ("default", {}, 6, 96),
            ("bookmarks bar", {"showBookmarksBar": True}, 6, 124),
            ("vertical", {"tabLayout": "vertical"}, 264, 50),
            ("vertical, collapsed", {"tabLayout": "vertical", "sidebarCollapsed": True}, 56, 50),
            ("unified", {"tabLayout": "unified"}, 6, 52),
        ]
        width = self.driver.execute_script("return innerWidth")
        for name, settings, left, top in cases:
            with self.subTest(name):
                self.feed(settings)
                sent = wait_until(
                    lambda: self.driver.execute_script(
                        "return __sent.filter((m) => m.cmd === 'contentInsets').pop() || null"
                    ),
                    what=f"the insets of {name}",
                )
                expected = {"cmd": "contentInsets", "left": left, "top": top, "right": 6, "bottom": 6}
                self.assertEqual(sent, dict(expected, dpr=1, vw=width))

    def test_bookmark_names_are_drawn_as_text(self):
        bookmarks = [{"title": name, "url": f"https://b{i}.example/"} for i, name in enumerate(MARKUP_NAMES)]
        self.driver.execute_script("window.__bookmarks = arguments[0]", bookmarks)
        self.feed({"showBookmarksBar": True}, bookmarks="window.__bookmarks")
        drawn = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#bmList .bm'))"
            ".map((b) => [b.querySelector('.t').textContent, b.getAttribute('title')])"
        )
        self.assertEqual(drawn, [[b["title"], b["title"] + "\n" + b["url"]] for b in bookmarks])
        made = self.driver.execute_script(
            "return [document.querySelectorAll('img[src=\"x\"], [data-act]').length, window.__hit === undefined]"
        )
        self.assertEqual(made, [0, True])

    def test_an_unread_count_in_the_title_becomes_a_badge(self):
        self.feed({}, tabs="[__tab(1, '(3) Hộp thư', 'https://mail.example/')]")
        badge, title, badge_shown = self.driver.execute_script(
            "const tab = document.querySelector('#tabsH .tab[data-id=\"1\"]');"
            "const badge = tab.querySelector('.t-badge');"
            "return [badge.textContent, tab.querySelector('.t-title').textContent, !badge.hidden];"
        )
        self.assertEqual([badge, title, badge_shown], ["3", "Hộp thư", True])

    def test_the_now_playing_button_shows_for_players_outside_the_active_tab(self):
        player = {"id": 1, "kind": "tab", "title": "Bài hát", "name": "m.example", "host": "m.example",
                  "playing": True, "muted": False, "favicon": None, "position": 0, "duration": 0, "rate": 1,
                  "at": 0, "video": False, "canPrev": False, "canNext": False, "pip": False}
        media = {"current": 1, "sources": [player], "mini": False, "now": 0}
        button = "const b = document.getElementById('nowBtn'); return [!!b.offsetParent, b.title];"
        # The first tab given is the active one.
        for tabs, shown in (("[__tab(1, 'Nhạc', 'https://m.example/'), __tab(2, 'B', 'https://b.example/')]", False),
                            ("[__tab(2, 'B', 'https://b.example/'), __tab(1, 'Nhạc', 'https://m.example/')]", True)):
            with self.subTest(shown=shown):
                self.feed({}, tabs=tabs, media=media)
                self.assertEqual(self.driver.execute_script(button), [shown, "Đang phát: Bài hát"])


if __name__ == "__main__":
    unittest.main()
