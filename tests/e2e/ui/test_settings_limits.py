"""The settings page's time-limit section: what it asks of the browser and
when, how it draws the day's figures and the suggested sites, what each of
its controls sends, and that sites and names from outside show as text.

The browser is played as in the other settings tests: a stub channel keeps
what the page posts and the answers go in through `__orvelReceive`."""

import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orvel_ui import HOSTILE, wait_until
from test_settings_pages import PagesCase, settings_data

USAGE_REQUEST = {"cmd": "usageRequest"}

PRESETS = [{"host": h, "name": n} for h, n in [
    ("facebook.com", "Facebook"), ("youtube.com", "YouTube"), ("tiktok.com", "TikTok"),
    ("instagram.com", "Instagram"), ("x.com", "X (Twitter)"), ("reddit.com", "Reddit")]]


def row(host, minutes, used, allowed, state):
    return {"host": host, "minutes": minutes, "used": used, "allowed": allowed, "state": state}


# (row, figures, status, minutes chosen): the minutes left are those begun
# and the minutes used what the limit leaves beside them, so that the two
# add up to it; over the limit, the minutes begun. Hours from 60 minutes on.
ROWS = [
    (row("youtube.com", 30, 600, 1800, "within"), "10 phút / 30 phút hôm nay", "Còn 20 phút", "30 phút"),
    (row("facebook.com", 90, 5341, 5400, "warning"), "1 giờ 29 phút / 1 giờ 30 phút hôm nay", "Sắp hết — còn 1 phút",
     "1 giờ 30 phút"),
    # Not one of the row's choices: kept among them, in its place.
    (row("reddit.com", 25, 1801, 1500, "over"), "31 phút / 25 phút hôm nay", "Đã hết thời gian hôm nay", "25 phút"),
    (row("news.example.org", 120, 0, 7500, "skipped"), "0 phút / 2 giờ 5 phút hôm nay", "Hôm nay không tính giới hạn",
     "2 giờ"),
    # Five more minutes after a limit of five ran out a few seconds over.
    (row("dantri.com.vn", 5, 305, 600, "within"), "5 phút / 10 phút hôm nay", "Còn 5 phút", "5 phút"),
]
ROW_RECORDS = [r[0] for r in ROWS]

ROW_CHOICES = ["5 phút", "10 phút", "15 phút", "20 phút", "30 phút", "45 phút", "1 giờ", "1 giờ 30 phút", "2 giờ",
               "3 giờ", "4 giờ", "6 giờ"]


def usage(rows, presets=PRESETS, on=True):
    return {"type": "usage", "rows": rows, "presets": presets, "on": on, "day": "2024-05-01"}


class LimitsSection(PagesCase):
    def open_limits(self, rows=None, on=True):
        self.open("settings#limits")
        self.receive(settings_data({"timeLimitsOn": on}))
        self.receive(usage(ROW_RECORDS if rows is None else rows, on=on))
        self.sent()

    def rows(self):
        return self.js("return Array.from(document.querySelectorAll('#limit-rows .limit')).map(r => ["
                       "r.querySelector('.host').textContent, r.querySelector('.usage').textContent,"
                       "r.querySelector('.status').textContent, r.querySelector('.dd-label').textContent])")

    def presets(self):
        return self.js("const box = document.getElementById('limit-presets-box');"
                       "return box.hidden ? null : Array.from(box.querySelectorAll('.preset')).map(b => "
                       "[b.dataset.host, b.querySelector('.pname').textContent])")

    def row_control(self, host, selector):
        """The control of the row of `host`, found without putting the host
        into a selector."""
        return self.js("const r = Array.from(document.querySelectorAll('#limit-rows .limit'))"
                       ".find(r => r.dataset.host === arguments[0]); return r && r.querySelector(arguments[1])",
                       host, selector)

    def choose(self, button, label):
        button.click()
        self.driver.find_element(By.XPATH, f"//div[contains(@class,'dd-opt') and text()='{label}']").click()

    def go(self, label, section):
        """Chooses a section by its link and waits until it is shown: the
        page answers the address's change after the click."""
        self.driver.find_element(By.LINK_TEXT, label).click()
        wait_until(lambda: self.js("return !document.querySelector(`main > section[data-section=${arguments[0]}]`)"
                                   ".hidden", section), what=f"the {section} section")

    def dimmed(self):
        return self.js("return Array.from(document.querySelectorAll('#limit-rows .limit'))"
                       ".map(r => getComputedStyle(r).opacity)")

    def test_rows_show_the_day_and_each_control_sends_its_command(self):
        self.open_limits()
        self.assertEqual(self.rows(), [[r["host"], *texts] for r, *texts in ROWS])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#limit-rows .limit')[2]"
                                 ".querySelectorAll('option')).map(o => [o.value, o.textContent])")[:6],
                         [["5", "5 phút"], ["10", "10 phút"], ["15", "15 phút"], ["20", "20 phút"], ["25", "25 phút"],
                          ["30", "30 phút"]])
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#limit-rows .limit')[0]"
                                 ".querySelectorAll('option')).map(o => o.textContent)"), ROW_CHOICES)
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#limit-minutes option'))"
                                 ".map(o => o.textContent)"),
                         ["15 phút", "30 phút", "45 phút", "1 giờ", "1 giờ 30 phút", "2 giờ", "3 giờ"])
        self.assertEqual(self.find("#limit-minutes + .dd-btn").text, "30 phút")
        # Of the suggestions, only the sites without a limit yet.
        self.assertEqual(self.presets(), [["tiktok.com", "TikTok"], ["instagram.com", "Instagram"],
                                          ["x.com", "X (Twitter)"]])
        self.assertEqual(self.find("#limits-on").get_attribute("aria-checked"), "true")
        self.assertEqual(self.dimmed(), ["1"] * len(ROWS))

        host = self.find("#limit-host")
        box_minutes = self.find("#limit-minutes + .dd-btn")
        # (what the user does, what the page sends)
        cases = [
            ("an empty box", lambda: host.send_keys("   ", Keys.ENTER), None),
            ("the box at its preselected minutes",
             lambda: (host.clear(), host.send_keys(" https://www.Example.com/a?b ", Keys.ENTER)),
             {"cmd": "limitSet", "host": "https://www.Example.com/a?b", "minutes": 30}),
            ("the box at another choice",
             lambda: (self.choose(box_minutes, "1 giờ 30 phút"), host.clear(), host.send_keys("vnexpress.net"),
                      self.button("Thêm", "#limit-add").click()),
             {"cmd": "limitSet", "host": "vnexpress.net", "minutes": 90}),
            ("a suggested site, at the box's choice", lambda: self.find("#limit-presets [data-host='x.com']").click(),
             {"cmd": "limitSet", "host": "x.com", "minutes": 90}),
            ("a row's minutes", lambda: self.choose(self.row_control("reddit.com", ".dd-btn"), "4 giờ"),
             {"cmd": "limitSet", "host": "reddit.com", "minutes": 240}),
            ("a row's own minutes chosen back",
             lambda: self.choose(self.row_control("reddit.com", ".dd-btn"), "25 phút"),
             {"cmd": "limitSet", "host": "reddit.com", "minutes": 25}),
            ("a row's Gỡ", lambda: self.row_control("facebook.com", ".remove").click(),
             {"cmd": "limitRemove", "host": "facebook.com"}),
            ("the switch off", lambda: self.find("#limits-on").click(),
             {"cmd": "setSetting", "key": "timeLimitsOn", "value": False}),
        ]
        for what, act, command in cases:
            with self.subTest(what):
                act()
                self.assertEqual(self.sent(), [command] if command else [])

        # Off at once: the rows stay, dimmed, until the switch is on again.
        self.assertEqual(self.find("#limits-on").get_attribute("aria-checked"), "false")
        self.assertEqual(len(self.dimmed()), len(ROWS))
        self.assertTrue(all(float(o) < 1 for o in self.dimmed()))
        self.receive(usage(ROW_RECORDS, on=True))
        self.assertEqual(self.dimmed(), ["1"] * len(ROWS))
        self.find("#limits-on").click()
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "timeLimitsOn", "value": False}])
        self.find("#limits-on").click()
        self.assertEqual(self.sent(), [{"cmd": "setSetting", "key": "timeLimitsOn", "value": True}])

    def test_the_box_keeps_a_refused_address_and_the_rows_follow_each_message(self):
        self.open_limits(rows=[], on=False)
        self.assertEqual(self.text("#limit-rows"), "Chưa giới hạn trang nào.")
        self.assertEqual(self.find("#limits-on").get_attribute("aria-checked"), "false")
        self.assertEqual(len(self.presets()), len(PRESETS))

        host = self.find("#limit-host")
        host.send_keys("localhost", Keys.ENTER)
        self.assertEqual(self.sent(), [{"cmd": "limitSet", "host": "localhost", "minutes": 30}])
        refusal = "Địa chỉ trang web chưa đúng — ví dụ: youtube.com"
        self.receive({"type": "toast", "text": refusal})
        self.assertEqual(self.toasts(), [refusal])
        self.assertEqual(host.get_attribute("value"), "localhost")
        # Figures that came for another reason leave it too.
        self.receive(usage([], on=False))
        self.assertEqual(host.get_attribute("value"), "localhost")

        host.clear()
        host.send_keys("instagram.com", Keys.ENTER)
        self.assertEqual(len(self.sent()), 1)
        # (rows of the next message, switch, suggestions left)
        limited = [row(p["host"], 60, 0, 3600, "within") for p in PRESETS]
        cases = [
            ([limited[3]], False, ["facebook.com", "youtube.com", "tiktok.com", "x.com", "reddit.com"]),
            (limited[:5], True, ["reddit.com"]),
            (limited, True, None),
            (limited[1:2], True, ["facebook.com", "tiktok.com", "instagram.com", "x.com", "reddit.com"]),
        ]
        for rows, on, left in cases:
            with self.subTest(rows=[r["host"] for r in rows], on=on):
                self.receive(usage(rows, on=on))
                self.assertEqual([r[0] for r in self.rows()], [r["host"] for r in rows])
                self.assertEqual(self.find("#limits-on").get_attribute("aria-checked"), str(on).lower())
                self.assertEqual(all(float(o) < 1 for o in self.dimmed()), not on)
                presets = self.presets()
                self.assertEqual(presets and [p[0] for p in presets], left)
        # The accepted address is done with.
        self.assertEqual(host.get_attribute("value"), "")
        # The stored switch has its word too.
        self.receive({"type": "settings", "settings": {**settings_data()["settings"], "timeLimitsOn": False}})
        self.assertEqual(self.find("#limits-on").get_attribute("aria-checked"), "false")

    def test_the_figures_are_asked_for_on_data_in_view_and_while_followed(self):
        self.open("settings#general")
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "settings"}])
        self.receive(settings_data())
        self.assertEqual(self.sent(), [USAGE_REQUEST])
        self.receive(usage([ROWS[0][0]]))
        self.js("Object.defineProperty(document, 'hidden', {configurable: true, get: () => !!window.__hidden})")

        def visibility(hidden):
            self.js("window.__hidden = arguments[0]; document.dispatchEvent(new Event('visibilitychange'))", hidden)

        # (what happens, whether the figures are asked for)
        cases = [
            ("the page hidden on another section", lambda: visibility(True), False),
            ("the page shown on another section", lambda: visibility(False), False),
            ("the section chosen", lambda: self.go("Giới hạn thời gian", "limits"), True),
            ("the page hidden", lambda: visibility(True), False),
            ("the page shown again", lambda: visibility(False), True),
            ("another section chosen", lambda: self.go("Chung", "general"), False),
            ("the section chosen again", lambda: self.go("Giới hạn thời gian", "limits"), True),
        ]
        for what, act, asks in cases:
            with self.subTest(what):
                act()
                self.assertEqual(self.sent(), [USAGE_REQUEST] if asks else [])

        # In view with a limit listed: asked again after a while; not before.
        asked = time.monotonic()
        wait_until(lambda: self.js("return window.__sent.length > 0"), timeout=30, what="the next usage request")
        self.assertGreater(time.monotonic() - asked, 18)
        self.assertEqual(self.sent(), [USAGE_REQUEST])
        # Nothing left to follow: no more asking.
        self.receive(usage([]))
        time.sleep(22)
        self.assertEqual(self.sent(), [])

    def test_sites_and_names_from_outside_show_as_text(self):
        rows = [row(h, 30, 60, 1800, "within") for h in HOSTILE]
        presets = [{"host": "p" + h, "name": h} for h in HOSTILE]
        self.open("settings#limits")
        self.receive(settings_data())
        self.receive(usage(rows, presets=presets))
        self.assertEqual([r[0] for r in self.rows()], HOSTILE)
        self.assertEqual([p[1] for p in self.presets()], HOSTILE)
        wait_until(lambda: self.js("return document.querySelectorAll('main img').length === 0"),
                   what="the letter tiles")
        self.assert_no_markup()
        self.sent()
        self.row_control(HOSTILE[1], ".remove").click()
        self.choose(self.row_control(HOSTILE[0], ".dd-btn"), "1 giờ")
        self.js("document.querySelectorAll('#limit-presets .preset')[2].click()")
        self.assertEqual(self.sent(), [{"cmd": "limitRemove", "host": HOSTILE[1]},
                                       {"cmd": "limitSet", "host": HOSTILE[0], "minutes": 60},
                                       {"cmd": "limitSet", "host": "p" + HOSTILE[2], "minutes": 30}])


if __name__ == "__main__":
    unittest.main()
