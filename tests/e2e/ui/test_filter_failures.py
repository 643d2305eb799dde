"""A filter list whose download fails says so, and is tried again when the
lists' schedule says: at the next start while it has no file, at once on
"Cập nhật ngay" (the updateFilters command), and otherwise not before the
lists are four days old.

The lists come from an HTTPS server of the test's own on 127.0.0.1 (its
authority given with --test-ca-file), which answers each list as the step
wants. The chrome page's state carries the filter status that the
settings page shows: per list that is on, why its last download failed,
in Vietnamese, until one succeeds. The steps share one data folder and run
in order."""

import http.server
import json
import os
import shutil
import ssl
import tempfile
import threading
import unittest
from collections import Counter

from orvel_ui import Browser, wait_until
from update_feed import UpdateFeed

LISTS = ["easylist", "easyprivacy"]
LIST_TEXT = {
    "easylist": b"[Adblock Plus 2.0]\n! Title: EasyList\n||ads.example^\n",
    "easyprivacy": b"! Title: EasyPrivacy\n||tracker.example^\n",
}
UNAVAILABLE = "máy chủ trả lời lỗi HTTP 503"


class ListServer:
    """Serves /easylist/<id>.txt: the list, or 503 for the ids in `down`;
    `hits` counts the GETs of each id."""

    def __init__(self, certificates):
        self.certificates = certificates
        self.down = set(LISTS)
        self.hits = Counter()
        self._lock = threading.Lock()

    def __enter__(self):
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                name = os.path.basename(self.path.split("?")[0])
                id = name[: -len(".txt")] if name.endswith(".txt") else name
                with owner._lock:
                    owner.hits[id] += 1
                    down = id in owner.down
                body = LIST_TEXT.get(id)
                if body is None or down:
                    self.send_error(503 if body else 404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        folder = self.certificates.folder
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.socket = context.wrap_socket(self._server.socket, server_side=True)
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        return False

    @property
    def base(self):
        return f"https://127.0.0.1:{self._server.server_address[1]}"

    def requested(self):
        with self._lock:
            return dict(self.hits)


class FilterFailures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data_dir = tempfile.mkdtemp(prefix="orvel-filter-failures-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        with open(os.path.join(cls.data_dir, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"filterLists": LISTS}, f)
        # The feed's authority and server certificate, for a server of our own.
        cls.certificates = UpdateFeed()
        cls.addClassCleanup(shutil.rmtree, cls.certificates.folder, True)
        cls.server = ListServer(cls.certificates).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)

    def start(self):
        """A start on the shared folder, the chrome page's state kept as it comes."""
        browser = Browser(
            "--automation",
            f"--test-ca-file={self.certificates.ca}",
            env={"ORVEL_FILTER_LISTS_FROM": self.server.base},
            data_dir=self.data_dir,
        ).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        self.browser = browser
        browser.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };"
            "window.ipc.postMessage(JSON.stringify({cmd: 'ready'}));"
        )
        return browser

    def filters(self):
        return self.browser.driver.execute_script("return (window.__lastState || {}).filters || {}") or {}

    def settled(self, status, what):
        """The filter state once no run is going and the status is `status`."""
        return wait_until(
            lambda: (f := self.filters()).get("status") == status and not f.get("busy") and f, timeout=120, what=what
        )

    def set_lists(self, lists):
        self.browser.driver.execute_script(
            "window.ipc.postMessage(JSON.stringify({cmd: 'setSetting', key: 'filterLists', value: arguments[0]}))",
            lists)

    def settings(self):
        with open(os.path.join(self.data_dir, "settings.json"), encoding="utf-8") as f:
            return json.load(f)

    def cached(self):
        return sorted(n[: -len(".txt")] for n in os.listdir(os.path.join(self.data_dir, "Filters")) if n.endswith(".txt"))

    def test_1_an_unreachable_list_shows_why(self):
        self.start()
        state = self.settled("0 danh sách hoạt động · 2 lỗi tải", "the failed run")
        self.assertEqual(state["failed"], {"easylist": UNAVAILABLE, "easyprivacy": UNAVAILABLE})
        self.assertEqual(self.server.requested(), {"easylist": 1, "easyprivacy": 1})
        self.browser.__exit__(None, None, None)
        # Nothing stored: the next start tries again.
        self.assertEqual(self.settings().get("lastFilterUpdate", 0), 0)

    def test_2_the_next_start_retries_and_a_success_clears_the_failure(self):
        self.server.down = set()
        self.start()
        state = self.settled("2 danh sách đang hoạt động", "the lists stored")
        self.assertEqual(state["failed"], {})
        self.assertEqual(self.server.requested(), {"easylist": 2, "easyprivacy": 2})
        self.assertEqual(self.cached(), LISTS)

        # "Cập nhật ngay" while one server is down: that list keeps its file
        # and says why; the other is stored again.
        self.server.down = {"easylist"}
        self.browser.driver.execute_script("window.ipc.postMessage(JSON.stringify({cmd: 'updateFilters'}))")
        state = self.settled("2 danh sách hoạt động · 1 lỗi tải", "the forced run")
        self.assertEqual(state["failed"], {"easylist": UNAVAILABLE})
        self.assertEqual(self.server.requested(), {"easylist": 3, "easyprivacy": 3})

        # Switched off, the list tells its failure no more; switched on
        # again, it keeps the file it has (fresh: nothing is fetched) and
        # no failure of the time before.
        self.set_lists(["easyprivacy"])
        self.assertEqual(self.settled("1 danh sách đang hoạt động", "the list switched off")["failed"], {})
        self.set_lists(LISTS)
        self.assertEqual(self.settled("2 danh sách đang hoạt động", "the list switched on")["failed"], {})
        self.assertEqual(self.server.requested(), {"easylist": 3, "easyprivacy": 3})
        self.browser.__exit__(None, None, None)
        self.assertGreater(self.settings().get("lastFilterUpdate", 0), 0)

    def test_3_a_fresh_list_that_failed_a_refresh_waits_for_its_schedule(self):
        self.server.down = set()
        self.start()
        state = self.settled("2 danh sách đang hoạt động", "the run from the stored lists")
        self.assertEqual(state["failed"], {})
        # Both have a file and were stored less than four days ago.
        self.assertEqual(self.server.requested(), {"easylist": 3, "easyprivacy": 3})


if __name__ == "__main__":
    unittest.main()
