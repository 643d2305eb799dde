"""The task manager page: when it asks for fresh figures, the guard against
a double press, the tiles and the note on measuring, the figures of each
row, sorting, the sections, the chips and buttons of each tab line, the
card of a hung tab, rows patched in place, and titles, hosts and names
from outside shown as text.

A bare view of the page whose message channel is a stub that keeps what
the page posts, and whose timers run on a clock the test moves
(`window.__advance(ms)`), so that "every 2 seconds" and "within 1200 ms"
are exact; the browser's tasks messages are played by calling the page's
entry point `__orvelReceive`. The document's visibility is a property the
test sets, with the event the engine would fire: a bare view cannot be
hidden on its own."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from orvel_ui import HOSTILE, wait_until
from test_settings_pages import PagesCase

MB = 1024 * 1024
GB = 1024 * MB

# The page's timers and performance.now() on a clock of the test's own,
# which moves only when __advance is called. The first load's own timers
# are cleared: they would go on running in the document written anew.
FAKE_CLOCK = """
(() => {
  for (let id = 1; id < 1000; id++) { clearTimeout(id); clearInterval(id); }
  const clock = {now: 0, seq: 0, timers: []};
  const add = (fn, ms, every) => {
    const wait = Math.max(0, Number(ms) || 0);
    clock.timers.push({id: ++clock.seq, at: clock.now + wait, fn: fn, every: every ? Math.max(1, wait) : 0});
    return clock.seq;
  };
  const clear = (id) => { clock.timers = clock.timers.filter((t) => t.id !== id); };
  Object.assign(window, {
    setTimeout: (fn, ms) => add(fn, ms, false), setInterval: (fn, ms) => add(fn, ms, true),
    clearTimeout: clear, clearInterval: clear,
  });
  Object.defineProperty(performance, 'now', {configurable: true, value: () => clock.now});
  window.__advance = (ms) => {
    const end = clock.now + ms;
    for (;;) {
      const due = clock.timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) break;
      clock.now = due.at;
      if (due.every) due.at += due.every;
      else clear(due.id);
      due.fn();
    }
    clock.now = end;
  };
})();
"""

OWN_STOP = "Dừng trang (kết thúc tiến trình của trang)"
SHARED_STOP = "Dừng trang — các thẻ dùng chung tiến trình này cũng dừng theo"
ACTIVATE = ["activate", "Chuyển tới thẻ này"]
WAKE = ["activate", "Đánh thức và chuyển tới thẻ này"]
RELOAD = ["reload", "Tải lại"]
STOP_RELOAD = ["reload", "Dừng trang rồi tải lại"]
STOP = ["stop", OWN_STOP]
STOP_SHARED = ["stop", SHARED_STOP]
CLOSE = ["close", "Đóng thẻ"]
END = ["end", "Kết thúc tiến trình này"]
ALERT_BUTTONS = ["Dừng và tải lại", "Dừng trang", "Đóng thẻ"]
REQUEST = {"cmd": "tasksRequest"}


def tab(id, title="", host="", **flags):
    """A tab record in the form the browser sends."""
    return {"id": id, "title": title, "host": host, "favicon": None, "active": False, "sleeping": False,
            "unresponsive": False, "crashed": False, "audible": False, "incognito": False, "internal": False,
            **flags}


def tab_row(t, status=None):
    """The row of a tab without a process, as the browser builds it."""
    if status is None:
        status = next((s for s in ("sleeping", "unresponsive", "crashed") if t[s]), "")
    return {"key": f"t{t['id']}", "group": "tabs", "kind": "sleeping" if t["sleeping"] else "tab", "pid": 0,
            "title": t["title"].strip() and t["title"] or t["host"] or "Thẻ mới",
            "detail": "Đang ngủ — không dùng bộ nhớ" if t["sleeping"] else t["host"], "memory": 0, "cpu": None,
            "tabs": [t["id"]], "status": status, "canEnd": False}


def process_row(pid, kind="aux", title="Trang phụ", memory=0, cpu=None, group="browser", tabs=(), status="",
                can_end=True, detail=""):
    return {"key": f"p{pid}", "group": group, "kind": kind, "pid": pid, "title": title, "detail": detail,
            "memory": memory, "cpu": cpu, "tabs": list(tabs), "status": status, "canEnd": can_end}


def tasks(rows, tabs=(), available=True, measured=False, reason="", memory=0, cpu=None, processes=0, answered=None):
    return {"type": "tasks", "available": available, "measured": measured,
            "answered": measured if answered is None else answered, "reason": reason, "rows": rows,
            "totals": {"memory": memory, "cpu": cpu, "processes": processes, "tabs": len(tabs)},
            "tabs": list(tabs)}


def tab_tasks(*tabs):
    """A message as this platform sends it: one row per tab, no figures."""
    return tasks([tab_row(t) for t in tabs], tabs)


LINES = """
const row = document.querySelector('.task[data-key="' + arguments[0] + '"]');
return Array.from(row.querySelectorAll('.line')).map((l) => ({
  title: l.querySelector('.title').textContent,
  detail: l.querySelector('.detail') ? l.querySelector('.detail').textContent : null,
  chips: Array.from(l.querySelectorAll('.chip')).map((c) => c.textContent),
  buttons: Array.from(l.querySelectorAll('.actions button')).map((b) => [b.classList[1], b.title]),
}));"""

FIGURES = """
return Array.from(document.querySelectorAll('.task')).map((r) => {
  const bar = r.querySelector('.membar');
  const cpu = r.querySelector('.line.main .cpu');
  return [r.dataset.key, r.querySelector('.mem .fig').textContent, bar.hidden ? null : bar.firstChild.style.width,
          cpu.textContent, cpu.classList.contains('hot') ? 'hot' : cpu.classList.contains('busy') ? 'busy' : '',
          r.querySelector('.line.main .pid').textContent];
});"""

# The icon of each row's own line: a picture's address, or the name of the
# shared icon it draws.
ICONS = """
const names = arguments[0];
const markup = (name) => {
  const s = document.createElement('span');
  s.innerHTML = OrvelIcons.icon(name);
  return s.innerHTML;
};
return Array.from(document.querySelectorAll('.task')).map((r) => {
  const ico = r.querySelector('.line.main .ico');
  const img = ico.querySelector('img');
  return [r.dataset.key, img ? img.getAttribute('src') : names.find((n) => markup(n) === ico.innerHTML) || null];
});"""


class TasksPage(PagesCase):
    def setUp(self):
        self.open("tasks", FAKE_CLOCK)
        self.assertEqual(self.sent(), [{"cmd": "pageReady", "page": "tasks"}])

    def advance(self, ms):
        """Moves the page's clock on; what the page sent meanwhile."""
        self.js("window.__advance(arguments[0])", ms)
        return self.sent()

    def commands(self):
        """What the page sent but its requests for figures."""
        return [c for c in self.sent() if c != REQUEST]

    def lines(self, key):
        return self.js(LINES, key)

    def row_button(self, key, cls, line=0):
        row = self.find(f'.task[data-key="{key}"]')
        return row.find_elements(By.CSS_SELECTOR, ".line")[line].find_element(By.CSS_SELECTOR, "button." + cls)

    def keys(self, selector=".task"):
        return self.js("return Array.from(document.querySelectorAll(arguments[0])).map((r) => r.dataset.key)",
                       selector)

    def sections(self):
        """Each section shown: its name, its count and its rows' keys."""
        return self.js("""
return Array.from(document.querySelectorAll('.group')).filter((g) => !g.hidden).map((g) => [
  g.querySelector('.group-head span').textContent, g.querySelector('.count').textContent,
  Array.from(g.querySelectorAll('.task')).map((r) => r.dataset.key)]);""")

    def alerts(self):
        return self.js("""
return Array.from(document.querySelectorAll('#alerts .alert')).map((a) => [
  a.querySelector('.alert-title').textContent, a.querySelector('.alert-text').textContent,
  Array.from(a.querySelectorAll('button')).map((b) => b.textContent)]);""")

    def alert_button(self, index, label):
        return self.button(label, f"#alerts .alert:nth-child({index + 1})")

    def set_visibility(self, state):
        self.js("window.__state = arguments[0];"
                "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => window.__state});"
                "document.dispatchEvent(new Event('visibilitychange'))", state)

    def clear_toasts(self):
        self.js("document.querySelectorAll('.toast').forEach((t) => t.remove())")

    # --- requests

    def test_requests_follow_the_clock_the_visibility_settings_and_actions(self):
        one = tab(1, "Một", "a.example")
        # (step at the page's time, what happens, what the page sends)
        steps = [
            ("1999", lambda: self.advance(1999), []),
            ("2000: every 2 s", lambda: self.advance(1), [REQUEST]),
            ("first message", lambda: self.receive(tab_tasks(one)) or self.sent(), []),
            ("2999", lambda: self.advance(999), []),
            ("3000: 1 s after the first message", lambda: self.advance(1), [REQUEST]),
            ("4000: every 2 s", lambda: self.advance(1000), [REQUEST]),
            ("later messages ask for no follow-up", lambda: self.receive(tab_tasks(one)) or self.advance(1000), []),
            ("settings", lambda: self.receive({"type": "settings", "settings": {"motion": False}}) or self.sent(),
             [REQUEST]),
            ("an action", lambda: self.row_button("t1", "reload").click() or self.sent(),
             [{"cmd": "reloadTab", "id": 1}]),
            ("5349", lambda: self.advance(349), []),
            ("5350: 350 ms after the action", lambda: self.advance(1), [REQUEST]),
            ("6000: every 2 s", lambda: self.advance(650), [REQUEST]),
            ("hidden", lambda: self.set_visibility("hidden") or self.sent(), []),
            ("10000: hidden, no tick asks", lambda: self.advance(4000), []),
            ("settings while hidden", lambda: self.receive({"type": "settings", "settings": {}}) or self.sent(), []),
            ("an action while hidden", lambda: self.row_button("t1", "close").click() or self.advance(350),
             [{"cmd": "closeTab", "id": 1}]),
            ("visible again: at once", lambda: self.set_visibility("visible") or self.sent(), [REQUEST]),
            ("12000: every 2 s", lambda: self.advance(1650), [REQUEST]),
        ]
        for name, step, sent in steps:
            with self.subTest(step=name):
                self.assertEqual(step(), sent)

    def test_a_second_press_within_1200_ms_sends_nothing(self):
        t = tab(9, "Chín", "nine.example")
        row = process_row(77, "tab", "Chín", group="tabs", tabs=[9])
        self.receive(tasks([row], [t]))
        self.sent()
        ActionChains(self.driver).double_click(self.row_button("p77", "stop")).perform()
        self.assertEqual(self.commands(), [{"cmd": "taskEndProcess", "pid": 77}])
        self.assertEqual(self.toasts(), ["Đã dừng tiến trình"])
        # (page time since the first press, what is pressed, what is sent)
        presses = [
            (1199, "stop", []),
            # Another action is not held back.
            (0, "close", [{"cmd": "closeTab", "id": 9}]),
            (0, "stop", []),
            (1, "stop", [{"cmd": "taskEndProcess", "pid": 77}]),
        ]
        for wait, cls, sent in presses:
            with self.subTest(after=wait, button=cls):
                self.advance(wait)
                self.row_button("p77", cls).click()
                self.assertEqual(self.commands(), sent)
        # The row drawn anew holds the same guard.
        self.receive(tasks([{**row, "title": "Chín mới"}], [t]))
        self.row_button("p77", "stop").click()
        self.assertEqual(self.commands(), [])

        # Switching to, reloading and turning measuring back on say nothing.
        self.clear_toasts()
        self.advance(1200)
        self.receive(tasks([row], [t], available=False, reason="disabled"))
        for press, command in [
            (lambda: self.row_button("p77", "activate"), {"cmd": "activateTab", "id": 9}),
            (lambda: self.row_button("p77", "reload"), {"cmd": "reloadTab", "id": 9}),
            (lambda: self.find("#reenable"), {"cmd": "reenableFeature", "name": "tabMemory"}),
        ]:
            with self.subTest(command=command["cmd"]):
                ActionChains(self.driver).double_click(press()).perform()
                self.assertEqual(self.commands(), [command])
        self.assertEqual(self.toasts(), [])

    # --- tiles, marker and note

    def tile(self, name):
        return self.js("""
const t = document.querySelector('[data-tile="' + arguments[0] + '"]');
const meter = t.querySelector('.meter');
return [t.querySelector('.tile-label').textContent, t.querySelector('.tile-value').textContent,
        t.querySelector('.tile-sub').textContent].concat(
  meter ? [meter.firstChild.style.width, meter.classList.contains('hot')] : []);""", name)

    def test_tiles_marker_and_note_follow_what_is_measured(self):
        awake, asleep = tab(1, "A", "a.example"), tab(2, "B", "b.example", sleeping=True)
        live = ["Trực tiếp", "Số liệu tự cập nhật mỗi 2 giây khi bạn đang xem trang này", False]
        off = ["Không đo", "", True]
        safe = ("Orvel đang ở chế độ an toàn sau sự cố nên tạm không đo bộ nhớ và CPU. "
                "Bạn vẫn dừng, tải lại hoặc đóng từng thẻ ở đây được.")
        disabled = ("Việc đo bộ nhớ và CPU đang tắt trên máy này, vì lần trước Orvel đã dừng đột ngột đúng lúc đo. "
                    "Bạn vẫn dừng, tải lại hoặc đóng từng thẻ ở đây được.")
        # (case, message, marker, memory, cpu, tabs, processes, note: None or [text, "Bật lại" shown])
        cases = [
            ("this platform", tasks([], [awake, asleep, {**asleep, "id": 3}]), live,
             ["—", "Đang đo…"], ["—", "Đang đo…", "0%", False], ["3", "2 thẻ đang ngủ, không tốn bộ nhớ"],
             "—", None),
            ("measured, no CPU figure yet", tasks([], [awake], measured=True, memory=800 * MB, processes=4), live,
             ["800 MB", "Orvel cùng mọi thẻ đang mở"], ["—", "Đang đo…", "0%", False],
             ["1", "Tất cả đang hoạt động"], "4", None),
            ("answered without processes", tasks([], [awake], answered=True), live,
             ["—", "không có"], ["—", "không có", "0%", False], ["1", "Tất cả đang hoạt động"], "—", None),
            ("measured, no memory readable", tasks([], [awake], measured=True, processes=2), live,
             ["không có", "Orvel cùng mọi thẻ đang mở"], ["—", "Đang đo…", "0%", False],
             ["1", "Tất cả đang hoạt động"], "2", None),
            ("below 10: one decimal", tasks([], [awake], measured=True, memory=int(1.5 * GB), cpu=7.26,
                                            processes=12), live,
             ["1,50 GB", "Orvel cùng mọi thẻ đang mở"], ["7,3%", "trên toàn bộ CPU của máy", "7.26%", False],
             ["1", "Tất cả đang hoạt động"], "12", None),
            ("from 10: none", tasks([], [], measured=True, memory=MB, cpu=10, processes=1), live,
             ["1 MB", "Orvel cùng mọi thẻ đang mở"], ["10%", "trên toàn bộ CPU của máy", "10%", False],
             ["0", "Tất cả đang hoạt động"], "1", None),
            ("hot from 60", tasks([], [], measured=True, memory=MB, cpu=60, processes=1), live,
             ["1 MB", "Orvel cùng mọi thẻ đang mở"], ["60%", "trên toàn bộ CPU của máy", "60%", True],
             ["0", "Tất cả đang hoạt động"], "1", None),
            ("safe mode", tasks([], [asleep], available=False, reason="safeMode"), off,
             ["—", "Không đo trên máy này"], ["—", "Không đo trên máy này", "0%", False],
             ["1", "1 thẻ đang ngủ, không tốn bộ nhớ"], "—", [safe, False]),
            ("switched off", tasks([], [], available=False, reason="disabled"), off,
             ["—", "Không đo trên máy này"], ["—", "Không đo trên máy này", "0%", False],
             ["0", "Tất cả đang hoạt động"], "—", [disabled, True]),
        ]
        for name, message, marker, memory, cpu, tabs, processes, note in cases:
            with self.subTest(case=name):
                self.receive(message)
                self.assertEqual(self.js("const l = document.getElementById('live');"
                                         "return [l.textContent, l.title, l.classList.contains('off')]"), marker)
                self.assertEqual(self.tile("memory"), ["Bộ nhớ"] + memory)
                self.assertEqual(self.tile("cpu"), ["CPU"] + cpu)
                self.assertEqual(self.tile("tabs"), ["Thẻ"] + tabs)
                self.assertEqual(self.tile("processes"), ["Tiến trình", processes, "Mỗi trang chạy tách riêng"])
                self.assertEqual(self.find("#note").is_displayed(), note is not None)
                if note:
                    self.assertEqual([self.text("#note-text"), self.find("#reenable").is_displayed()], note)
        self.find("#reenable").click()
        self.assertEqual(self.commands(), [{"cmd": "reenableFeature", "name": "tabMemory"}])

    # --- rows

    def test_memory_cpu_and_pid_figures(self):
        # (memory, cpu, memory shown, bar, cpu shown, cpu mark)
        cases = [
            (0, None, "—", None, "—", ""),
            (1, 0, "1 MB", "3%", "0%", ""),
            (5 * MB + 1, 0.04, "5 MB", "3%", "0%", ""),
            (int(1023.9 * MB), 0.06, "1.023 MB", "8.1%", "0,1%", ""),
            (1024 * MB, 14.94, "1,00 GB", "8.1%", "14,9%", ""),
            (int(1.5 * GB), 15, "1,50 GB", "12.2%", "15,0%", "busy"),
            (int(12.3456 * GB), 49.9, "12,35 GB", "100%", "49,9%", "busy"),
            (2 * GB, 50, "2,00 GB", "16.2%", "50,0%", "hot"),
            (3 * MB, 100, "3 MB", "3%", "100,0%", "hot"),
        ]
        rows = [process_row(100 + i, memory=m, cpu=c) for i, (m, c, *_) in enumerate(cases)]
        one = tab(1, "Một", "a.example")
        self.receive(tasks(rows + [tab_row(one)], [one]))
        figures = self.js(FIGURES)
        self.assertEqual(figures[0], ["t1", "—", None, "—", "", "—"])
        for (memory, cpu, shown, bar, cpu_shown, mark), (key, *got), row in zip(cases, figures[1:], rows):
            with self.subTest(memory=memory, cpu=cpu):
                self.assertEqual(key, row["key"])
                self.assertEqual(got, [shown, bar, cpu_shown, mark, str(row["pid"])])

    def test_figures_a_measurement_could_not_give_say_so(self):
        live, crashed = tab(1, "Một", "a.example"), tab(2, "Hai", "b.example", crashed=True)
        asleep = tab(3, "Ba", "c.example", sleeping=True)
        rows = [process_row(100, memory=0), process_row(101, memory=5 * MB, cpu=1),
                tab_row(live), tab_row(crashed), tab_row(asleep)]
        all_tabs = [live, crashed, asleep]
        # (measured, memory shown per row: the process without a figure,
        # the one with, the live tab without a process, a crashed tab, a
        # sleeping one)
        cases = [(False, ["—", "5 MB", "—", "—", "—"]), (True, ["không có", "5 MB", "không có", "—", "—"])]
        for measured, shown in cases:
            with self.subTest(measured=measured):
                self.receive(tasks(rows, all_tabs, measured=measured, memory=5 * MB, processes=2))
                by_key = {key: figure for key, figure, *_ in self.js(FIGURES)}
                self.assertEqual([by_key[r["key"]] for r in rows], shown)

    def test_sorting_by_memory_or_cpu_keeps_ties_in_order_and_returns(self):
        def row(name, memory, cpu, group="tabs"):
            return {**process_row(0, "embed", name, memory * MB, cpu, group), "key": name}

        rows = [row("a", 100, 5), row("b", 300, None), row("c", 100, 20), row("d", 300, 5), row("e", 0, 0),
                row("x", 50, 1, "browser"), row("y", 500, None, "browser")]
        self.receive(tasks(rows))
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('.thead [role=columnheader]'))"
                                 ".map((h) => [h.textContent, h.title])"),
                         [["Tác vụ", "Xếp theo thứ tự thẻ"], ["Bộ nhớ", "Xếp theo bộ nhớ, nhiều nhất trước"],
                          ["CPU", "Xếp theo cpu, nhiều nhất trước"],
                          ["PID", "Mã tiến trình — trùng với cột PID trong Task Manager của Windows"], ["", ""]])
        self.js("window.__rows = Array.from(document.querySelectorAll('.task'))")
        received = ["a", "b", "c", "d", "e", "x", "y"]
        # (header clicked, order: each section, in turn)
        clicks = [
            ("Bộ nhớ", ["b", "d", "a", "c", "e", "y", "x"]),
            ("Bộ nhớ", received),
            ("CPU", ["c", "a", "d", "e", "b", "x", "y"]),
            ("Bộ nhớ", ["b", "d", "a", "c", "e", "y", "x"]),
            ("Tác vụ", received),
            ("Tác vụ", received),
        ]
        for label, order in clicks:
            with self.subTest(header=label, order=order):
                self.button(label, ".thead").click()
                self.assertEqual(self.keys(), order)
        # Sorting moves the rows it has: the same elements, in a new order.
        self.assertTrue(self.js("return Array.from(document.querySelectorAll('.task'))"
                                ".every((r) => window.__rows.includes(r))"))
        # A fresh message is shown in the order chosen.
        self.button("CPU", ".thead").click()
        self.receive(tasks([{**r, "cpu": 30} if r["key"] == "e" else r for r in rows]))
        self.assertEqual(self.keys(), ["e", "c", "a", "d", "b", "x", "y"])
        self.assertEqual(self.sent(), [])

    def test_sections_counts_icons_and_the_empty_table(self):
        kinds = ["orvel", "ui", "browser", "gpu", "utility", "aux", "spare", "side", "other"]
        icons = ["layers", "sidebar", "globe", "monitor", "gear", "puzzle", "bolt", "cpu", "cpu"]
        tabs = [tab(1, "Ngủ", sleeping=True, favicon="/favicon/1?v=3"), tab(2, "Có biểu tượng", favicon="/favicon/2?v=1"),
                tab(3, "Ẩn", incognito=True), tab(4, "Cài đặt", "Orvel", internal=True), tab(5, "Web", "w.example")]
        rows = [tab_row(t) for t in tabs]
        rows.insert(2, process_row(60, "embed", "Khung nhúng: ads.example", group="tabs", tabs=[2]))
        rows += [process_row(10 + i, kind, kind) for i, kind in enumerate(kinds)]
        names = sorted(set(icons + ["moon", "incognito", "duplicate"]))
        # Read as the message is drawn: no favicon has had time to fail.
        drawn = self.js("window.__orvelReceive(arguments[1]);" + ICONS, names, tasks(rows, tabs))
        self.assertEqual(self.sections(), [
            ["Thẻ", "6", ["t1", "t2", "p60", "t3", "t4", "t5"]],
            ["Trình duyệt", "9", [f"p{10 + i}" for i in range(len(kinds))]],
        ])
        self.assertEqual(drawn, [
            ["t1", "moon"], ["t2", "/favicon/2?v=1"], ["p60", "duplicate"], ["t3", "incognito"], ["t4", "layers"],
            ["t5", "globe"],
        ] + [[f"p{10 + i}", name] for i, name in enumerate(icons)])
        # This view has no tab 2: its favicon fails and the globe stands in.
        wait_until(lambda: self.js(ICONS, names)[1] == ["t2", "globe"], what="the favicon's stand-in")
        self.assertFalse(self.find("#none").is_displayed())

        # (rows, sections shown, "Chưa có số liệu." shown)
        cases = [
            (rows[6:], [["Trình duyệt", "9", [f"p{10 + i}" for i in range(len(kinds))]]], False),
            (rows[:1], [["Thẻ", "1", ["t1"]]], False),
            ([], [], True),
        ]
        for shown, sections, empty in cases:
            with self.subTest(rows=len(shown)):
                self.receive(tasks(shown, tabs))
                self.assertEqual(self.sections(), sections)
                self.assertEqual(self.find("#none").is_displayed(), empty)
                self.assertEqual(self.keys(), [k for *_, keys in sections for k in keys])
        self.assertEqual(self.text("#none"), "Chưa có số liệu.")

    def test_tab_lines_show_their_chips_and_buttons(self):
        tabs = [
            tab(1, "Tin", "news.example", active=True),
            tab(2, "Nhạc", "music.example", audible=True, incognito=True),
            tab(3, "Ngủ", "sleep.example", sleeping=True),
            tab(4, "Hỏng", "crash.example", crashed=True),
            tab(5, "Ngủ và hỏng", sleeping=True, crashed=True),
            tab(6, "Treo", "hung.example", unresponsive=True),
            tab(7, "Treo đang xem", unresponsive=True, active=True),
            tab(8, "Theo dòng", "row.example"),
            tab(9, "Có tiến trình", "proc.example"),
            tab(10, "Tiến trình hỏng", crashed=True),
        ]
        rows = [tab_row(t) for t in tabs[:7]] + [tab_row(tabs[7], "unresponsive")]
        rows += [process_row(77, "tab", "Có tiến trình", group="tabs", tabs=[9], detail="proc.example"),
                 process_row(78, "tab", "Tiến trình hỏng", group="tabs", tabs=[10], status="crashed")]
        self.receive(tasks(rows, tabs))
        # (row, chips, buttons)
        cases = [
            ("t1", ["Đang xem"], [RELOAD, CLOSE]),
            ("t2", ["Đang phát", "Ẩn danh"], [ACTIVATE, RELOAD, CLOSE]),
            ("t3", ["Đang ngủ"], [WAKE, CLOSE]),
            ("t4", ["Đã dừng"], [ACTIVATE, RELOAD, CLOSE]),
            ("t5", ["Đã dừng"], [WAKE, CLOSE]),
            ("t6", ["Không phản hồi"], [ACTIVATE, STOP_RELOAD, STOP, CLOSE]),
            ("t7", ["Không phản hồi", "Đang xem"], [STOP_RELOAD, STOP, CLOSE]),
            # The status of a row that stands for one tab is that tab's.
            ("t8", ["Không phản hồi"], [ACTIVATE, STOP_RELOAD, STOP, CLOSE]),
            ("p77", [], [ACTIVATE, RELOAD, STOP, CLOSE]),
            ("p78", ["Đã dừng"], [ACTIVATE, RELOAD, CLOSE]),
        ]
        for key, chips, buttons in cases:
            with self.subTest(row=key):
                [line] = self.lines(key)
                self.assertEqual(line["chips"], chips)
                self.assertEqual(line["buttons"], buttons)
        self.assertEqual(self.keys(".task.hung"), ["t6", "t7", "t8"])

        # (row, button, command)
        clicks = [
            ("t1", "reload", {"cmd": "reloadTab", "id": 1}),
            ("t2", "activate", {"cmd": "activateTab", "id": 2}),
            ("t3", "activate", {"cmd": "activateTab", "id": 3}),
            ("t6", "reload", {"cmd": "stopTab", "id": 6, "reload": True}),
            ("t6", "stop", {"cmd": "stopTab", "id": 6}),
            ("t6", "close", {"cmd": "closeTab", "id": 6}),
            ("p77", "stop", {"cmd": "taskEndProcess", "pid": 77}),
        ]
        for key, cls, command in clicks:
            with self.subTest(row=key, button=cls):
                self.row_button(key, cls).click()
                self.assertEqual(self.commands(), [command])

    def test_a_process_of_several_tabs_gives_each_further_tab_a_line(self):
        tabs = [tab(11, "Một", "a.example"), tab(12, "Hai", "b.example", unresponsive=True), tab(13, "  ")]
        rows = [
            process_row(90, "tab", "Một", group="tabs", tabs=[11, 12, 13], status="unresponsive",
                        detail="3 thẻ dùng chung một tiến trình"),
            process_row(100, "orvel", "Orvel", can_end=False),
            process_row(101, "aux", "Trang phụ"),
            process_row(102, "embed", "Khung nhúng: x.example", group="tabs", tabs=[11], detail="trong thẻ “Một”"),
        ]
        self.receive(tasks(rows, tabs))
        # The row's own status names its tabs together: each line's chips
        # come from its own tab.
        self.assertEqual(self.lines("p90"), [
            {"title": "Một", "detail": "3 thẻ dùng chung một tiến trình", "chips": [],
             "buttons": [ACTIVATE, RELOAD, STOP_SHARED, CLOSE]},
            {"title": "Hai", "detail": None, "chips": ["Không phản hồi"],
             "buttons": [ACTIVATE, STOP_RELOAD, STOP_SHARED, CLOSE]},
            {"title": "Thẻ mới", "detail": None, "chips": [], "buttons": [ACTIVATE, RELOAD, CLOSE]},
        ])
        self.assertEqual(self.keys(".task.hung"), ["p90"])
        self.assertEqual(self.lines("p100")[0]["buttons"], [])
        self.assertEqual(self.lines("p101")[0]["buttons"], [END])
        self.assertEqual(self.lines("p102")[0]["buttons"], [END])
        # (row, line, button, command)
        clicks = [
            ("p90", 0, "stop", {"cmd": "taskEndProcess", "pid": 90}),
            ("p90", 1, "stop", {"cmd": "stopTab", "id": 12}),
            ("p90", 1, "reload", {"cmd": "stopTab", "id": 12, "reload": True}),
            ("p90", 2, "close", {"cmd": "closeTab", "id": 13}),
            ("p101", 0, "end", {"cmd": "taskEndProcess", "pid": 101}),
            ("p102", 0, "end", {"cmd": "taskEndProcess", "pid": 102}),
        ]
        for key, line, cls, command in clicks:
            with self.subTest(row=key, line=line, button=cls):
                self.row_button(key, cls, line).click()
                self.assertEqual(self.commands(), [command])

    def test_a_hung_tab_gets_a_card_its_chip_and_a_stop_button_without_a_pid(self):
        tabs = [tab(20, "Trang treo", "hung.example", unresponsive=True),
                tab(21, "", "slow.example", unresponsive=True), tab(22, " ", unresponsive=True),
                tab(23, "Ổn", "fine.example")]
        self.receive(tab_tasks(*tabs))
        text = "Trang này đang quá bận hoặc đã treo. Các thẻ khác và Orvel vẫn hoạt động bình thường."
        self.assertEqual(self.alerts(), [["“Trang treo” không phản hồi", text, ALERT_BUTTONS],
                                         ["“slow.example” không phản hồi", text, ALERT_BUTTONS],
                                         ["“Thẻ” không phản hồi", text, ALERT_BUTTONS]])
        [line] = self.lines("t20")
        self.assertEqual(line["chips"], ["Không phản hồi"])
        self.assertEqual(line["buttons"], [ACTIVATE, STOP_RELOAD, STOP, CLOSE])
        self.assertEqual(self.js("return document.querySelector('.task[data-key=t20] .pid').textContent"), "—")

        # (button of the first card, command, toast)
        for label, command, toast in [
            ("Dừng và tải lại", {"cmd": "stopTab", "id": 20, "reload": True}, "Đang dừng và tải lại trang…"),
            ("Dừng trang", {"cmd": "stopTab", "id": 20}, "Đang dừng trang…"),
            ("Đóng thẻ", {"cmd": "closeTab", "id": 20}, "Đã đóng thẻ"),
        ]:
            with self.subTest(button=label):
                self.clear_toasts()
                self.alert_button(0, label).click()
                self.assertEqual(self.commands(), [command])
                self.assertEqual(self.toasts(), [toast])
        # The row's stop button is the same action as the card's.
        self.row_button("t20", "stop").click()
        self.assertEqual(self.commands(), [])
        self.advance(1200)
        self.row_button("t20", "stop").click()
        self.assertEqual(self.commands(), [{"cmd": "stopTab", "id": 20}])

        # Answering again: no card, no chip, no stop button.
        self.receive(tab_tasks({**tabs[0], "unresponsive": False}, *tabs[1:]))
        self.assertEqual([a[0] for a in self.alerts()], ["“slow.example” không phản hồi", "“Thẻ” không phản hồi"])
        self.assertEqual(self.lines("t20")[0]["chips"], [])
        self.assertEqual(self.lines("t20")[0]["buttons"], [ACTIVATE, RELOAD, CLOSE])

    def test_rows_are_patched_in_place_and_new_ones_slide_in(self):
        one = tab(1, "Một", "a.example")
        aux = process_row(5, memory=10 * MB, cpu=1.0)
        self.receive(tasks([tab_row(one), aux], [one]))
        self.assertEqual(self.keys(".task.new"), [])
        remember = ("window.__kept = {};"
                    "document.querySelectorAll('.task').forEach((r) => {"
                    "  window.__kept[r.dataset.key] = [r, r.querySelector('.title')]; })")
        same = """
return Object.entries(window.__kept).map(([key, [row, title]]) => {
  const now = document.querySelector('.task[data-key="' + key + '"]');
  return [key, now === row && row.isConnected, !!now && now.querySelector('.title') === title];
});"""

        # (change, before the message, message, for each row there before:
        # [key, same row, same markup], rows marked new, memory of p5)
        settled = lambda: wait_until(lambda: not self.keys(".task.new"), what="the new row to settle")
        motion = lambda on: self.receive({"type": "ui", "motion": on})
        cases = [
            ("figures only", None, tasks([tab_row(one), {**aux, "memory": 20 * MB, "cpu": 3.0}], [one]),
             [["t1", True, True], ["p5", True, True]], [], "20 MB"),
            ("a title", None, tasks([tab_row({**one, "title": "Một mới"}), aux], [{**one, "title": "Một mới"}]),
             [["t1", True, False], ["p5", True, True]], [], "10 MB"),
            ("a new row without motion", None, tasks([tab_row(one), aux, process_row(6)], [one]),
             [["t1", True, False], ["p5", True, True]], [], "10 MB"),
            ("a new row with motion", lambda: motion(True),
             tasks([tab_row(one), aux, process_row(6), process_row(7)], [one]),
             [["t1", True, True], ["p5", True, True], ["p6", True, True]], ["p7"], "10 MB"),
            # Slid in once, a row moved to another place or section does not
            # slide again.
            ("another order and section", settled,
             tasks([{**aux, "group": "tabs"}, tab_row(one), process_row(7), process_row(6)], [one]),
             [["t1", True, True], ["p5", True, True], ["p6", True, True], ["p7", True, True]], [], "10 MB"),
            ("a row gone", lambda: motion(False), tasks([{**aux, "group": "tabs"}, process_row(6)], []),
             [["p5", True, True], ["t1", False, False], ["p7", False, False], ["p6", True, True]], [], "10 MB"),
        ]
        for change, before, message, kept, marked, memory in cases:
            with self.subTest(change=change):
                self.js(remember)
                if before:
                    before()
                self.receive(message)
                self.assertEqual(self.js(same), kept)
                self.assertEqual(self.keys(".task.new"), marked)
                rows = message["rows"]
                self.assertEqual(self.keys(), [r["key"] for r in rows if r["group"] == "tabs"]
                                 + [r["key"] for r in rows if r["group"] == "browser"])
                self.assertEqual(self.js("return document.querySelector('.task[data-key=p5] .fig').textContent"),
                                 memory)
        self.assertEqual(self.sent(), [])

    def test_outside_text_shows_as_text(self):
        tabs = [tab(30 + i, text, text, favicon=text, unresponsive=True) for i, text in enumerate(HOSTILE)]
        tabs.append(tab(40, "", HOSTILE[0], favicon='/favicon/40?v=1"><img src=x onerror=window.__pwned=1>'))
        rows = [tab_row(t) for t in tabs]
        rows.append({**process_row(41, '"><b>x</b>', HOSTILE[0], group="tabs", tabs=[30, 31], detail=HOSTILE[1]),
                     "key": HOSTILE[2]})
        # Read as the message is drawn: the favicon has not had time to fail.
        pictures = self.js("window.__orvelReceive(arguments[0]);"
                           "return Array.from(document.querySelectorAll('main img'))"
                           ".map((i) => [i.className, i.getAttribute('src')])", tasks(rows, tabs))
        # Only a favicon's own address makes a picture, and only as its source.
        self.assertEqual(pictures, [["favicon", tabs[-1]["favicon"]]])
        self.assertEqual([self.lines(f"t{t['id']}")[0]["title"] for t in tabs], HOSTILE + [HOSTILE[0]])
        self.assertEqual([self.lines(f"t{t['id']}")[0]["detail"] for t in tabs], HOSTILE + [HOSTILE[0]])
        self.assertEqual([a[0] for a in self.alerts()], [f"“{t}” không phản hồi" for t in HOSTILE])
        shared = self.js("const r = Array.from(document.querySelectorAll('.task')).find("
                         "(e) => e.dataset.key === arguments[0]);"
                         "return [r.className, Array.from(r.querySelectorAll('.title, .detail'))"
                         ".map((e) => e.textContent)]", HOSTILE[2])
        self.assertEqual(shared, ["task kind-bxb", [HOSTILE[0], HOSTILE[1]]])
        # Markup put in as such would have had time to load and run.
        time.sleep(0.3)
        self.assertEqual(self.js("return document.querySelectorAll('main b, [onerror]').length"), 0)
        self.assertIsNone(self.js("return window.__pwned"))


if __name__ == "__main__":
    unittest.main()
