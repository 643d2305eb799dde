#!/usr/bin/env python3
"""Start-up time and memory of the browser opening one web page.

Each run starts the browser with a fresh data folder and home, its own
D-Bus session and a virtual display, on a page of a local server whose
script asks for /beacon once the page has loaded. The time is from launch
to that request, on one monotonic clock; the memory is the peak
proportional set size (PSS) of the browser's whole process tree, sampled
every 100 ms until 3 s after the beacon. One warm-up run, then the runs
counted; prints each run, the median time and the peak memory against the
targets (median <= 1.0 s, peak <= 300 MB).

    bench/start-one-tab/bench.py BINARY [--runs 5]
"""

import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import zlib
import struct

TARGET_SECONDS = 1.0
TARGET_MB = 300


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
    60 KB script and three images."""
    para = ("<p>Trình duyệt mở trang này để đo thời gian khởi động và bộ nhớ. "
            "Mỗi đoạn văn có dấu tiếng Việt: ắ ầ ễ ộ ữ ỳ đ Đ.</p>\n")
    body = para * (40_000 // len(para.encode()))
    html = ("<!doctype html><html lang=vi><meta charset=utf-8><title>Đo khởi động</title>"
            "<link rel=stylesheet href=/style.css><script src=/app.js defer></script>"
            "<h1>Trang đo</h1><img src=/a.png><img src=/b.png><img src=/c.png>" + body +
            "<script>addEventListener('load',()=>{fetch('/beacon')})</script></html>")
    line = "function f{0}(x){{return x*{0}+Math.sqrt(x)}}\n"
    script = "".join(line.format(i) for i in range(60_000 // len(line.format(9999)) + 1))
    css = "body{font:16px/1.5 sans-serif;margin:2em}p{color:#222}h1{color:#13579b}\n" * 40
    return {
        "/": ("text/html; charset=utf-8", html.encode()),
        "/style.css": ("text/css", css.encode()),
        "/app.js": ("text/javascript", script.encode()),
        "/a.png": ("image/png", png(320, 200, (200, 30, 30))),
        "/b.png": ("image/png", png(320, 200, (30, 200, 30))),
        "/c.png": ("image/png", png(320, 200, (30, 30, 200))),
    }


class Server:
    def __init__(self):
        files = workload()
        self.beacon = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path == "/beacon":
                    server.beacon_at = time.monotonic()
                    server.beacon.set()
                    kind, body = "text/plain", b"ok"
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
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def reset(self):
        self.beacon.clear()
        self.beacon_at = None


def tree(root_pid):
    """The process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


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


def one_run(binary, server, display):
    server.reset()
    work = tempfile.mkdtemp(prefix="orvel-bench-")
    env = dict(os.environ, HOME=os.path.join(work, "home"), ORVEL_DATA_DIR=os.path.join(work, "data"),
               DISPLAY=display, NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory")
    os.makedirs(env["HOME"])
    start = time.monotonic()
    browser = subprocess.Popen(["dbus-run-session", "--", binary, server.url], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    peak = 0
    try:
        deadline = start + 30
        while time.monotonic() < deadline:
            peak = max(peak, pss_kb(tree(browser.pid)))
            if server.beacon.wait(0.1):
                break
        if not server.beacon.is_set():
            raise RuntimeError("the page never sent its beacon")
        seconds = server.beacon_at - start
        settle = time.monotonic() + 3
        while time.monotonic() < settle:
            peak = max(peak, pss_kb(tree(browser.pid)))
            time.sleep(0.1)
    finally:
        os.killpg(browser.pid, signal.SIGTERM)
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait()
        shutil.rmtree(work, ignore_errors=True)
    return seconds, peak / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    server = Server()
    try:
        one_run(args.binary, server, display)  # warm-up: disk caches, fonts
        results = [one_run(args.binary, server, display) for _ in range(args.runs)]
    finally:
        xvfb.terminate()
        server.httpd.shutdown()
    for i, (seconds, mb) in enumerate(results, 1):
        print("run %d: %.3f s to the beacon, peak %.0f MB" % (i, seconds, mb))
    median = statistics.median(s for s, _ in results)
    peak = max(mb for _, mb in results)
    print("median %.3f s (target <= %.1f s): %s" % (median, TARGET_SECONDS,
                                                    "met" if median <= TARGET_SECONDS else "missed"))
    print("peak %.0f MB (target <= %d MB): %s" % (peak, TARGET_MB, "met" if peak <= TARGET_MB else "missed"))


if __name__ == "__main__":
    sys.exit(main())
