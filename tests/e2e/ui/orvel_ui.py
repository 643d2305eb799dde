"""Driving the real browser in the tests of its pages.

The browser's executable (ORVEL_BINARY, set by CTest) runs under
WebKitWebDriver with a data directory of its own; the test serves its pages
from 127.0.0.1; keys that the toolkit handles go through xdotool. Each
test_*.py file beside this one is one CTest test, on a display and a
session bus of its own (see CMakeLists.txt), so nothing else takes its
focus. A session costs seconds: one per file.

    with Browser() as browser:            # "--automation": the chrome page
        driver = browser.driver           # first window: orvel://localhost/shell
        driver.switch_to.new_window("window")   # a bare view of the browser's
        driver.get(CHROME_URL)                  # pages: stub window.ipc, feed
                                                # states to __orvelReceive
    with PageServer({"/a": page("Trang A")}) as server, \\
         Browser("--automation=profile:default") as browser:
        browser.driver.get(server.url("/a"))   # first window: the active tab

Views of the other context are out of the driver's reach: their pages
report to the server (fetch(url, {method: "POST", body})), read back with
`server.wait_report()`.

The driver's scripts and window switches leave the keyboard where it was
(a real click gives it); a `keys_page` reports the keys it received, so a
key test knows the page had them (`give_page_keyboard`, `page_has_keyboard`).
"""

import collections
import contextlib
import ctypes
import ctypes.util
import faulthandler
import http.server
import io
import json
import math
import os
import shutil
import signal
import socket
import struct
import sys
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.request
import wave

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.webkitgtk.options import Options

# A test that hangs shows where, shortly before CTest would kill it
# without a word (ORVEL_UI_DUMP_AFTER, set from the test's time-out).
if os.environ.get("ORVEL_UI_DUMP_AFTER"):
    faulthandler.dump_traceback_later(int(os.environ["ORVEL_UI_DUMP_AFTER"]), exit=True)

# The name the browser gives the driver; the session must ask for it.
BROWSER_NAME = "orvel"
# Browser and popup windows share this title.
WINDOW_TITLE = "Orvel Browser"
CHROME_URL = "orvel://localhost/shell"


class _Options(Options):
    # Selenium's defaults name another browser and an old capability.
    @property
    def default_capabilities(self):
        return {"browserName": BROWSER_NAME}


class _Fixed(_Options):
    """Options whose capabilities are given whole."""

    def __init__(self, capabilities):
        super().__init__()
        self._fixed = capabilities

    def to_capabilities(self):
        return self._fixed


def binary():
    path = os.environ.get("ORVEL_BINARY")
    if not path:
        raise RuntimeError("ORVEL_BINARY is not set: run the test through ctest")
    return path


def offline(env):
    """`env` with the filter lists asked of a port where nothing listens:
    no test reaches the internet."""
    env.setdefault("ORVEL_FILTER_LISTS_FROM", "https://127.0.0.1:9")
    return env


def wait_stored(data_dir, key, value, timeout=30):
    """Waits until the data directory's `settings.json` holds `value` for `key`."""
    path = os.path.join(data_dir, "settings.json")

    def holds():
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f).get(key) == value
        except (OSError, ValueError):
            return False
    wait_until(holds, timeout=timeout, what=f"settings.json to hold {key} = {value!r}")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(check, timeout=10.0, step=0.05, what="condition"):
    """Calls `check` until it returns something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(step)


def click_fresh(find, attempts=5):
    """Clicks what `find` returns, looked up again when a redraw replaced it
    between the lookup and the click. A stale element is refused before the
    click is sent, so no click is given twice."""
    for attempt in range(attempts):
        try:
            element = find()
            element.click()
            return element
        except StaleElementReferenceException:
            if attempt == attempts - 1:
                raise
            time.sleep(0.05)


def browser_log(data_dir):
    """The log so far of a browser on `data_dir`."""
    try:
        with open(os.path.join(data_dir, "Logs", "orvel.log"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Browser:
    """The browser under WebKitWebDriver, one session. `args` go to the
    browser unchanged: the first must ask for automation. With `data_dir`
    the browser runs on that folder, which outlives the session (a second
    start on it sees what the first left); without, on a new one removed at
    the end."""

    def __init__(self, *args, env=None, data_dir=None, certificates=None):
        self.args = list(args) or ["--automation"]
        self.env = env or {}
        # [{"host", "certificateFile"}]: certificates the driven store
        # accepts as the own ones of those hosts.
        self.certificates = certificates or []
        self.driver = None
        self._data_dir = data_dir
        self._owns_data_dir = data_dir is None
        self._service = None

    def __enter__(self):
        if self._owns_data_dir:
            self._data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        env = dict(os.environ)
        # Without a data directory of its own the launch would go to a
        # browser that is already running.
        env["ORVEL_DATA_DIR"] = self._data_dir
        offline(env)
        # Without a session bus there is no keyring: no prompt that nobody
        # answers can hold up the start or the saves of the quit.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self._data_dir, "no-bus")
        env.update(self.env)
        try:
            url = self._start_driver(env)
            options = _Options()
            options.binary_location = binary()
            for arg in self.args:
                options.add_argument(arg)
            capabilities = options.to_capabilities()
            if self.certificates:
                capabilities[Options.KEY]["certificates"] = self.certificates
            self.driver = webdriver.Remote(command_executor=url, options=_Fixed(capabilities))
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _start_driver(self, env):
        """Starts WebKitWebDriver on a free port; its address. A test running
        beside this one may take the same port between the check and the
        driver's bind: the answer would then come from that test's driver,
        which would start its own browser for this session. So the port only
        counts once this driver itself listens on it."""
        for _ in range(5):
            port = free_port()
            log = open(os.path.join(self._data_dir, "webdriver.log"), "wb")
            self._service = subprocess.Popen(
                ["WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"], env=env, stdout=log, stderr=subprocess.STDOUT
            )
            log.close()
            url = f"http://127.0.0.1:{port}"
            wait_until(
                lambda: self._service.poll() is not None or _answers(url + "/status"), timeout=20, what="WebKitWebDriver"
            )
            if self._service.poll() is None and _listens(self._service.pid, port):
                return url
            self._service.kill()
            self._service.wait()
        raise AssertionError("WebKitWebDriver found no port of its own")

    def quit(self):
        """Ends the session: the driver closes every window it drives."""
        driver, self.driver = self.driver, None
        if driver:
            driver.quit()

    @property
    def data_dir(self):
        return self._data_dir

    def log(self):
        """The browser's log so far."""
        return browser_log(self._data_dir)

    def _show_log_tail(self):
        # CTest shows a test's output only when it fails: the browser's last
        # words are then beside the failure (ORVEL_UI_LOG_TAIL, in lines).
        lines = int(os.environ.get("ORVEL_UI_LOG_TAIL", "0"))
        if lines and self._data_dir:
            tail = self.log().splitlines()[-lines:]
            sys.stderr.write("".join(f"  | {line}\n" for line in ["the browser's log, its end:"] + tail))

    def crash(self):
        """Kills the browser outright, as a crash would: nothing is saved
        on the way out. The session is over."""
        pids = _children(self._service.pid)
        if not pids:
            raise AssertionError("the browser is not running")
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)
        # A killed process gives its memory back before it is gone, which
        # takes a sanitizer build a while on a loaded machine.
        for pid in pids:
            wait_until(lambda: not _alive(pid), timeout=60, what=f"process {pid} to end")
        # The driver would only wait for a browser that is gone.
        driver, self.driver = self.driver, None
        with contextlib.suppress(Exception):
            driver.command_executor.close()

    def _stop(self):
        # The browser may still be saving when the session ends; a browser
        # started next on the same folder would hand its arguments to this
        # one and leave its own driver waiting for nothing.
        browsers = _children(self._service.pid) if self._service else []
        with contextlib.suppress(Exception):
            self.quit()
        for pid in browsers:
            try:
                wait_until(lambda: not _alive(pid), timeout=60, what=f"the browser {pid} to end")
            except AssertionError:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGKILL)
        if self._service:
            self._service.terminate()
            try:
                self._service.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._service.kill()
                self._service.wait()
            self._service = None
        self._show_log_tail()
        if self._data_dir and self._owns_data_dir:
            shutil.rmtree(self._data_dir, ignore_errors=True)
            self._data_dir = None


def _children(pid):
    """The processes whose parent is `pid`."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except FileNotFoundError:
        return []


def _alive(pid):
    """Whether any thread of `pid` still runs. The leader of a killed
    process shows as a zombie before its other threads are gone, and until
    the last is, the process keeps its files and sockets open."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            zombie = f.read().rsplit(")", 1)[1].split()[0] == "Z"
        return not zombie or len(os.listdir(f"/proc/{pid}/task")) > 1
    except (FileNotFoundError, ProcessLookupError):
        # Gone between the two reads.
        return False


def _listens(pid, port):
    """Whether process `pid` holds the socket listening on 127.0.0.1:`port`."""
    want = f"0100007F:{port:04X}"
    inodes = set()
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if fields[1] == want and fields[3] == "0A":  # LISTEN
                inodes.add(f"socket:[{fields[9]}]")
    fds = f"/proc/{pid}/fd"
    for fd in os.listdir(fds):
        with contextlib.suppress(OSError):
            if os.readlink(os.path.join(fds, fd)) in inodes:
                return True
    return False


def _answers(url):
    try:
        with urllib.request.urlopen(url, timeout=1) as response:
            return response.status == 200
    except OSError:
        return False


# --- the test's own pages



def tone_wav(seconds, rate=8000):
    """A quiet 440 Hz tone as WAV bytes."""
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(2 * math.pi * 440 * i / rate)))
                               for i in range(seconds * rate)))
    return buffer.getvalue()

def page(title, body="", script=""):
    """A small UTF-8 page."""
    return (
        f"<!doctype html><meta charset=utf-8><title>{title}</title>"
        f"<body>{body}<script>{script}</script></body>"
    ).encode()


class PageServer:
    """Serves `pages` ({path: bytes of HTML, (bytes, media type),
    (bytes, media type, {header: value}), or (bytes, media type,
    {header: value}, seconds to wait before the answer)}) on `host`
    (127.0.0.1 unless said). What pages POST to /report is kept, decoded as JSON when it is,
    in `reports`; `hits` counts the GET requests of each path, whose
    latest request headers are in `request_headers`."""

    def __init__(self, pages=None, host="127.0.0.1"):
        self.host = host
        self.pages = dict(pages or {})
        self.reports = []
        self.hits = collections.Counter()
        self.request_headers = {}
        self._lock = threading.Lock()
        self._server = None

    def __enter__(self):
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with owner._lock:
                    owner.hits[self.path.split("?")[0]] += 1
                    owner.request_headers[self.path.split("?")[0]] = dict(self.headers)
                body = owner.pages.get(self.path.split("?")[0])
                if body is None:
                    self.send_error(404)
                    return
                kind = "text/html; charset=utf-8"
                headers = {}
                if isinstance(body, tuple):
                    body, kind, *more = body
                    headers = more[0] if more else {}
                    if len(more) > 1:
                        time.sleep(more[1])
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                for name, value in headers.items():
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                data = self.rfile.read(int(self.headers.get("Content-Length") or 0)).decode("utf-8", "replace")
                with contextlib.suppress(ValueError):
                    data = json.loads(data)
                with owner._lock:
                    owner.reports.append((self.path, data))
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            def do_OPTIONS(self):
                # The pre-flight of a report sent as JSON from another origin.
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "Content-Type")
                self.send_header("Access-Control-Allow-Methods", "POST")
                self.end_headers()

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer((self.host, 0), Handler)
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        return False

    @property
    def port(self):
        return self._server.server_address[1]

    def url(self, path="/"):
        return f"http://{self.host}:{self.port}{path}"

    def wait_report(self, path="/report", timeout=10.0):
        """The first report to `path` not yet taken."""

        def take():
            with self._lock:
                for i, (p, data) in enumerate(self.reports):
                    if p == path:
                        return [self.reports.pop(i)[1]]
            return None

        return wait_until(take, timeout, what=f"a report to {path}")[0]

    def page_keys(self):
        """The chords the keys pages of this server received, in order."""
        with self._lock:
            return [data["key"] for path, data in self.reports if path == KEYS_REPORT]


# --- what a web page itself heard from the keyboard

KEYS_REPORT = "/keys"


def keys_page(title="Phím", body="<p>phím</p>", cancel=False, script=""):
    """A page that tells the server (PageServer.page_keys) every key it gets,
    as a chord: "x", "shift+Escape", "ctrl+t"; a modifier alone is its
    name ("Shift"). With `cancel` it also
    cancels each, as a page that takes the keys for itself would. What the
    page reports is what it received; the chrome page cannot say that.
    `script` runs after the key listener."""
    return page(
        title,
        body,
        "addEventListener('keydown', (e) => {"
        + ("  e.preventDefault();" if cancel else "")
        + "  const held = [e.ctrlKey && 'ctrl', e.altKey && 'alt', e.shiftKey && 'shift'].filter(Boolean);"
        "  const alone = ['Control', 'Shift', 'Alt', 'Meta'].includes(e.key);"
        "  const chord = alone ? e.key : [...held, e.key].join('+');"
        f"  fetch('{KEYS_REPORT}', {{method: 'POST', body: JSON.stringify({{key: chord}})}});"
        "}, true);" + script,
    )


# --- keys and the mouse, as the toolkit gets them

# WebDriver's keys reach the page only; shortcuts that the toolkit handles
# need real X events. There is no window manager: focus is given, not asked
# for with windowactivate.


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def windows(title=WINDOW_TITLE, classname=None):
    """The ids of visible windows by title, or by WM_CLASS name."""
    query = ["--classname", classname] if classname else ["--name", f"^{title}$"]
    result = subprocess.run(["xdotool", "search", "--onlyvisible", *query], capture_output=True, text=True)
    return [int(line) for line in result.stdout.split()]


class XClientMessageEvent(ctypes.Structure):
    # Padded to the 24 longs of an XEvent, which XSendEvent copies whole.
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
        ("pad", ctypes.c_long * 12),
    ]


def request_close(window):
    """What a window manager sends when the user closes the window."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        event = XClientMessageEvent()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.l[1] = 0  # CurrentTime
        if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("the close request could not be sent")
        x.XFlush(display)
    finally:
        x.XCloseDisplay(display)


def ask_to_quit(window, question, log):
    """Presses Ctrl+Q until the window titled `question` shows; its id.
    A key pressed while the browser opens a small window can go astray, and
    the window cannot take the focus meanwhile: pressed again only when no
    question came. `log()` tells what the browser did when none does."""
    for _ in range(5):
        try:
            key(window, "ctrl+q")
        except subprocess.CalledProcessError:
            time.sleep(1)
            continue
        with contextlib.suppress(AssertionError):
            return wait_until(lambda: windows(title=question), timeout=20, what="the question")[0]
    raise AssertionError("no question after five tries of Ctrl+Q\n" + log()[-4000:])


def browser_windows():
    """The visible browser windows, without the popup layers (which share
    their title), in the order X lists them."""
    popups = set(windows(classname="orvel-popup"))
    return [w for w in windows() if w not in popups]


def browser_window(timeout=10.0):
    """The largest visible window titled as the browser's."""

    def largest():
        found = windows()
        return max(found, key=lambda w: _area(w)) if found else None

    return wait_until(largest, timeout, what="the browser window")


def _area(window):
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0))


def focus(window):
    xdotool("windowfocus", "--sync", window)


def key(window, *keys):
    """Presses each chord ("ctrl+t", "Return") with `window` focused."""
    focus(window)
    xdotool("key", "--clearmodifiers", *keys)


def type_text(window, text):
    focus(window)
    xdotool("type", "--delay", "20", text)


def click(window, x, y, button=1):
    """Clicks at (x, y) points inside `window`."""
    focus(window)
    xdotool("mousemove", "--window", window, "--sync", x, y, "click", button)

def type_address(driver, url, timeout=30.0):
    """Opens `url` in the active tab the way a user does, Ctrl+L, the
    address and Enter on the real window, and waits for the driven view to
    get there. A web page cannot send its tab to the browser's own pages,
    and the driver's own loads count as the page's."""
    window = browser_window()
    key(window, "ctrl+l")
    time.sleep(0.3)
    type_text(window, url)
    key(window, "Return")
    wait_until(lambda: driver.current_url.startswith(url), timeout=timeout, what=f"the tab to show {url}")


def page_has_keyboard(window, server, probe="x", timeout=10.0):
    """Whether a real `probe` key press reaches a keys page of `server`
    (keys_page): the page has the keyboard, not the chrome."""
    before = len(server.page_keys())
    key(window, probe)
    try:
        wait_until(lambda: probe in server.page_keys()[before:], timeout=timeout, what=f"the page's {probe!r}")
    except AssertionError:
        return False
    return True


def give_page_keyboard(window, server, x, y, probe="x"):
    """A real click at (x, y) in a keys page of `server`, pressed again
    until the page confirms with the probe key that it has the keyboard."""
    def clicked_and_heard():
        click(window, x, y)
        return page_has_keyboard(window, server, probe, timeout=2)

    wait_until(clicked_and_heard, timeout=30, step=0.2, what="the page to take the keyboard")


def click_chrome_element(driver, chrome, window, element_id):
    """A real click on the middle of an element of the chrome page (window
    handle `chrome`), once it is shown."""

    def middle():
        driver.switch_to.window(chrome)
        return driver.execute_script(
            "const e = document.getElementById(arguments[0]);"
            "if (!e || !e.offsetParent) return null;"
            "const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];", element_id)

    r = wait_until(middle, what=f"#{element_id} shown")
    click(window, int(r[0]), int(r[1]))



# Outside texts that must show as text wherever a page puts them: markup,
# a forged action, a broken-out attribute and a lone quote.
HOSTILE = [
    "<img src=x onerror=\"window.__pwned=1\">",
    "<b data-act='{\"a\":{\"cmd\":\"deleteProfile\",\"id\":\"default\"},\"k\":false}'>x</b>",
    "\"><b>",
    "'",
]


POPUP_URL = "orvel://localhost/popup"


def chrome_and_popup(driver):
    """The window handles of the chrome page (the session's first) and of
    the popup page, with the chrome's selected."""
    chrome = driver.current_window_handle
    popup = None
    for handle in driver.window_handles:
        driver.switch_to.window(handle)
        if driver.current_url == POPUP_URL:
            popup = handle
    driver.switch_to.window(chrome)
    return chrome, popup


class ChromeWindowCase(unittest.TestCase):
    """One browser session for the test file in its chrome mode: WebDriver
    drives the chrome and popup pages, xdotool the real window; web pages
    come from a page server of the test's own."""

    @classmethod
    def start_session(cls, pages, data_dir=None, height=900, args=(), env_for=None, certificates=None):
        """Starts the server and the browser for the class, both ended with
        it, and sizes the browser's window to 1280 × `height`. `args` go to
        the browser after the automation switch; `env_for(server)` gives
        what the browser's environment adds."""
        cls.server = PageServer(pages).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        env = env_for(cls.server) if env_for else None
        cls.browser = Browser("--automation", *args, env=env, data_dir=data_dir, certificates=certificates).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        driver = cls.driver = cls.browser.driver
        cls.chrome = driver.current_window_handle
        cls.popup_page = next(h for h in driver.window_handles if cls._url_of(h) == POPUP_URL)
        driver.switch_to.window(cls.chrome)
        cls.window = browser_window()
        xdotool("windowsize", "--sync", cls.window, 1280, height)

    @classmethod
    def _url_of(cls, handle):
        cls.driver.switch_to.window(handle)
        return cls.driver.current_url

    @classmethod
    def send(cls, command):
        """A command from the chrome page, as its own controls send them."""
        cls.driver.switch_to.window(cls.chrome)
        cls.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)


class BareViewCase(unittest.TestCase):
    """One browser session for the test file, driving a bare view of the
    browser's pages in a window of its own."""

    @classmethod
    def setUpClass(cls):
        browser = Browser("--automation").__enter__()
        cls.addClassCleanup(browser.__exit__, None, None, None)
        cls.driver = browser.driver
        cls.driver.switch_to.new_window("window")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)


def root_property(name):
    """The window ids of a root window property (a window manager's), as integers."""
    out = subprocess.run(["xprop", "-root", name], capture_output=True, text=True).stdout
    if "#" not in out:
        return []
    return [int(v.strip(), 16) for v in out.split("#", 1)[1].split(",") if v.strip().startswith("0x")]


def tab_titles(case):
    """The titles of the horizontal tab strip of a ChromeWindowCase."""
    case.driver.switch_to.window(case.chrome)
    return case.driver.execute_script(
        "return Array.from(document.querySelectorAll('#tabsH .tab .t-title')).map(e => e.textContent)"
    )


def show_alone(case, path, title):
    """A new tab without history, alone in the window of a ChromeWindowCase,
    shows `path` of its server."""
    case.send({"cmd": "newTab", "url": case.server.url(path)})
    wait_until(lambda: tab_titles(case)[-1:] == [title], timeout=20, what=f"{title} in a new tab")
    case.driver.switch_to.window(case.chrome)
    newest = case.driver.execute_script(
        "const tabs = document.querySelectorAll('#tabsH .tab'); return Number(tabs[tabs.length - 1].dataset.id)"
    )
    case.send({"cmd": "closeOtherTabs", "id": newest})
    wait_until(lambda: tab_titles(case) == [title], timeout=20, what=f"{title} alone in the tab strip")


def start_window_manager(case):
    """Starts openbox on the test's display for a test class, ended with the
    class; skips the class where it is not installed."""
    if not shutil.which("openbox"):
        raise unittest.SkipTest("no window manager installed")
    # A home of its own: sessions side by side would share its caches.
    home = tempfile.mkdtemp(prefix="orvel-wm-")
    case.addClassCleanup(shutil.rmtree, home, True)
    said = open(os.path.join(home, "openbox.out"), "w+b")
    case.addClassCleanup(said.close)
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=said, stderr=subprocess.STDOUT,
                          env=dict(os.environ, HOME=home))
    case.addClassCleanup(lambda: (wm.terminate(), wm.wait(timeout=10)))
    try:
        wait_until(lambda: wm.poll() is not None or root_property("_NET_SUPPORTING_WM_CHECK"), timeout=60,
                   what="the window manager")
    except AssertionError:
        raise AssertionError("the window manager did not start in 60 s") from None
    if wm.poll() is not None:
        said.seek(0)
        raise AssertionError(f"the window manager ended with {wm.returncode}: {said.read().decode(errors='replace')}")
