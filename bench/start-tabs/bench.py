#!/usr/bin/env python3
"""Start-up time and memory of the browser opening 1 and 10 web pages, next
to GNOME Web opening the same pages.

Each run starts a browser with a fresh home and data folder, on a session
bus of its own that starts no services, on a virtual display of its own (one
per browser), with the given number of addresses of a local server on its
command line. Every address serves the same page, whose script asks for
/beacon/<address> once the page has loaded. The times are from launch to the
first and to the last beacon, on one monotonic clock; the memory is the peak
proportional set size (PSS) of the browser process and all its descendants,
sampled until 3 s after the last beacon. Per browser and tab count: one
warm-up run, then the runs counted, the two browsers taking turns. Prints
each run, then the medians against the targets and beside GNOME Web's, with
the ratio GNOME Web ÷ Orvel (above 1: Orvel is ahead).

GNOME Web runs as `epiphany --private-instance URL…`; the script installs
the Debian package epiphany-browser when it is missing (as root), and
measures Orvel alone, saying why, when it cannot. The engine's sandbox is off
for both browsers: Orvel does not use it, and it needs namespaces that
containers often lack.

    taskset -c 0,1 bench/start-tabs/bench.py BINARY [--runs 5]
"""

import argparse
import http.server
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

TAB_COUNTS = (1, 10)
# Per tab count: seconds to the last beacon, MB of peak PSS.
TARGETS = {1: (1.0, 300), 10: (5.0, 750)}
SAMPLE_SECONDS = 0.1
SETTLE_SECONDS = 3
MAX_FAILURES = 2
PEER_PACKAGE = "epiphany-browser"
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

    def reset(self, count):
        """Expects `count` pages; returns their addresses."""
        paths = ["/page/%d" % n for n in range(1, count + 1)]
        with self.lock:
            self.expected = set(paths)
            self.beacons = {}
            self.all_in.clear()
        return [self.origin + path for path in paths]

    def arrived(self, path):
        now = time.monotonic()
        with self.lock:
            if path in self.expected and path not in self.beacons:
                self.beacons[path] = now
                if len(self.beacons) == len(self.expected):
                    self.all_in.set()

    def times(self):
        with self.lock:
            return sorted(self.beacons.values())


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


def pss_kb(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            continue
    return total


class Browser:
    def __init__(self, name, argv):
        self.name = name
        self.argv = argv  # the program, then options; the addresses follow
        self.program = os.path.realpath(shutil.which(argv[0]) or argv[0])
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
    """The peak PSS of a process tree. Reading smaps_rollup costs the web
    engine's processes tens of milliseconds of processor time each, so
    while the pages load the samples are spaced to keep the sampler to
    about a fifth of one processor; once they have loaded, every 100 ms."""

    LOADING_SPACING = 5

    def __init__(self):
        self.peak_kb, self.seen = 0, set()

    def sample(self, root_pid):
        """Samples the tree; returns the seconds to wait before the next
        sample while the pages load."""
        began = time.monotonic()
        pids = tree(root_pid)
        self.seen.update(pids)
        self.peak_kb = max(self.peak_kb, pss_kb(pids))
        return max(SAMPLE_SECONDS, self.LOADING_SPACING * (time.monotonic() - began))


def one_run(browser, server, count):
    """Seconds to the first and to the last beacon, and the peak PSS in MB."""
    urls = server.reset(count)
    work = tempfile.mkdtemp(prefix="orvel-bench-")
    env = dict(os.environ, HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "share"), XDG_CACHE_HOME=os.path.join(work, "cache"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"), ORVEL_DATA_DIR=os.path.join(work, "data"),
               DISPLAY=browser.display.name, NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
               WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1")
    for key in ("HOME", "XDG_RUNTIME_DIR"):
        os.makedirs(env[key], mode=0o700)
    bus_config = os.path.join(work, "bus.conf")
    with open(bus_config, "w") as f:
        f.write(BUS_CONFIG)
    limit = 30 + 5 * count
    sampler, pid = Sampler(), None
    start = time.monotonic()
    session = subprocess.Popen(["dbus-run-session", "--config-file=" + bus_config, "--"] + browser.argv + urls,
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        deadline = start + limit
        while time.monotonic() < deadline:
            pid = pid or browser.find(session.pid)
            pause = sampler.sample(pid) if pid else SAMPLE_SECONDS
            if server.all_in.wait(pause) or session.poll() is not None:
                break
        times = server.times()
        if len(times) < count or not pid:
            ended = "the browser exited" if session.poll() is not None else "%d s passed" % limit
            raise RuntimeError("%d of %d pages sent their beacon before %s" % (len(times), count, ended))
        settle = time.monotonic() + SETTLE_SECONDS
        while time.monotonic() < settle:
            sampler.sample(pid)
            time.sleep(SAMPLE_SECONDS)
    finally:
        stop(session)
        wait_gone(sampler.seen)
        shutil.rmtree(work, ignore_errors=True)
    return times[0] - start, times[-1] - start, sampler.peak_kb / 1024


def install_peer():
    """The GNOME Web browser, installed when missing; None, after saying
    why, when it cannot be."""
    if shutil.which("epiphany"):
        return "epiphany"
    if os.geteuid() != 0 or not shutil.which("apt-get"):
        print("GNOME Web is not installed (Debian package %s; install it as root): measuring Orvel alone"
              % PEER_PACKAGE, flush=True)
        return None
    print("installing %s" % PEER_PACKAGE, flush=True)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    install = ["apt-get", "install", "-y", "-qq", "--no-install-recommends", PEER_PACKAGE]
    if subprocess.run(install, env=env, stdout=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update", "-qq"], env=env)
        subprocess.run(install, env=env, stdout=subprocess.DEVNULL)
    if shutil.which("epiphany"):
        return "epiphany"
    print("GNOME Web could not be installed (%s): measuring Orvel alone" % PEER_PACKAGE, flush=True)
    return None


def measure(browsers, server, count, runs):
    """Per browser: its counted runs, and the errors of the runs that failed.
    The browsers take turns run by run, so a slower stretch of a shared
    machine falls on both; a browser that fails twice is left out of the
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
            print("%s, %d tab(s), %s: first beacon %.3f s, last %.3f s, peak %.0f MB"
                  % ((browser.name, count, label) + result), flush=True)
    return results, errors


def medians(runs):
    return tuple(statistics.median(r[i] for r in runs) for i in range(3))


def verdict(ok):
    return "met" if ok else "missed"


def report(count, results, errors, ours, peer):
    """The medians side by side with the ratio, then the targets."""
    seconds_target, mb_target = TARGETS[count]
    print("\n%d tab(s), medians" % count)
    figures = {}
    for name in (ours, peer):
        if name not in results:
            continue
        counted, failed = len(results[name]), len(errors[name])
        note = "%d runs" % counted + (", %d failed (%s)" % (failed, errors[name][-1]) if failed else "")
        print("  %s: %s" % (name, note))
        if counted:
            figures[name] = medians(results[name])
    if ours not in figures:
        return
    own, other = figures[ours], figures.get(peer)
    print("  %-18s %10s" % ("", ours) + (" %10s %8s" % (peer, "ratio") if other else ""))
    for i, (label, form) in enumerate((("first beacon (s)", "%10.3f"), ("last beacon (s)", "%10.3f"),
                                       ("peak PSS (MB)", "%10.0f"))):
        line = "  %-18s " % label + form % own[i]
        if other:
            line += " " + form % other[i] + " %8.2f" % (other[i] / own[i])
        print(line)
    print("  last beacon <= %.1f s: %s; peak <= %d MB: %s" % (seconds_target, verdict(own[1] <= seconds_target),
                                                               mb_target, verdict(own[2] <= mb_target)))
    if other:
        print("  ahead of %s: time %s, memory %s" % (peer, verdict(own[1] < other[1]), verdict(own[2] < other[2])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    ours = Browser("Orvel", [os.path.abspath(args.binary)])
    browsers = [ours]
    peer_program = install_peer()
    peer_name = "GNOME Web"
    if peer_program:
        browsers.append(Browser(peer_name, [peer_program, "--private-instance"]))
    server = Server()
    try:
        for browser in browsers:
            browser.display = Display()
        for count in TAB_COUNTS:
            results, errors = measure(browsers, server, count, args.runs)
            report(count, results, errors, ours.name, peer_name)
            print(flush=True)
    finally:
        for browser in browsers:
            if browser.display:
                browser.display.close()
        server.httpd.shutdown()


if __name__ == "__main__":
    sys.exit(main())
