#!/usr/bin/env python3
"""Start-up time, memory and idle processor time of the browser opening 1
and 10 web pages, next to GNOME Web (1 and 10 pages) and surf (1 page)
opening the same pages.

Each run starts a browser with a fresh home and data folder, on a session
bus of its own that starts no services, on a virtual display of its own (one
per browser), with the given number of addresses of a local server on its
command line. Every address serves the same page, whose script asks for
/beacon/<address> once the page has loaded. The times are from launch to the
first and to the last beacon, on one monotonic clock; the memory is the peak
proportional set size (PSS) of the browser process and all its descendants,
sampled until 3 s after the last beacon, with the processes of that peak
listed by kind (the browser's own process, web, network and others). Per
browser and tab count: one warm-up run, then the runs counted, the browsers
taking turns.

Orvel runs twice per round: on a fresh profile, and on a warm one with the
four default lists (EasyList, EasyPrivacy, uBlock filters and uBlock
privacy, copied from FILTER_LISTS_DIR with their times kept and marked as
just fetched, so nothing is downloaded). A first start on the warm profile
compiles the lists; its peak is measured against the starts after it, which
find the compiled rules cached.

Idle processor time: Orvel, GNOME Web and surf each open one page at the
same time, and once all have loaded and settled, the processor time of each
process tree over the same 60 s is read, as a percentage of one core. Each
browser runs in a control group of its own where the machine allows one
(as root), whose exact counter includes the threads that ended; elsewhere
the clock ticks of its live processes are read, which round each process
to 10 ms (see cpu_time.py). The meter used is printed.

At the end every ratio (Orvel ÷ peer, below 1: Orvel is ahead) is printed
beside its target.

Sleeping tabs (--sleeping-tabs, instead of all the above): Orvel alone
starts on a data folder whose saved session holds 1, 100 or 300 tabs of
the local server, the first active and the others restored asleep, never
loaded. The session file is written as the browser writes its own
(session.json, plain JSON: the browser opens a file without the sealed
form's magic as it is, and the bench's bus has no keyring, so the browser
has no key to seal the saves of the run with). Once the active tab's page
has sent its beacon and 30 s have passed (--settle-seconds; the start's
own timed work is over by then: the update check 10 s after the start,
the first history write after 20 s, and the engine's collection of the
garbage the start left), the processor time of the chrome
page's web process (the browser's first web process: the chrome page is
the first page the browser loads; its threads read every 20 ms) and of the
whole tree (its control group, as above) over the same 60 s is read, as a
percentage of one core. The tab counts take turns run by
run; the medians at 100 and 300 tabs are printed as ratios to the 1-tab
figure, against the target: no more than with 1 tab.

GNOME Web runs as `epiphany --private-instance URL…`, surf as `surf URL`;
the script installs the Debian packages epiphany-browser and surf when they
are missing (as root), and leaves out a peer it cannot install, saying why.
The engine's sandbox is off for every browser: Orvel does not use it, and it
needs namespaces that containers often lack.

    taskset -c 0,1 bench/start-tabs/bench.py BINARY [--runs 3] [--idle-seconds 60]
        [--sleeping-tabs [--settle-seconds 30]]
"""

import argparse
import http.server
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xdisplay"))

from xdisplay import Display  # noqa: E402
from cpu_time import Group, ProcessClock  # noqa: E402

TAB_COUNTS = (1, 10)
# The sessions of the sleeping-tabs runs: the baseline of one tab first.
SLEEPING_COUNTS = (1, 100, 300)
SAMPLE_SECONDS = 0.1
SETTLE_SECONDS = 3
MAX_FAILURES = 2
PEER_PACKAGES = {"epiphany": "epiphany-browser", "surf": "surf"}
# The four default lists: the catalogue's id, then the file of
# FILTER_LISTS_DIR it is copied from.
LISTS = (("easylist", "thirdparties/easylist/easylist.txt"),
         ("easyprivacy", "thirdparties/easylist/easyprivacy.txt"),
         ("ublock", "ublock/filters.min.txt"),
         ("ublock-privacy", "ublock/privacy.min.txt"))
DEFAULT_LISTS_DIR = "/usr/share/chromium/extensions/ublock-origin/assets"
# What the browser logs once the engine has compiled the lists' rules; the
# built-in rules' line ("… chặn tích hợp (N ms)") comes first and is not it.
COMPILED_LOG = "WebKit đã biên dịch bộ luật chặn ("
# A session bus that starts no services: no keyring asking for a password on
# the display, no accessibility bus, nothing else competing for processor
# time during a run.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def png(width, height, rgb):
    """A plain PNG of one colour."""
    row = b"\x00" + bytes(rgb) * width
    raw = zlib.compress(row * height)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def workload():
    """The page's files: about 40 KB of Vietnamese HTML, a style sheet, a
    60 KB script and three images. The page is served at /page/<n>; its
    beacon names the address it was loaded from."""
    para = ("<p>Trình duyệt mở trang này để đo thời gian khởi động và bộ nhớ. "
            "Mỗi đoạn văn có dấu tiếng Việt: ắ ầ ễ ộ ữ ỳ đ Đ.</p>\n")
    body = para * (40_000 // len(para.encode()))
    html = ("<!doctype html><html lang=vi><meta charset=utf-8><title>Đo khởi động</title>"
            "<link rel=stylesheet href=/style.css><script src=/app.js defer></script>"
            "<h1>Trang đo</h1><img src=/a.png><img src=/b.png><img src=/c.png>" + body +
            "<script>addEventListener('load',()=>{fetch('/beacon'+location.pathname)})</script></html>")
    line = "function f{0}(x){{return x*{0}+Math.sqrt(x)}}\n"
    script = "".join(line.format(i) for i in range(60_000 // len(line.format(9999)) + 1))
    css = "body{font:16px/1.5 sans-serif;margin:2em}p{color:#222}h1{color:#13579b}\n" * 40
    return {
        "/page": ("text/html; charset=utf-8", html.encode()),
        "/style.css": ("text/css", css.encode()),
        "/app.js": ("text/javascript", script.encode()),
        "/a.png": ("image/png", png(320, 200, (200, 30, 30))),
        "/b.png": ("image/png", png(320, 200, (30, 200, 30))),
        "/c.png": ("image/png", png(320, 200, (30, 30, 200))),
    }


class Server:
    """The local page server. Records when each address first sent its
    beacon; `all_in` is set once every address expected has."""

    def __init__(self):
        files = workload()
        self.lock = threading.Lock()
        self.all_in = threading.Event()
        self.expected, self.beacons = set(), {}
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path.startswith("/beacon/"):
                    server.arrived(self.path[len("/beacon"):])
                    kind, body = "text/plain", b"ok"
                elif self.path.startswith("/page/"):
                    kind, body = files["/page"]
                else:
                    kind, body = files.get(self.path, ("text/plain", b""))
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.origin = "http://127.0.0.1:%d" % self.httpd.server_address[1]

    def reset(self, count, tag="p"):
        """Expects `count` pages under `tag` (forgetting what was expected
        before); returns their addresses."""
        with self.lock:
            self.expected, self.beacons = set(), {}
            self.all_in.clear()
        return self.add(count, tag)

    def add(self, count, tag):
        """Expects `count` more pages, under `tag`; returns their addresses."""
        paths = ["/page/%s%d" % (tag, n) for n in range(1, count + 1)]
        with self.lock:
            self.expected.update(paths)
            self.all_in.clear()
        return [self.origin + path for path in paths]

    def arrived(self, path):
        now = time.monotonic()
        with self.lock:
            if path in self.expected and path not in self.beacons:
                self.beacons[path] = now
                if len(self.beacons) == len(self.expected):
                    self.all_in.set()

    def times(self, tag="p"):
        with self.lock:
            return sorted(t for path, t in self.beacons.items() if path.startswith("/page/" + tag))


def parents():
    """Process id → parent id, for every process."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                found[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
    return found


def tree(root_pid, parent_of=None):
    """The process and all its descendants."""
    children = {}
    for pid, parent in (parent_of or parents()).items():
        children.setdefault(parent, []).append(pid)
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def executable(pid):
    try:
        return os.path.realpath("/proc/%d/exe" % pid)
    except OSError:
        return ""


def pss_of(pid):
    """The PSS of one process in kB; 0 when it is gone."""
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_ticks(pids):
    """User and system clock ticks the processes have used."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            continue
    return total


def started_at(pid):
    """When the process started, in clock ticks since boot; None when it is
    gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


def kind_of(pid, program):
    """What a process of a browser's tree is, for the breakdown."""
    exe = executable(pid)
    if exe == program:
        return "browser"
    name = os.path.basename(exe)
    return {"WebKitWebProcess": "web", "WebKitNetworkProcess": "network"}.get(name, name or "?")


class Browser:
    def __init__(self, name, argv, profile=None):
        self.name = name
        self.argv = argv  # the program, then options; the addresses follow
        self.program = os.path.realpath(shutil.which(argv[0]) or argv[0])
        self.profile = profile  # a data folder copied for each run, or None: a fresh one
        self.display = None

    def find(self, session_pid):
        """The browser process under the session's D-Bus launcher, once it
        has started the browser's program."""
        for pid in tree(session_pid):
            if executable(pid) == self.program:
                return pid
        return None


def stop(session):
    os.killpg(session.pid, signal.SIGTERM)
    try:
        session.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(session.pid, signal.SIGKILL)
        session.wait()


def wait_gone(pids, seconds=10):
    """Waits until the processes of the last run are gone, so none of them
    takes the next run's processor time; kills the stragglers."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        alive = [pid for pid in pids if os.path.exists("/proc/%d" % pid)]
        if not alive:
            return
        time.sleep(0.1)
    for pid in alive:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


class Sampler:
    """The peak PSS of a process tree, and its processes at the peak.
    Reading smaps_rollup costs the web engine's processes tens of
    milliseconds of processor time each, so while the pages load the
    samples are spaced to keep the sampler to about a fifth of one
    processor; once they have loaded, every 100 ms."""

    LOADING_SPACING = 5

    def __init__(self, program):
        self.program = program
        self.peak_kb, self.seen, self.at_peak = 0, set(), []

    def sample(self, root_pid):
        """Samples the tree; returns the seconds to wait before the next
        sample while the pages load."""
        began = time.monotonic()
        pids = tree(root_pid)
        self.seen.update(pids)
        each = [(pid, pss_of(pid)) for pid in pids]
        total = sum(kb for _, kb in each)
        if total > self.peak_kb:
            self.peak_kb = total
            self.at_peak = [(kind_of(pid, self.program), kb) for pid, kb in each if kb]
        return max(SAMPLE_SECONDS, self.LOADING_SPACING * (time.monotonic() - began))

    def breakdown(self):
        """Per kind of process at the peak: the count and each one's MB."""
        kinds = {}
        for kind, kb in self.at_peak:
            kinds.setdefault(kind, []).append(kb / 1024)
        return {kind: sorted(mbs, reverse=True) for kind, mbs in kinds.items()}


def describe(breakdown):
    order = sorted(breakdown, key=lambda k: (k != "browser", k != "web", k != "network", k))
    return ", ".join("%s %d × [%s] MB" % (kind, len(breakdown[kind]), " ".join("%.0f" % mb for mb in breakdown[kind]))
                     for kind in order)


class Session:
    """One browser started on the local pages, with a home and data folder
    of its own removed at the end."""

    def __init__(self, browser, urls, metered=False):
        """`metered`: the browser runs in a control group of its own
        (`group.path` stays None where none can be made)."""
        self.browser = browser
        self.work = tempfile.mkdtemp(prefix="orvel-bench-")
        self.group = Group(os.path.basename(self.work)) if metered else None
        data = os.path.join(self.work, "data")
        if browser.profile:
            shutil.copytree(browser.profile, data, copy_function=shutil.copy2, ignore=shutil.ignore_patterns("*.sock"))
        env = dict(os.environ, HOME=os.path.join(self.work, "home"), XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   XDG_DATA_HOME=os.path.join(self.work, "share"), XDG_CACHE_HOME=os.path.join(self.work, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.work, "run"), ORVEL_DATA_DIR=data,
                   ORVEL_FILTER_LISTS_FROM="https://127.0.0.1:9",
                   DISPLAY=browser.display.name, NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
                   WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1")
        for key in ("HOME", "XDG_RUNTIME_DIR"):
            os.makedirs(env[key], mode=0o700)
        bus_config = os.path.join(self.work, "bus.conf")
        with open(bus_config, "w") as f:
            f.write(BUS_CONFIG)
        self.data = data
        self.sampler, self.pid = Sampler(browser.program), None
        self.start = time.monotonic()
        self.process = subprocess.Popen(
            ["dbus-run-session", "--config-file=" + bus_config, "--"] + self.wrap(browser.argv + urls), env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

    def wrap(self, argv):
        return self.group.wrap(argv) if self.group else argv

    def exact(self):
        return bool(self.group and self.group.path)

    def sample(self):
        self.pid = self.pid or self.browser.find(self.process.pid)
        return self.sampler.sample(self.pid) if self.pid else SAMPLE_SECONDS

    def exited(self):
        return self.process.poll() is not None

    def pids(self):
        return tree(self.pid) if self.pid else []

    def close(self, keep=None):
        """Ends the browser; `keep`: where its data folder goes instead of
        being removed. Its processes are waited for, sampled or not: one
        still ending writes its caches into the folder being removed."""
        self.sampler.seen.update(self.pids())
        stop(self.process)
        wait_gone(self.sampler.seen)
        if self.group:
            self.group.remove()
        if keep:
            shutil.move(self.data, keep)
        shutil.rmtree(self.work, ignore_errors=True)


def logged(session, text):
    try:
        with open(os.path.join(session.data, "Logs", "orvel.log"), encoding="utf-8", errors="replace") as f:
            return text in f.read()
    except OSError:
        return False


def one_run(browser, server, count, keep=None, until_logged=None):
    """Seconds to the first and to the last beacon, the peak PSS in MB and
    the processes at the peak. `until_logged`: sampling goes on until the
    browser's log has this text too."""
    urls = server.reset(count)
    limit = 60 + 5 * count
    session = Session(browser, urls)
    try:
        deadline = session.start + limit
        while time.monotonic() < deadline:
            if server.all_in.wait(session.sample()) or session.exited():
                break
        times = server.times()
        if len(times) < count or not session.pid:
            ended = "the browser exited" if session.exited() else "%d s passed" % limit
            raise RuntimeError("%d of %d pages sent their beacon before %s" % (len(times), count, ended))
        settle = time.monotonic() + SETTLE_SECONDS
        while time.monotonic() < settle:
            session.sample()
            time.sleep(SAMPLE_SECONDS)
        if until_logged:
            deadline = time.monotonic() + 300
            while not logged(session, until_logged):
                if time.monotonic() > deadline or session.exited():
                    raise RuntimeError("the browser never logged %r" % until_logged)
                time.sleep(session.sample())
            settle = time.monotonic() + SETTLE_SECONDS
            while time.monotonic() < settle:
                session.sample()
                time.sleep(SAMPLE_SECONDS)
    finally:
        session.close(keep)
    return (times[0] - session.start, times[-1] - session.start, session.sampler.peak_kb / 1024,
            session.sampler.breakdown())


class TreeClock:
    """The processor seconds of a session's whole tree: its control group's
    exact counter, or the ticks of the processes alive at each reading."""

    def __init__(self, session):
        self.session = session

    def read(self):
        if self.session.exact():
            return self.session.group.seconds()
        return cpu_ticks(self.session.pids()) / os.sysconf("SC_CLK_TCK")


def meter_name(sessions):
    return "control groups" if all(s.exact() for s in sessions) else "clock ticks of the live processes"


def idle_run(browsers, server, seconds):
    """Every browser opens one page at the same time; once all have loaded
    and settled, the processor time of each tree over the same `seconds`,
    in percent of one core; and the meter it was read with."""
    sessions = []
    server.reset(0)
    try:
        for n, browser in enumerate(browsers):
            sessions.append(Session(browser, server.add(1, "i%d-" % n), metered=True))
        deadline = time.monotonic() + 90
        while not server.all_in.wait(0.5):
            for session in sessions:
                session.pid = session.pid or session.browser.find(session.process.pid)
            if time.monotonic() > deadline or any(s.exited() for s in sessions):
                raise RuntimeError("not every browser loaded its page")
        for session in sessions:
            session.pid = session.pid or session.browser.find(session.process.pid)
        time.sleep(10)  # the start-up work that follows a load
        clocks = [TreeClock(s) for s in sessions]
        before = [clock.read() for clock in clocks]
        began = time.monotonic()
        time.sleep(seconds)
        after = [clock.read() for clock in clocks]
        spent = time.monotonic() - began
        return ({s.browser.name: 100.0 * (a - b) / spent for s, a, b in zip(sessions, after, before)},
                meter_name(sessions))
    finally:
        for session in sessions:
            session.close()


def sleeping_profile(work, server, count, version):
    """A data folder whose saved session holds `count` tabs of the local
    server, the first active; the folder and the tag of the addresses."""
    folder = os.path.join(work, "sleeping-%d" % count)
    os.makedirs(folder, mode=0o700)
    tag = "s%d-" % count
    urls = [server.origin + "/page/%s%d" % (tag, n) for n in range(1, count + 1)]
    tabs = [{"profile": "default", "url": url, "title": "Trang %d" % n, "pinned": False, "group": None}
            for n, url in enumerate(urls, 1)]
    with open(os.path.join(folder, "session.json"), "w") as f:
        json.dump({"tabs": tabs, "groups": [], "active": 0, "collapsedProfiles": []}, f, indent=2)
    with open(os.path.join(folder, "settings.json"), "w") as f:
        json.dump({"lastRunVersion": version}, f)
    return folder, tag


def chrome_page_process(session):
    """The chrome page's web process: the browser's first web process."""
    web = [pid for pid in session.pids() if kind_of(pid, session.browser.program) == "web"]
    started = [(started_at(pid), pid) for pid in web]
    started = [item for item in started if item[0] is not None]
    return min(started)[1] if started else None


def sleeping_run(binary, display, server, profile, tag, seconds, settle):
    """The browser restores the session of `profile` (its addresses under
    `tag`); once its active tab has loaded and `settle` seconds passed, the
    processor time of the chrome page's process and of the whole tree over
    the same `seconds`, in percent of one core."""
    browser = Browser("Orvel", [binary], profile=profile)
    browser.display = display
    server.reset(1, tag)  # the active tab's page, the only one loaded
    session = Session(browser, [], metered=True)
    try:
        deadline = time.monotonic() + 120
        while not server.all_in.wait(0.5):
            session.pid = session.pid or browser.find(session.process.pid)
            if time.monotonic() > deadline or session.exited():
                raise RuntimeError("the active tab never loaded its page")
        session.pid = session.pid or browser.find(session.process.pid)
        time.sleep(settle)  # the start-up work that follows a load
        chrome = chrome_page_process(session)
        if not chrome:
            raise RuntimeError("no web process of the chrome page")
        chrome_clock, tree = ProcessClock(chrome), TreeClock(session)
        chrome_clock.start()
        before = tree.read()
        began = time.monotonic()
        time.sleep(seconds)
        after = tree.read()
        chrome_seconds = chrome_clock.stop()
        spent = time.monotonic() - began
        return 100.0 * chrome_seconds / spent, 100.0 * (after - before) / spent, meter_name([session])
    finally:
        session.close()


def sleeping_tabs(binary, server, runs, seconds, settle, version):
    """The sleeping-tabs runs: their figures, medians and ratios."""
    work = tempfile.mkdtemp(prefix="orvel-bench-sleeping-")
    display = Display()
    try:
        profiles = {count: sleeping_profile(work, server, count, version) for count in SLEEPING_COUNTS}
        figures = {count: [] for count in SLEEPING_COUNTS}
        failures = {count: 0 for count in SLEEPING_COUNTS}
        for round_ in range(1, runs + 1):
            for count in SLEEPING_COUNTS:
                if failures[count] >= MAX_FAILURES:
                    continue
                try:
                    result = sleeping_run(binary, display, server, *profiles[count], seconds, settle)
                except RuntimeError as error:
                    failures[count] += 1
                    print("sleeping tabs, %d tab(s), run %d: failed: %s" % (count, round_, error), flush=True)
                    continue
                figures[count].append(result[:2])
                print("sleeping tabs, %d tab(s), run %d, %d s from %d s after the load: chrome page %.3f %%, "
                      "whole tree %.3f %% (%s)" % ((count, round_, seconds, settle) + result), flush=True)
        medians = {count: tuple(statistics.median(r[i] for r in runs_) for i in range(2))
                   for count, runs_ in figures.items() if runs_}
        print("\nidle CPU with sleeping tabs, medians")
        for count, (chrome, whole) in medians.items():
            print("  %3d tab(s): chrome page %.3f %%, whole tree %.3f %%" % (count, chrome, whole))
        ratios = Ratios("ratios (N sleeping tabs ÷ 1 tab; target: at most)")
        baseline = medians.get(1, (None, None))
        for count in SLEEPING_COUNTS[1:]:
            ours = medians.get(count, (None, None))
            ratios.add("idle CPU, %d tabs, %d s, chrome page ÷ 1 tab" % (count, seconds), ours[0], baseline[0], 1.0)
            ratios.add("idle CPU, %d tabs, %d s, whole tree ÷ 1 tab" % (count, seconds), ours[1], baseline[1], 1.0)
        ratios.print()
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


def install_peers():
    """The peers' programs that are installed, installing the missing ones
    when it can; a peer that cannot be had is left out, saying why."""
    missing = [program for program in PEER_PACKAGES if not shutil.which(program)]
    if missing and os.geteuid() == 0 and shutil.which("apt-get"):
        packages = [PEER_PACKAGES[program] for program in missing]
        print("installing %s" % " ".join(packages), flush=True)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        install = ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + packages
        if subprocess.run(install, env=env, stdout=subprocess.DEVNULL).returncode != 0:
            subprocess.run(["apt-get", "update", "-qq"], env=env)
            subprocess.run(install, env=env, stdout=subprocess.DEVNULL)
    found = {}
    for program, package in PEER_PACKAGES.items():
        if shutil.which(program):
            found[program] = program
        else:
            print("%s is not installed (Debian package %s; install it as root): left out" % (program, package),
                  flush=True)
    return found


def project_version(root):
    with open(os.path.join(root, "CMakeLists.txt")) as f:
        for line in f:
            if line.startswith("project(") and " VERSION " in line:
                return line.split(" VERSION ")[1].split()[0]
    return ""


def warm_profile(work, lists_dir, version):
    """A data folder as a user's everyday one: the four lists, as fetched
    just now (the files keep their own times), this version already run.
    None, after saying why, when the lists are missing."""
    folder = os.path.join(work, "warm")
    os.makedirs(os.path.join(folder, "Filters"), mode=0o700)
    for list_id, source in LISTS:
        path = os.path.join(lists_dir, source)
        if not os.path.exists(path):
            print("no list %s (FILTER_LISTS_DIR=%s): the warm profile is left out" % (path, lists_dir), flush=True)
            return None
        shutil.copy2(path, os.path.join(folder, "Filters", list_id + ".txt"))
    settings = {"filterLists": [list_id for list_id, _ in LISTS], "lastFilterUpdate": int(time.time() * 1000),
                "lastRunVersion": version}
    with open(os.path.join(folder, "settings.json"), "w") as f:
        json.dump(settings, f)
    return folder


def forget_run(folder):
    """Takes out of a kept data folder what would make the next start a
    different one: the session, and the record of a run that did not end
    cleanly (the bench stops the browser with a signal)."""
    for name in ("session.json", "session.crashed.json", "run-state.json", "orvel-browser.sock"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass


def measure(browsers, server, count, runs):
    """Per browser: its counted runs, and the errors of the runs that failed.
    The browsers take turns run by run, so a slower stretch of a shared
    machine falls on all; a browser that fails twice is left out of the
    remaining runs."""
    results = {b.name: [] for b in browsers}
    errors = {b.name: [] for b in browsers}
    for round_ in range(runs + 1):
        for browser in browsers:
            if len(errors[browser.name]) >= MAX_FAILURES:
                continue
            label = "warm-up" if round_ == 0 else "run %d" % round_
            try:
                result = one_run(browser, server, count)
            except RuntimeError as error:
                errors[browser.name].append(str(error))
                print("%s, %d tab(s), %s: failed: %s" % (browser.name, count, label, error), flush=True)
                continue
            if round_ > 0:  # the warm-up fills disk caches and font caches
                results[browser.name].append(result)
            print("%s, %d tab(s), %s: first beacon %.3f s, last %.3f s, peak %.0f MB (%s)"
                  % ((browser.name, count, label) + result[:3] + (describe(result[3]),)), flush=True)
    return results, errors


def medians(runs):
    return tuple(statistics.median(r[i] for r in runs) for i in range(3))


def report(count, results, errors):
    """The medians of each browser side by side."""
    print("\n%d tab(s), medians" % count)
    figures = {}
    for name, runs in results.items():
        failed = len(errors[name])
        note = "%d runs" % len(runs) + (", %d failed (%s)" % (failed, errors[name][-1]) if failed else "")
        if runs:
            figures[name] = medians(runs)
            first, last, peak = figures[name]
            print("  %-18s first beacon %6.3f s, last %6.3f s, peak %5.0f MB  (%s)" % (name, first, last, peak, note))
        else:
            print("  %-18s %s" % (name, note))
    return figures


class Ratios:
    """The table's ratios, each against its target."""

    def __init__(self, title="ratios (Orvel ÷ peer; target: at most)"):
        self.title = title
        self.rows = []

    def add(self, label, ours, theirs, target):
        if ours is None or theirs is None or theirs <= 0:
            self.rows.append((label, None, target))
        else:
            self.rows.append((label, ours / theirs, target))

    def print(self):
        print("\n" + self.title)
        for label, ratio, target in self.rows:
            if ratio is None:
                print("  %-58s      —  (≤ %.2f) not measured" % (label, target))
            else:
                print("  %-58s %6.2f  (≤ %.2f) %s" % (label, ratio, target, "met" if ratio <= target else "missed"))


def figure(figures, count, name, index):
    return figures.get(count, {}).get(name, (None,) * 3)[index]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--settle-seconds", type=int, default=30,
                        help="sleeping tabs: the wait between the active tab's load and the idle minute")
    parser.add_argument("--sleeping-tabs", action="store_true",
                        help="only the idle processor time with 100 and 300 sleeping tabs, next to 1 tab")
    args = parser.parse_args()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    if args.sleeping_tabs:
        server = Server()
        try:
            sleeping_tabs(os.path.abspath(args.binary), server, args.runs, args.idle_seconds, args.settle_seconds,
                          project_version(root))
        finally:
            server.httpd.shutdown()
        return 0
    work = tempfile.mkdtemp(prefix="orvel-bench-profiles-")
    binary = os.path.abspath(args.binary)
    fresh = Browser("Orvel", [binary])
    peers = install_peers()
    gnome = Browser("GNOME Web", ["epiphany", "--private-instance"]) if "epiphany" in peers else None
    surf = Browser("surf", ["surf"]) if "surf" in peers else None
    server = Server()
    displays = []
    ratios = Ratios()
    try:
        def show(browser):
            if browser and not browser.display:
                browser.display = Display()
                displays.append(browser.display)
            return browser

        for browser in (fresh, gnome, surf):
            show(browser)
        lists_dir = os.environ.get("FILTER_LISTS_DIR", DEFAULT_LISTS_DIR)
        template = warm_profile(work, lists_dir, project_version(root))
        warm, compile_peak = None, None
        if template:
            # The first start compiles the lists; the folder it leaves, with
            # the compiled rules, is the warm profile of the runs after it.
            first = Browser("Orvel, first compile", [binary], profile=template)
            first.display = fresh.display
            compiled = os.path.join(work, "compiled")
            result = one_run(first, server, 1, keep=compiled, until_logged=COMPILED_LOG)
            compile_peak = result[2]
            print("Orvel, warm profile, first start (compiling the lists): last beacon %.3f s, peak %.0f MB (%s)"
                  % (result[1], result[2], describe(result[3])), flush=True)
            forget_run(compiled)
            warm = Browser("Orvel, lists on", [binary], profile=compiled)
            warm.display = fresh.display
        figures = {}
        for count in TAB_COUNTS:
            browsers = [b for b in (fresh, warm, gnome) if b] + ([surf] if surf and count == 1 else [])
            results, errors = measure(browsers, server, count, args.runs)
            figures[count] = report(count, results, errors)
        idle = {}
        for round_ in range(1, args.runs + 1):
            try:
                spent, meter = idle_run([b for b in (fresh, gnome, surf) if b], server, args.idle_seconds)
            except RuntimeError as error:
                print("idle, run %d: failed: %s" % (round_, error), flush=True)
                continue
            print("idle, 1 tab, run %d, %d s: %s (%s)" % (round_, args.idle_seconds,
                                                         ", ".join("%s %.3f %%" % item for item in spent.items()),
                                                         meter), flush=True)
            for name, percent in spent.items():
                idle.setdefault(name, []).append(percent)
        idle = {name: statistics.median(values) for name, values in idle.items()}

        peak = lambda count, browser: figure(figures, count, browser.name, 2) if browser else None  # noqa: E731
        ratios.add("1 tab, fresh profile, peak PSS ÷ GNOME Web", peak(1, fresh), peak(1, gnome), 1.3)
        ratios.add("10 tabs, fresh profile, peak PSS ÷ GNOME Web", peak(10, fresh), peak(10, gnome), 1.0)
        ratios.add("1 tab, warm profile with the lists, peak PSS ÷ GNOME Web", peak(1, warm), peak(1, gnome), 1.3)
        ratios.add("10 tabs, warm profile with the lists, peak PSS ÷ GNOME Web", peak(10, warm), peak(10, gnome), 1.0)
        per_tab = lambda browser: (peak(10, browser) - peak(1, browser)) / 9 if peak(10, browser) and peak(1, browser) else None  # noqa: E501,E731
        ratios.add("each tab past the first, lists on ÷ GNOME Web's", per_tab(warm), per_tab(gnome), 1.1)
        ratios.add("peak of the first compile ÷ the same start compiled", compile_peak, peak(1, warm), 1.5)
        ratios.add("1 tab, fresh profile, launch → page loaded ÷ surf", figure(figures, 1, fresh.name, 1),
                   figure(figures, 1, surf.name, 1) if surf else None, 1.0)
        ratios.add("idle CPU, 1 tab, %d s, same minute ÷ GNOME Web" % args.idle_seconds, idle.get(fresh.name),
                   idle.get(gnome.name) if gnome else None, 1.5)
        ratios.add("idle CPU, 1 tab, %d s, same minute ÷ surf" % args.idle_seconds, idle.get(fresh.name),
                   idle.get(surf.name) if surf else None, 1.5)
        if idle:
            print("\nidle CPU, medians: " + ", ".join("%s %.3f %%" % item for item in idle.items()))
        ratios.print()
    finally:
        for display in displays:
            display.close()
        server.httpd.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
