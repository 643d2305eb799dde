"""A release feed for the update tests: a certificate authority and an
Ed25519 release key made with the openssl tool when the feed starts, an
HTTPS server on 127.0.0.1 that serves the manifest at /latest.json and
notes every GET, and manifests signed the way a publisher signs them: the
text tools/update_signed_text prints, in a file, signed by
`openssl pkeyutl -sign -rawin`, the signature in base64."""

import base64
import http.server
import json
import os
import shutil
import ssl
import subprocess
import tempfile
import threading
import time


def _run(*args, stdin=None):
    return subprocess.run(args, check=True, capture_output=True, input=stdin).stdout


def signed_text_tool():
    """The tool that prints the bytes a manifest's signature covers."""
    path = os.environ.get("ORVEL_SIGNED_TEXT")
    if not path:
        raise RuntimeError("ORVEL_SIGNED_TEXT is not set: run the test through ctest")
    return path


class ReleaseKey:
    """An Ed25519 key pair in `folder`."""

    def __init__(self, folder, name):
        self.folder = folder
        self.pem = os.path.join(folder, name + ".pem")
        _run("openssl", "genpkey", "-algorithm", "ed25519", "-out", self.pem)
        der = _run("openssl", "pkey", "-in", self.pem, "-pubout", "-outform", "DER")
        # The key is the last 32 bytes of its SubjectPublicKeyInfo.
        self.public = base64.b64encode(der[-32:]).decode()
        self._count = 0

    def sign(self, manifest):
        """`manifest` (a dict) with its `signature` filled in, as JSON bytes."""
        self._count += 1
        unsigned = os.path.join(self.folder, f"manifest-{self._count}.json")
        with open(unsigned, "wb") as f:
            f.write(json.dumps({**manifest, "signature": ""}, ensure_ascii=False).encode())
        text = os.path.join(self.folder, f"signed-{self._count}.txt")
        with open(text, "wb") as f:
            f.write(_run(signed_text_tool(), unsigned))
        # A file, not stdin: openssl cannot sign Ed25519 from a stream.
        signature = _run("openssl", "pkeyutl", "-sign", "-rawin", "-inkey", self.pem, "-in", text)
        assert len(signature) == 64, signature
        signed = {**manifest, "signature": base64.b64encode(signature).decode()}
        return json.dumps(signed, ensure_ascii=False).encode()


def release(version, notes):
    return {"version": version, "date": "2026-12-20", "notes": notes,
            "files": [{"name": "OrvelSetup.exe", "url": "https://orvel.invalid/tai-ve/OrvelSetup.exe",
                       "size": 1000, "sha256": "c" * 64}]}


class UpdateFeed:
    """The feed: `ca` is the authority's certificate (PEM) for
    --test-ca-file, `key` the release key, `gets` a list of
    (monotonic time, path, user agent) of every GET."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="orvel-feed-")
        self.ca = os.path.join(self.folder, "ca.pem")
        self.key = ReleaseKey(self.folder, "release")
        self.gets = []
        self.manifest = b""
        self._lock = threading.Lock()
        self._make_certificates()

    def _make_certificates(self):
        f = lambda name: os.path.join(self.folder, name)  # noqa: E731
        ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
        _run("openssl", "req", "-x509", *ec, "-keyout", f("ca.key"), "-out", self.ca, "-days", "2",
             "-subj", "/CN=Orvel Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        _run("openssl", "req", *ec, "-keyout", f("server.key"), "-out", f("server.csr"), "-subj", "/CN=127.0.0.1")
        with open(f("server.ext"), "w") as out:
            out.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
        _run("openssl", "x509", "-req", "-in", f("server.csr"), "-CA", self.ca, "-CAkey", f("ca.key"),
             "-CAcreateserial", "-out", f("server.pem"), "-days", "2", "-extfile", f("server.ext"))

    def __enter__(self):
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with owner._lock:
                    owner.gets.append((time.monotonic(), self.path, self.headers.get("User-Agent", "")))
                    body = owner.manifest if self.path == "/latest.json" else None
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(self.folder, "server.pem"), os.path.join(self.folder, "server.key"))
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.socket = context.wrap_socket(self._server.socket, server_side=True)
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        shutil.rmtree(self.folder, ignore_errors=True)
        return False

    @property
    def url(self):
        return f"https://127.0.0.1:{self._server.server_address[1]}/latest.json"

    def publish(self, manifest_bytes):
        with self._lock:
            self.manifest = manifest_bytes

    def got(self):
        with self._lock:
            return list(self.gets)
