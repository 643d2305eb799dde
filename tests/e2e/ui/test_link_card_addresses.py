"""Link cards never reach the user's own machine: with preloading off, a
page of the test's server on 127.0.0.1 links to that same server under
every name of the loopback (its address, "localhost", "localhost." with
the root dot, the address as one number, the IPv6 loopback); the real X
pointer rests on each link for a second, and no card opens while the
server, which listens on 127.0.0.1 and ::1, is never asked for any of them.

The page reports its own pointer events, which the page helper hears too,
so the rests are known to have reached it. The browser says nothing when
it takes a hover; that the helper acts on these rests is shown at the end
by preloading turned on, when resting on a link of the same site makes the
browser ask the server for it."""

import contextlib
import errno
import http.server
import json
import os
import shutil
import socket
import tempfile
import threading
import time
import unittest

from orvel_ui import Browser, browser_window, focus, wait_until, windows, xdotool

POPUP_CLASS = "orvel-popup"
# How long the pointer rests on a link: the helper reports a link after 650 ms.
REST = 1.0

# The loopback under each of its names, by the path asked of the server.
# The page's URL parser writes the one-number address as 127.0.0.1 itself.
LOOPBACK_LINKS = [
    ("a", "http://127.0.0.1:{port}/a"),
    ("b", "http://localhost:{port}/b"),
    ("c", "http://localhost.:{port}/c"),
    ("d", "http://2130706433:{port}/d"),
    ("e", "http://[::1]:{port}/e"),
]
# A link of the page's own site, which only preloading would fetch.
SAME_SITE = ("f", "/f")

PAGE_SCRIPT = """
const report = (data) => fetch('/report', {method: 'POST', body: JSON.stringify(data)});
const s = devicePixelRatio;
for (const a of document.querySelectorAll('a')) {
  a.addEventListener('pointerenter', () => report({event: 'enter', id: a.id, t: performance.now()}));
  a.addEventListener('pointerleave', () => report({event: 'leave', id: a.id, t: performance.now()}));
}
const links = {};
for (const a of document.querySelectorAll('a')) {
  const r = a.getBoundingClientRect();
  links[a.id] = {x: (r.left + r.width / 2) * s, y: (r.top + r.height / 2) * s, href: a.href};
}
report({event: 'ready', links, blank: {x: 4 * s, y: (innerHeight - 4) * s}});
"""


def link_page(port):
    rows = [(name, url.format(port=port)) for name, url in LOOPBACK_LINKS] + [SAME_SITE]
    links = "".join(
        f'<a id="{name}" href="{href}" style="display:block;height:60px;margin:0 0 40px 40px;width:400px;'
        f'background:#dde">{name}</a>'
        for name, href in rows
    )
    return (
        "<!doctype html><meta charset=utf-8><title>Liên kết nội bộ</title>"
        f"<body style='margin:0;padding-top:20px'>{links}<script>{PAGE_SCRIPT}</script></body>"
    ).encode()


class _Handler(http.server.BaseHTTPRequestHandler):
    def _record(self):
        self.server.owner.record(self.command, self.path)

    def do_GET(self):
        self._record()
        path = self.path.split("?")[0]
        if path != "/":
            self.send_error(404)
            return
        body = link_page(self.server.owner.port)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_HEAD(self):
        self._record()
        self.send_error(404)

    def do_POST(self):
        self._record()
        data = self.rfile.read(int(self.headers.get("Content-Length") or 0)).decode("utf-8", "replace")
        if self.path == "/report":
            with contextlib.suppress(ValueError):
                self.server.owner.take_report(json.loads(data))
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


class _V6Server(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


class LoopbackServer:
    """The page and its reports on 127.0.0.1, and the same port on ::1
    when the machine has it; every request to either is recorded."""

    def __init__(self):
        self.requests = []
        self.reports = []
        self._lock = threading.Lock()
        self._servers = []

    def __enter__(self):
        # A port free on both loopbacks; only IPv4 when there is no ::1.
        for _ in range(20):
            v4 = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
            try:
                v6 = _V6Server(("::1", v4.server_address[1]), _Handler)
            except OSError as error:
                if error.errno == errno.EADDRINUSE:
                    v4.server_close()
                    continue
                self._start(v4)
                return self
            self._start(v4)
            self._start(v6)
            return self
        raise RuntimeError("no port free on both loopbacks")

    def _start(self, server):
        server.owner = self
        self._servers.append(server)
        threading.Thread(target=server.serve_forever, daemon=True).start()

    def __exit__(self, *exc):
        for server in self._servers:
            server.shutdown()
            server.server_close()
        return False

    @property
    def port(self):
        return self._servers[0].server_address[1]

    @property
    def ipv6(self):
        return len(self._servers) > 1

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.port}{path}"

    def record(self, method, path):
        with self._lock:
            self.requests.append((method, path.split("?")[0]))

    def take_report(self, data):
        with self._lock:
            self.reports.append(data)

    def asked(self, *paths):
        """The requests so far for any of `paths`."""
        with self._lock:
            return [r for r in self.requests if r[1] in paths]

    def events(self, event, name=None):
        with self._lock:
            return [r for r in self.reports if r.get("event") == event and (name is None or r.get("id") == name)]


class LinkCardAddresses(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_dir = tempfile.mkdtemp(prefix="orvel-linkcards-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        with open(os.path.join(data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"preload": "off", "linkPreviews": True}, f)
        cls.server = LoopbackServer().__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        cls.browser = Browser("--automation", data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver
        cls.window = browser_window()
        xdotool("windowsize", "--sync", cls.window, 1280, 900)
        focus(cls.window)

    def send(self, command):
        self.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def content_origin(self):
        """Where the page's area starts in the browser window, in pixels."""
        return self.driver.execute_script(
            "const r = document.getElementById('content').getBoundingClientRect(), s = devicePixelRatio;"
            "return [r.left * s, r.top * s];"
        )

    def popup_shown(self):
        return bool(windows(classname=POPUP_CLASS))

    def move_to(self, point):
        x, y = self.content_origin()
        xdotool("mousemove", "--window", self.window, "--sync", round(x + point["x"]), round(y + point["y"]))

    def rest_on(self, name, point):
        """Rests the pointer on link `name` for REST seconds by the page's
        own clock, watching all the while for a popup."""
        entered = len(self.server.events("enter", name))
        self.move_to(point)
        wait_until(
            lambda: len(self.server.events("enter", name)) > entered, timeout=10, what=f"the pointer on link {name}"
        )
        deadline = time.monotonic() + REST
        while time.monotonic() < deadline:
            self.assertFalse(self.popup_shown(), f"a card opened over link {name}")
            time.sleep(0.05)
        self.assertFalse(self.popup_shown(), f"a card opened over link {name}")

    def test_resting_on_loopback_links_fetches_nothing_and_opens_no_card(self):
        self.send({"cmd": "navigate", "input": self.server.url("/")})
        ready = wait_until(lambda: self.server.events("ready"), timeout=30, what="the page's report")[0]
        points, blank = ready["links"], ready["blank"]
        port = self.server.port
        # What the page's parser made of each address.
        self.assertEqual(points["d"]["href"], f"http://127.0.0.1:{port}/d")
        self.assertEqual(points["e"]["href"], f"http://[::1]:{port}/e")
        self.move_to(blank)
        focus(self.window)

        loopback = [f"/{name}" for name, _ in LOOPBACK_LINKS]
        for name, _ in LOOPBACK_LINKS:
            self.rest_on(name, points[name])
        self.move_to(blank)
        wait_until(
            lambda: len(self.server.events("leave")) >= len(LOOPBACK_LINKS), timeout=10, what="the pointer off the last link"
        )

        # Each rest was one stay on its link: entered once, left only after
        # the helper's report was due.
        for name, _ in LOOPBACK_LINKS:
            enter, leave = self.server.events("enter", name), self.server.events("leave", name)
            self.assertEqual((len(enter), len(leave)), (1, 1), name)
            self.assertGreaterEqual(leave[0]["t"] - enter[0]["t"], REST * 1000 - 50, name)

        # Time for a fetch that should not come, then none came.
        time.sleep(1)
        self.assertEqual(self.server.asked(*loopback), [])
        self.assertFalse(self.popup_shown())

        # The helper hears these rests: with preloading on, resting on a
        # link of the page's own site has the browser fetch it.
        self.send({"cmd": "setSetting", "key": "preload", "value": "standard"})
        name, path = SAME_SITE

        def fetched():
            if not self.server.asked(path):
                # The new setting reaches the page on its own time: rest again.
                self.move_to(blank)
                self.rest_on(name, points[name])
            return self.server.asked(path)

        wait_until(fetched, timeout=30, what="the same-site link fetched ahead")
        self.move_to(blank)
        self.assertEqual(self.server.asked(*loopback), [])


if __name__ == "__main__":
    unittest.main()
