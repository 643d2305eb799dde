"""Installed extensions in the real browser: a data directory whose
profile lists three (a copy of a real extension folder without an id, the
test fixture with an id and a popup page, and one whose name is markup), the toolbar's puzzle button that lists them, their icons from
the browser's own origin, and the popup page of one opened in a tab. The
engine runs no extension: that page loads nothing, so the request it would
make never reaches the test's server, and nothing of the extension is
handed to the desktop (a stub `xdg-open` first on the PATH records any
call)."""

import json
import os
import shutil
import stat
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from orvel_ui import ChromeWindowCase, click_chrome_element, page, wait_until

REAL_EXTENSION = "/usr/share/chromium/extensions/ublock-origin"
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "extensions")
with open(os.path.join(FIXTURE, "test.id")) as _f:
    OWN_ID = _f.read().strip()
OWN_NAME = "Tiện ích thử"
HOSTILE_NAME = "<img src=x onerror=alert(1)>"


def record(**fields):
    base = {"id": "", "dir": "", "name": "", "version": "1.0", "description": "", "manifestVersion": 3,
            "popup": None, "options": None, "icon": None, "enabled": True, "fromStore": False, "installedAt": 1}
    base.update(fields)
    return base


class Extensions(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isdir(REAL_EXTENSION):
            raise unittest.SkipTest("no extension folder to copy")
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-ext-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        cls.stub_log = os.path.join(data_dir, "xdg-open.calls")
        stub_dir = os.path.join(data_dir, "bin")
        os.makedirs(stub_dir)
        stub = os.path.join(stub_dir, "xdg-open")
        with open(stub, "w") as f:
            f.write(f'#!/bin/sh\necho "$@" >> "{cls.stub_log}"\n')
        os.chmod(stub, stat.S_IRWXU)

        def seed(server):
            profile = os.path.join(data_dir, "Profiles", "default")
            folders = os.path.join(profile, "Extensions")
            shutil.copytree(REAL_EXTENSION, os.path.join(folders, "ublock-origin"))
            own = os.path.join(folders, OWN_ID)
            shutil.copytree(os.path.join(FIXTURE, "source"), own)
            # Its popup page would ask the test's server for a picture and
            # post to it.
            with open(os.path.join(own, "popup.html"), "wb") as f:
                f.write(page("Bảng", f"<img src='{server.url('/beacon')}'>",
                             f"fetch('{server.url('/beacon')}', {{method: 'POST', body: 'x'}});"))
            hostile = os.path.join(folders, "hostile-00000001")
            os.makedirs(hostile)
            with open(os.path.join(hostile, "manifest.json"), "w") as f:
                json.dump({"manifest_version": 3, "name": "x", "version": "1"}, f)
            listed = [
                record(dir="ublock-origin", name="uBlock Origin", version="1.67.0", manifestVersion=2,
                       popup="popup-fenix.html", options="dashboard.html", icon="img/icon_128.png"),
                record(id=OWN_ID, dir=OWN_ID, name=OWN_NAME, version="1.2.0", popup="popup.html",
                       icon="icons/icon128.png", fromStore=True),
                record(dir="hostile-00000001", name=HOSTILE_NAME, description=HOSTILE_NAME),
            ]
            # Unsealed, as a data directory carried over from a run without
            # a key holds it.
            with open(os.path.join(profile, "extensions.json"), "w", encoding="utf-8") as f:
                json.dump(listed, f)
            return {"PATH": stub_dir + os.pathsep + os.environ.get("PATH", "")}

        cls.start_session({"/a": page("Trang A", "<p>Một trang.</p>")}, data_dir=data_dir,
                          env_for=lambda server: seed(server), args=[])
        cls.driver.switch_to.window(cls.chrome)
        cls.driver.execute_script(
            "const r = window.__orvelReceive;"
            "window.__orvelReceive = (m) => { r(m); if (m && m.type === 'state') window.__lastState = shell.st; };")
        cls.send({"cmd": "navigate", "input": cls.server.url("/a")})

    def state(self):
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script("return window.__lastState || null")

    def active_url(self):
        s = self.state()
        if not s:
            return None
        tab = next((t for t in s["tabs"] if t["id"] == s["active"]), None)
        return tab and tab.get("url")

    def rows(self):
        self.driver.switch_to.window(self.popup_page)
        try:
            return self.driver.execute_script(
                "return [...document.querySelectorAll('#root .mi.ex')].map((r) => {"
                "  const img = r.querySelector('img.ex-icon');"
                "  return {name: r.querySelector('.mi-label').textContent, disabled: r.classList.contains('disabled'),"
                "          title: r.title, icon: img ? img.getAttribute('src') : null,"
                "          width: img && img.complete ? img.naturalWidth : 0};"
                "})")
        finally:
            self.driver.switch_to.window(self.chrome)

    def test_the_menu_lists_them_as_text_and_an_extension_page_loads_nothing(self):
        wait_until(lambda: self.server.hits["/a"], timeout=30, what="the first page")
        click_chrome_element(self.driver, self.chrome, self.window, "extBtn")
        rows = wait_until(lambda: (r := self.rows()) and len(r) == 3 and r, timeout=20, what="the extension rows")
        by_name = {r["name"]: r for r in rows}
        self.assertEqual(set(by_name), {"uBlock Origin", OWN_NAME, HOSTILE_NAME})

        # The name that is markup shows as its text, and makes no element.
        self.driver.switch_to.window(self.popup_page)
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('#root img[src=\"x\"]').length"), 0)
        self.driver.switch_to.window(self.chrome)

        # Icons come from the browser's own origin, whole.
        rows = wait_until(lambda: (r := {x["name"]: x for x in self.rows()})
                          and r["uBlock Origin"]["width"] == 128 and r[OWN_NAME]["width"] == 128 and r,
                          timeout=20, what="the icons")
        self.assertTrue(rows["uBlock Origin"]["icon"].startswith("/ext-icon/default/ublock-origin?v="))
        self.assertTrue(rows[OWN_NAME]["icon"].startswith("/ext-icon/default/" + OWN_ID + "?v="))

        # Without an id nothing of it can be opened.
        self.assertTrue(rows["uBlock Origin"]["disabled"])
        self.assertEqual(rows["uBlock Origin"]["title"], "Tiện ích này không có bảng điều khiển")
        self.assertFalse(rows[OWN_NAME]["disabled"])
        self.assertEqual(rows[OWN_NAME]["title"], "Mở bảng điều khiển của tiện ích")

        self.driver.switch_to.window(self.popup_page)
        self.driver.find_element(By.XPATH, "//*[@id='root']//*[contains(@class,'mi-label') and text()='" + OWN_NAME + "']").click()
        self.driver.switch_to.window(self.chrome)
        wanted = f"chrome-extension://{OWN_ID}/popup.html"
        wait_until(lambda: self.active_url() == wanted, timeout=20, what="the extension's page in a new tab")

        # Given time to load, the page has made no request.
        time.sleep(4)
        self.assertEqual(self.server.hits["/beacon"], 0)
        self.assertFalse([p for p, _ in self.server.reports if p == "/beacon"])
        self.assertFalse(os.path.exists(self.stub_log), "the desktop was asked to open something")

        # The log says that this engine runs none, and names no other engine.
        log = self.browser.log()
        self.assertEqual(log.count("WebKitGTK không chạy được tiện ích: tiện ích của hồ sơ này chỉ được lưu và liệt kê"),
                         1, log)
        self.assertNotIn("WebView2", log)


if __name__ == "__main__":
    unittest.main()
