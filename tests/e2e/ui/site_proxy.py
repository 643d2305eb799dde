"""Named web sites for the browser without the internet: an HTTP proxy on
127.0.0.1 (the browser reaches it through http_proxy and https_proxy) that
answers plain http for any host it knows by absolute address, and https
through CONNECT for the hosts it holds a certificate for, with one
self-signed certificate made when it starts for exactly those hosts (the
session tells the engine to accept it: `certificates`). A CONNECT to any
other host is refused, as a site without https is.

`sites` maps (scheme, host, path) to a function of the request (its
handler: `path`, `headers`) that gives (status, {header: value}, body bytes); `requests` lists
(scheme, host, path with query, Cookie header or None) of every request
served, in order."""

import http.server
import os
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading
import urllib.parse


def html(title, body=""):
    return f"<!doctype html><meta charset=utf-8><title>{title}</title><body>{body}</body>".encode()


class SiteProxy:
    def __init__(self, tls_hosts):
        self.tls_hosts = set(tls_hosts)
        self.sites = {}
        self.requests = []
        self._lock = threading.Lock()
        self._folder = tempfile.mkdtemp(prefix="orvel-sites-")
        self.certificate = os.path.join(self._folder, "sites.pem")
        key = os.path.join(self._folder, "sites.key")
        names = ",".join("DNS:" + h for h in sorted(self.tls_hosts))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=" + sorted(self.tls_hosts)[0], "-addext", "subjectAltName=" + names,
                        "-keyout", key, "-out", self.certificate], check=True, capture_output=True)
        self._tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._tls.load_cert_chain(self.certificate, key)
        self._server = None

    # --- what the test sets and reads

    def page(self, scheme, host, path, body, headers=None):
        """A page answered with 200 and `headers` (a Set-Cookie, say)."""
        self.sites[(scheme, host, path)] = lambda _: (200, {"Content-Type": "text/html; charset=utf-8",
                                                           **(headers or {})}, body)

    def served(self, scheme=None, host=None):
        with self._lock:
            return [r for r in self.requests if (scheme is None or r[0] == scheme) and (host is None or r[1] == host)]

    def env(self):
        """What the browser's environment needs to reach the sites; the
        test's own servers on 127.0.0.1 are reached directly."""
        address = f"http://127.0.0.1:{self.port}"
        return {"http_proxy": address, "https_proxy": address, "no_proxy": "127.0.0.1,localhost"}

    def certificates(self):
        """The session's certificates, one entry per https host."""
        return [{"host": h, "certificateFile": self.certificate} for h in sorted(self.tls_hosts)]

    @property
    def port(self):
        return self._server.server_address[1]

    # --- serving

    def _answer(self, handler, scheme, host, path):
        with self._lock:
            self.requests.append((scheme, host, path, handler.headers.get("Cookie")))
        make = self.sites.get((scheme, host, urllib.parse.urlsplit(path).path))
        status, headers, body = make(handler) if make else (404, {"Content-Type": "text/plain"}, b"none")
        handler.send_response(status)
        for name, value in headers.items():
            handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)

    def __enter__(self):
        owner = self

        class Secure(http.server.BaseHTTPRequestHandler):
            """One https connection that CONNECT opened, for `host`."""
            protocol_version = "HTTP/1.1"
            host = ""

            def do_GET(self):
                owner._answer(self, "https", self.host, self.path)

            def log_message(self, *args):
                pass

        class Proxy(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                parts = urllib.parse.urlsplit(self.path)
                if parts.scheme != "http" or not parts.hostname:
                    self.send_error(400)
                    return
                owner._answer(self, "http", parts.hostname, parts.path + ("?" + parts.query if parts.query else ""))

            def do_POST(self):
                # A plain form's post: answered with what it carried.
                parts = urllib.parse.urlsplit(self.path)
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0)).decode(errors="replace")
                with owner._lock:
                    owner.requests.append(("post", parts.hostname, parts.path, body))
                answer = html(f"Đã gửi {body}")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

            def do_CONNECT(self):
                host = self.path.rsplit(":", 1)[0]
                self.close_connection = True
                self.send_response(200, "Connection established")
                self.end_headers()
                self.wfile.flush()
                # A host without https: the tunnel ends before any TLS, as
                # a connection to a closed port does (a refusal of the
                # CONNECT itself would reach the page as the proxy's page).
                if host not in owner.tls_hosts:
                    with owner._lock:
                        owner.requests.append(("connect-refused", host, "", None))
                    return
                try:
                    tls = owner._tls.wrap_socket(self.connection, server_side=True)
                except (ssl.SSLError, OSError):
                    return
                handler = type("SecureFor", (Secure,), {"host": host})
                try:
                    handler(tls, self.client_address, self.server)
                except (ssl.SSLError, OSError):
                    pass

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
        self._server.daemon_threads = True
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        shutil.rmtree(self._folder, True)
        return False
