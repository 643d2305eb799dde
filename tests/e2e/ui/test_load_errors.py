"""A failed load of the real browser: a host that never resolves (under
`.invalid`), a port on 127.0.0.1 where nothing listens, and a certificate
the engine does not trust each show the browser's own page in Vietnamese,
with the address as text and a "Thử lại" button that loads the address
again once its server is up; the chrome's address field keeps the failed
address, its security button shows no padlock and the tab's title is the
page's; no most-visited tile of the new-tab page comes from a failed
load. The about page says why the update check failed in Vietnamese (the
built-in feed is under `.invalid`).

A server that accepts and never answers is left out: WebKitGTK 4.1 has no
call to set a time-out for a page's load, so such a load waits for as
long as the engine's own network stack does.

The pages of a tab and the chrome are driven in different runs (the
driver reaches one web context per run)."""

import contextlib
import http.server
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading
import unittest

from selenium.common.exceptions import WebDriverException

from orvel_ui import Browser, PageServer, chrome_and_popup, free_port, page, type_address, wait_until

NO_SITE = "http://nosuch-orvel.invalid/trang?q=<b>x</b>"
NO_SITE_TITLE = "Không tìm thấy trang web"
NO_SITE_SENTENCE = ("Không có máy chủ nào mang tên này. Hãy kiểm tra lại chính tả của địa chỉ, "
                    "hoặc trang đã không còn.")
REFUSED_TITLE = "Trang từ chối kết nối"
REFUSED_SENTENCE = "Máy chủ của trang không nhận kết nối. Trang có thể đang tạm ngừng hoạt động."
CERT_TITLE = "Kết nối không an toàn"

ERROR_PAGE = """
const q = (s) => document.querySelector(s);
if (!q('.load-error')) return null;
return {title: document.title, heading: q('#title').textContent, address: q('#address').textContent,
        sentence: q('#sentence').textContent, detail: q('#detail').textContent,
        buttons: Array.from(document.querySelectorAll('button')).map((b) => b.textContent),
        markup: document.querySelectorAll('main b, main img').length,
        background: getComputedStyle(document.body).backgroundColor};
"""


def error_page(title, address, sentence, detail):
    return {"title": title, "heading": title, "address": address, "sentence": sentence, "detail": "Lỗi: " + detail,
            "buttons": ["Thử lại"], "markup": 0, "background": "rgb(243, 245, 247)"}


class TlsServer:
    """A TLS server on 127.0.0.1 with a self-signed certificate, which the
    engine does not trust. Each connection shakes hands on a thread of its
    own: a connection the engine opens ahead and leaves idle holds up no
    other."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="orvel-tls-")
        key, cert = f"{self.folder}/k.pem", f"{self.folder}/c.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "2", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True)
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)
        self.listener = socket.create_server(("127.0.0.1", 0))
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def _accept(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._shake, args=(conn,), daemon=True).start()

    def _shake(self, conn):
        conn.settimeout(20)
        with contextlib.suppress(OSError), conn:
            with self.context.wrap_socket(conn, server_side=True) as tls:
                tls.recv(1)

    def __exit__(self, *exc):
        self.listener.close()
        shutil.rmtree(self.folder, True)

    @property
    def url(self):
        return f"https://127.0.0.1:{self.listener.getsockname()[1]}/"


@contextlib.contextmanager
def server_on(port, body):
    """A page server on a port chosen before it listens."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield server
    finally:
        server.shutdown()
        server.server_close()


def refused_port():
    port = free_port()
    with socket.socket() as s:  # nothing listens there
        assert s.connect_ex(("127.0.0.1", port)) != 0
    return port


class LoadErrors(unittest.TestCase):
    def read_page(self, driver, heading):
        try:
            return wait_until(lambda: (p := driver.execute_script(ERROR_PAGE)) and p["heading"] == heading and p,
                              timeout=30, what=heading)
        except AssertionError:
            self.fail(f"{heading!r} never showed: {driver.current_url} shows {driver.execute_script(ERROR_PAGE)}")

    def test_pages_of_failed_loads_retry_and_leave_no_tile(self):
        port = refused_port()
        refused = f"http://127.0.0.1:{port}/lai"
        with PageServer({"/ok": page("Trang được")}) as good, TlsServer() as tls, \
                Browser("--automation=profile:default") as browser:
            driver = browser.driver
            with self.subTest("no such site"):
                driver.get(NO_SITE)
                shown = self.read_page(driver, NO_SITE_TITLE)
                self.assertEqual(shown["address"], driver.current_url)
                self.assertIn("nosuch-orvel.invalid/trang", shown["address"])
                self.assertEqual(shown, error_page(NO_SITE_TITLE, shown["address"], NO_SITE_SENTENCE,
                                                   "không tìm thấy máy chủ của trang"))

            with self.subTest("an untrusted certificate"):
                driver.get(tls.url)
                # Seen once under a loaded machine: the driver's navigation
                # came back with the tab still on the previous address and
                # page. Asked again then; the page must be the failure's.
                with contextlib.suppress(AssertionError):
                    wait_until(lambda: driver.current_url == tls.url, timeout=10)
                if driver.current_url != tls.url:
                    driver.get(tls.url)
                shown = self.read_page(driver, CERT_TITLE)
                self.assertEqual(shown["address"], tls.url)
                self.assertEqual(shown["sentence"], "Chứng chỉ bảo mật không hợp lệ. Kẻ gian có thể đang chặn kết nối.")

            with self.subTest("a visited page, then a refused port"):
                # Another host than the refused port's: tiles go by host.
                driver.get(good.url("/ok").replace("127.0.0.1", "localhost"))
                wait_until(lambda: driver.title == "Trang được", timeout=30, what="the good page")
                driver.get(refused)
                shown = self.read_page(driver, REFUSED_TITLE)
                self.assertEqual(shown, error_page(REFUSED_TITLE, refused, REFUSED_SENTENCE,
                                                   "máy chủ từ chối kết nối"))
                # The previous page is gone, not kept under the new address.
                self.assertNotIn("Trang được", driver.execute_script("return document.body.innerText"))

            with self.subTest("Thử lại loads the address once its server is up"):
                with server_on(port, page("Đã lên")):
                    driver.find_element("css selector", "#retry").click()
                    wait_until(lambda: driver.title == "Đã lên", timeout=30, what="the page after a retry")
                    self.assertEqual(driver.current_url, refused)

            with self.subTest("no tile for a failed load"):
                type_address(driver, "orvel://localhost/newtab")
                hosts = "return Array.from(document.querySelectorAll('#shortcuts a')).map((a) => a.title)"
                tiles = wait_until(lambda: (t := driver.execute_script(hosts)) and
                                   any("Đã lên" in x for x in t) and t, timeout=30, what="the tiles")
                self.assertFalse([t for t in tiles if "invalid" in t or "Không" in t or tls.url in t], tiles)

            with self.subTest("the about page says why the update check failed"):
                type_address(driver, "orvel://localhost/about")

                def update_card():
                    # Asked while the page is still being replaced, the
                    # driver may get no result.
                    with contextlib.suppress(WebDriverException):
                        return driver.execute_script(
                            "const c = document.querySelector('.update-card'); return c && "
                            "[c.querySelector('.update-title').textContent, c.querySelector('.update-sub').textContent]")

                card = wait_until(lambda: (c := update_card()) and c[0].startswith("Chưa kiểm tra") and c, timeout=60,
                                  what="the failed update check")
                self.assertEqual(card, ["Chưa kiểm tra được bản cập nhật",
                                        "không tải được thông tin bản mới: không tìm thấy máy chủ của trang"])

    def test_the_chrome_keeps_the_failed_address_without_a_padlock(self):
        with Browser("--automation") as browser:
            driver = browser.driver
            chrome, _ = chrome_and_popup(driver)
            driver.switch_to.window(chrome)
            address = "https://nosuch-orvel.invalid/"
            driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))",
                                  {"cmd": "navigate", "input": address})
            state = """
            const i = document.getElementById('omniInput');
            const titles = Array.from(document.querySelectorAll('#tabsH .tab.active .t-title, #tabsV .tab.active .t-title'))
              .map((e) => e.textContent);
            return {field: i.value, site: document.getElementById('siteBtn').className, titles};
            """
            wait_until(lambda: NO_SITE_TITLE in driver.execute_script(state)["titles"], timeout=30,
                       what="the failed tab's title")
            # The load's end follows its title.
            try:
                wait_until(lambda: "unknown" in driver.execute_script(state)["site"], timeout=5)
            except AssertionError:
                pass
            got = driver.execute_script(state)
            self.assertIn("nosuch-orvel.invalid", got["field"])
            self.assertNotIn("secure", got["site"].split())
            self.assertIn("unknown", got["site"].split())


if __name__ == "__main__":
    unittest.main()
