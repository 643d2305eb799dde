"""Files for the download tests, served on 127.0.0.1 the way real servers
send them: whole, slowly, cut short or refused, under names of their
choosing. The server notes what each transfer came to: the bytes it sent,
and when the client went away."""

import collections
import http.server
import threading
import time

KB = 1024
MB = 1024 * KB


def pattern(size, seed=0):
    """`size` bytes that differ from those of another seed."""
    block = bytes((i * 7 + seed) % 256 for i in range(256))
    return (block * (size // 256 + 1))[:size]


# What every other path answers: a page to show, not a file.
PAGE = "<!doctype html><meta charset=utf-8><title>Trang</title><p>Trang của máy chủ</p>".encode()


class Transfer:
    """What the server saw of one answer."""

    def __init__(self):
        self.sent = 0
        self.closed_at = None  # monotonic time the client went away early
        self.finished = False


class DownloadServer:
    """`files` maps a path to (name, body, seconds to spread the body over),
    optionally with a fourth item, a threading.Event: the answer then stops
    halfway until the event is set, so that a test on a slow machine cannot
    see the transfer end before it has done what it does meanwhile.
    `name` goes into Content-Disposition as raw UTF-8, as many servers send
    it. Besides those: /404 (an error answer that still asks to be saved)
    and /drop (announces 1 MiB, closes after 100 KiB); any other path is a
    small page. Every path may have a query, which the answer ignores."""

    def __init__(self, files=None):
        self.files = dict(files or {})
        self.transfers = collections.defaultdict(list)  # path → [Transfer]
        self._lock = threading.Lock()
        self._server = None
        self._closing = False

    def __enter__(self):
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                path = self.path.split("?")[0]
                transfer = Transfer()
                with owner._lock:
                    owner.transfers[path].append(transfer)
                if path == "/404":
                    return self.answer(transfer, 404, "missing.bin", b"not found", 0)
                if path == "/drop":
                    return self.answer(transfer, 200, "drop.bin", pattern(MB), 0, stop_at=100 * KB)
                entry = owner.files.get(path)
                if entry is None:
                    return self.answer(transfer, 200, None, PAGE, 0, kind="text/html; charset=utf-8")
                entry = entry(len(owner.transfers[path])) if callable(entry) else entry
                self.answer(transfer, 200, *entry)

            def answer(self, transfer, status, name, body, seconds, gate=None, stop_at=None,
                       kind="application/octet-stream"):
                head = [f"HTTP/1.1 {status} X".encode(), f"Content-Type: {kind}".encode(),
                        f"Content-Length: {len(body)}".encode(), b"Connection: close"]
                if name is not None:
                    head.append(b'Content-Disposition: attachment; filename="' + name.encode() + b'"')
                self.close_connection = True
                try:
                    self.wfile.write(b"\r\n".join(head) + b"\r\n\r\n")
                    limit = len(body) if stop_at is None else stop_at
                    chunk = 16 * KB
                    pause = seconds / max(1, limit // chunk)
                    while transfer.sent < limit:
                        if gate is not None and transfer.sent >= limit // 2:
                            while not gate.wait(0.2) and not owner._closing:
                                pass
                            gate = None
                        part = body[transfer.sent:min(limit, transfer.sent + chunk)]
                        self.wfile.write(part)
                        self.wfile.flush()
                        transfer.sent += len(part)
                        if pause:
                            time.sleep(pause)
                    transfer.finished = stop_at is None
                except (BrokenPipeError, ConnectionResetError):
                    transfer.closed_at = time.monotonic()

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._closing = True
        self._server.shutdown()
        self._server.server_close()
        return False

    def url(self, path):
        return f"http://127.0.0.1:{self._server.server_address[1]}{path}"

    def transfer(self, path, index=0):
        """The `index`-th answer of `path`, once it began."""
        with self._lock:
            found = self.transfers.get(path, [])
            return found[index] if len(found) > index else None
