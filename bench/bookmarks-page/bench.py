#!/usr/bin/env python3
"""What the bookmarks page costs at 10,000, 100,000 and 200,000 bookmarks
(in 100 folders, a plain bookmarks.json written before the start), and the
history page at 400,000 visits.

Each size runs in a browser of its own, started fresh on a data folder of
its own under a virtual display of the bench's own, the driver working the
profile's active tab, sent to the page from the address bar as a user
does. Per size:

- first rows: from the start of the page's navigation (its own clock,
  performance.now()) until the driver, asking every few milliseconds,
  finds a row in the list, in ms;
- bytes sent: the UTF-8 size of the messages that answer the page's
  ready report (asked again once the page is up, with the page's receiver
  only counting), and of the answers to a folder opening and a search;
- memory: the proportional set size of the web process that shows the
  page (the browser's largest) with the page shown, after a settle, less
  the same with the page of an empty profile, in MB;
- search: from the input event of a text typed in the box (a text found
  once, and one found in every bookmark) until the matching rows are laid
  out, in ms (for the history page the 150 ms the page waits for typing to
  stop are counted, and the time from its query on is given beside);
- folder: from a click on a closed folder until its rows are laid out;
  for the history page "Xem thêm" until the next rows are.

Prints each run, then the median of each figure over the runs against the
goals: first rows within 1 s at 100,000, the page's process at most
150 MB above an empty page, search and folder switches within 100 ms.

    bench/bookmarks-page/bench.py BINARY [--runs 3] [--sizes 10000,100000,200000] [--visits 400000]
"""

import argparse
import json
import os
import random
import shutil
import sqlite3
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "ui"))
sys.path.insert(0, os.path.join(HERE, "..", "xdisplay"))

from bookmark_fixture import RARE_TITLE, write_bookmarks  # noqa: E402
from xdisplay import Display  # noqa: E402

FOLDERS = 100
GOALS = {"first": 1000, "memory": 150, "search": 100, "folder": 100}
# How long a size may take to show its first rows before it counts as
# never: the whole tree of 200,000 bookmarks took minutes once.
GIVE_UP_SECONDS = 90
SETTLE_SECONDS = 3

ROWS_SEEN = """
const found = document.querySelector(arguments[0]);
return location.href.startsWith(arguments[1]) && found ? performance.now() : null;"""

# Counts the UTF-8 size of what the browser sends, without drawing it, while
# the page reports ready again.
COUNT_READY = """
const done = arguments[arguments.length - 1];
const page = arguments[0];
const original = window.__orvelReceive;
const encoder = new TextEncoder();
let bytes = 0, last = performance.now();
window.__orvelReceive = (msg) => { bytes += encoder.encode(JSON.stringify(msg)).length; last = performance.now(); };
window.Orvel.ready(page);
const wait = () => {
  if (bytes && performance.now() - last > 500) {
    window.__orvelReceive = original;
    done(bytes);
  } else {
    setTimeout(wait, 50);
  }
};
setTimeout(wait, 50);"""

# Counts what the browser sends from now on, passing it on to the page;
# the last message is kept once the page has taken it.
COUNT_FROM_NOW = """
if (!window.__benchCounting) {
  window.__benchCounting = true;
  const original = window.__orvelReceive;
  const encoder = new TextEncoder();
  window.__orvelReceive = (msg) => {
    window.__benchBytes += encoder.encode(JSON.stringify(msg)).length;
    original(msg);
    window.__benchLast = msg;
  };
}
window.__benchBytes = 0;
window.__benchLast = null;"""

# Runs `act` (a function body), then waits until `ready` (an expression)
# holds after a change of the page and the rows are laid out; the time in
# ms, and the messages' bytes meanwhile.
# (The pages' policy allows no eval: both are written into the script.)
TIMED = """
const done = arguments[arguments.length - 1];
const ready = () => { READY };
const root = document.body;
let finished = false;
const start = performance.now();
const check = () => {
  if (finished || !ready()) return;
  finished = true;
  observer.disconnect();
  void root.offsetHeight;  // the rows laid out
  done([performance.now() - start, window.__benchBytes || 0]);
};
const observer = new MutationObserver(check);
observer.observe(root, {childList: true, subtree: true, characterData: true, attributes: true});
(() => { ACT })();
check();
setTimeout(() => { if (!finished) { finished = true; observer.disconnect(); done([null, 0]); } }, 60000);"""

SHOWN_TITLES = ("return Array.from(document.querySelectorAll('#tree .bm .title'))"
                ".filter((e) => e.getClientRects().length).map((e) => e.textContent)")


def descendants(pid):
    out = []
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = [int(p) for p in f.read().split()]
    except OSError:
        return out
    for child in children:
        out.append(child)
        out += descendants(child)
    return out


def page_process_pss_mb(browser):
    """The proportional set size of the browser's largest web process, the
    one that shows the page, in MB. (The chrome page's process and any
    process a page left behind stay small; summed, they would make the
    figure of a run depend on how many of them there happen to be.)"""
    largest = 0
    for pid in descendants(browser._service.pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"WebKitWebProcess" not in f.read():
                    continue
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        largest = max(largest, int(line.split()[1]))
        except OSError:
            continue
    return largest / 1024


def write_history(data_dir, visits, seed=7):
    """A history of `visits` addresses as an older version kept it (a plain
    database, which the browser takes in on first use): Vietnamese and
    English titles, mostly few visits, last visits over the past year; one
    address in 50,000 carries the word "hiếm"."""
    words = ["tin", "tức", "thời", "sự", "bóng", "đá", "giá", "vàng", "hôm", "nay", "Hà", "Nội", "điện", "thoại",
             "review", "news", "video", "learn", "python", "shop", "khuyến", "mãi", "Việt", "Nam", "kinh", "tế"]
    rnd = random.Random(seed)
    hosts = [f"{rnd.choice(words)}-{h}.{rnd.choice(['vn', 'com.vn', 'com', 'net'])}" for h in range(5000)]
    now = int(time.time() * 1000)
    path = os.path.join(data_dir, "Profiles", "default", "history.sqlite")
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    db = sqlite3.connect(path)
    db.executescript(
        "CREATE TABLE urls (url TEXT PRIMARY KEY, title TEXT NOT NULL DEFAULT '',"
        " visit_count INTEGER NOT NULL DEFAULT 0, last_visit INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX urls_last_visit ON urls(last_visit DESC);"
        "CREATE INDEX urls_url_nocase ON urls(url COLLATE NOCASE);")
    rows = []
    for i in range(visits):
        url = f"https://{rnd.choice(hosts)}/{rnd.choice(words)}/p{i}"
        title = " ".join(rnd.choice(words) for _ in range(rnd.randrange(1, 8)))
        if i % 50000 == 7:
            title += " hiếm"
        rows.append((url, title, 1 + rnd.randrange(3), now - rnd.randrange(365 * 86_400_000)))
    db.executemany("INSERT INTO urls VALUES (?, ?, ?, ?)", rows)
    db.commit()
    db.close()


class Session:
    """The browser on a data folder, its active tab at one of its pages."""

    def __init__(self, data_dir):
        from orvel_ui import Browser

        self.browser = Browser("--automation=profile:default", data_dir=data_dir).__enter__()
        self.driver = self.browser.driver

    def close(self):
        self.browser.__exit__(None, None, None)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def timed(self, act, ready):
        return self.driver.execute_async_script(TIMED.replace("READY", ready).replace("ACT", act))

    def open(self, page, rows):
        """Opens the page from the address bar; its first rows in ms (None
        when they never came)."""
        from orvel_ui import browser_window, key, type_text, wait_until

        wait_until(lambda: self.js("return document.readyState") == "complete", timeout=60, what="the first tab")
        self.driver.set_script_timeout(120)
        window = browser_window(timeout=30)
        key(window, "ctrl+l")
        time.sleep(0.3)
        type_text(window, f"orvel://{page}")
        key(window, "Return")
        deadline = time.monotonic() + GIVE_UP_SECONDS
        while time.monotonic() < deadline:
            try:
                seen = self.js(ROWS_SEEN, rows, f"orvel://localhost/{page}")
            except Exception:  # the document is being replaced
                seen = None
            if seen is not None:
                return seen
            time.sleep(0.005)
        return None


def bookmarks_run(size, scratch, baseline_pss):
    """One fresh browser with `size` bookmarks; its figures."""
    data_dir = os.path.join(scratch, f"bookmarks-{size}")
    os.makedirs(data_dir)
    write_bookmarks(data_dir, FOLDERS, size // FOLDERS)
    session = Session(data_dir)
    try:
        first = session.open("bookmarks", "#tree .folder-head, #tree .bm")
        figures = {"first": first}
        if first is None:
            figures["memory"] = page_process_pss_mb(session.browser) - baseline_pss
            return figures
        time.sleep(SETTLE_SECONDS)
        figures["memory"] = page_process_pss_mb(session.browser) - baseline_pss
        figures["bytes"] = session.driver.execute_async_script(COUNT_READY, "bookmarks")
        time.sleep(1)
        session.js(COUNT_FROM_NOW)
        # The middle folder holds the one bookmark of the rare title.
        folder = FOLDERS // 2
        figures["folder"], figures["folder bytes"] = session.timed(
            f"document.querySelectorAll('#tree > .card > .folder > .folder-head')[{folder}].click();",
            f"const body = document.querySelectorAll('#tree > .card > .folder')[{folder}]"
            ".querySelector('.folder-body');"
            "return body.getClientRects().length > 0 && !!body.querySelector('.bm');")
        session.js(COUNT_FROM_NOW)
        figures["search"], figures["search bytes"] = session.timed(
            "const box = document.getElementById('q'); box.value = 'kim cương';"
            "box.dispatchEvent(new Event('input', {bubbles: true}));",
            "const t = Array.from(document.querySelectorAll('#tree .bm .title'))"
            ".filter((e) => e.getClientRects().length);"
            f"return t.length === 1 && t[0].textContent === {json.dumps(RARE_TITLE)};")
        session.js(COUNT_FROM_NOW)
        figures["search all"], figures["search all bytes"] = session.timed(
            "const box = document.getElementById('q'); box.value = 'tin tức';"
            "box.dispatchEvent(new Event('input', {bubbles: true}));",
            "const t = document.querySelector('#tree .bm .title');"
            "return !!t && t.getClientRects().length > 0 && t.textContent !== "
            f"{json.dumps(RARE_TITLE)} && document.querySelectorAll('#tree .folder').length === 0;")
        return figures
    finally:
        session.close()
        shutil.rmtree(data_dir, ignore_errors=True)


def empty_bookmarks_pss(scratch):
    data_dir = os.path.join(scratch, "bookmarks-empty")
    os.makedirs(data_dir)
    session = Session(data_dir)
    try:
        from orvel_ui import wait_until

        session.open("bookmarks", "#tree")
        wait_until(lambda: "Chưa có dấu trang" in session.js("return document.getElementById('tree').textContent"),
                   timeout=30, what="the empty bookmarks page")
        time.sleep(SETTLE_SECONDS)
        return page_process_pss_mb(session.browser)
    finally:
        session.close()
        shutil.rmtree(data_dir, ignore_errors=True)


def history_run(visits, scratch):
    data_dir = os.path.join(scratch, "history")
    os.makedirs(data_dir)
    write_history(data_dir, visits)
    session = Session(data_dir)
    try:
        first = session.open("history", "#list .row")
        figures = {"first": first}
        if first is None:
            return figures
        time.sleep(SETTLE_SECONDS)
        figures["bytes"] = session.driver.execute_async_script(COUNT_READY, "history")
        time.sleep(1)
        session.js(COUNT_FROM_NOW)
        # When the page sends its query: the typing pause is the page's own.
        session.js("if (!window.__benchSent) { window.__benchSent = true; const post = window.ipc.postMessage;"
                   "window.ipc.postMessage = (m) => { window.__benchQueryAt = performance.now(); return post(m); }; }")
        for name, text in (("search", "hiếm"), ("search all", "tin")):
            session.js(COUNT_FROM_NOW)
            took, sent = session.timed(
                "window.__benchStart = performance.now(); const box = document.getElementById('q');"
                f"box.value = {json.dumps(text)}; box.dispatchEvent(new Event('input', {{bubbles: true}}));",
                "const m = window.__benchLast;"
                f"return !!m && m.type === 'history' && m.query === {json.dumps(text)};")
            figures[name] = took
            figures[name + " bytes"] = sent
            figures[name + " after query"] = None if took is None else \
                took - session.js("return window.__benchQueryAt - window.__benchStart")
        session.js(COUNT_FROM_NOW)
        before = session.js("return document.querySelectorAll('#list .row').length")
        figures["more"], figures["more bytes"] = session.timed(
            "document.getElementById('more').click();",
            f"return document.querySelectorAll('#list .row').length > {before};")
        return figures
    finally:
        session.close()
        shutil.rmtree(data_dir, ignore_errors=True)


def show(label, figures):
    def ms(v):
        return "never" if v is None else f"{v:7.1f} ms"

    parts = []
    for key, value in figures.items():
        if key.endswith("bytes") or key == "bytes":
            parts.append(f"{key} {value:,} B")
        elif key == "memory":
            parts.append(f"memory +{value:.1f} MB")
        else:
            parts.append(f"{key} {ms(value)}")
    print(f"{label}: " + "; ".join(parts), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="10000,100000,200000")
    parser.add_argument("--visits", type=int, default=400000, help="0: no history page")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",") if s]

    display = Display()
    os.environ["DISPLAY"] = display.name
    os.environ["ORVEL_BINARY"] = os.path.abspath(args.binary)
    os.environ["NO_AT_BRIDGE"] = "1"
    scratch = tempfile.mkdtemp(prefix="orvel-bench-bookmarks-")
    results = {}
    try:
        for run in range(args.runs):
            baseline = empty_bookmarks_pss(scratch)
            print(f"run {run + 1}: the page's process with the empty page {baseline:.1f} MB", flush=True)
            for size in sizes:
                figures = bookmarks_run(size, scratch, baseline)
                show(f"  {size:,} bookmarks", figures)
                results.setdefault(f"{size:,} bookmarks", []).append(figures)
            if args.visits:
                figures = history_run(args.visits, scratch)
                show(f"  history of {args.visits:,}", figures)
                results.setdefault(f"history of {args.visits:,}", []).append(figures)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        display.close()

    print("\nmedians:")
    ok = True
    for label, runs in results.items():
        merged = {}
        for key in runs[0]:
            values = [r.get(key) for r in runs]
            merged[key] = None if any(v is None for v in values) else statistics.median(values)
        show(f"  {label}", merged)
        checks = []
        if label.startswith("100,000") and "first" in merged:
            checks.append(("first rows", merged["first"], GOALS["first"]))
        if "memory" in merged:
            checks.append(("memory", merged["memory"], GOALS["memory"]))
        for key in ("search", "search all", "folder", "more"):
            if key in merged:
                value = merged.get(key + " after query", merged[key])
                checks.append((key, value, GOALS["search" if key.startswith("search") else "folder"]))
        for name, value, goal in checks:
            met = value is not None and value <= goal
            ok &= met
            print(f"      {name}: {'never' if value is None else f'{value:.1f}'} against {goal}: "
                  f"{'met' if met else 'MISSED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
