"""Side apps keep the website data of the first profile: deleting that
profile takes the apps' cookies with it. The apps' views are let go of
before the data goes, so the engine removes the folder instead of refusing
a store still in use, and the app opened again starts without the cookie,
on the profile that is first now."""

import json
import os
import shutil
import tempfile
import unittest

from orvel_ui import Browser, PageServer, wait_until

# Reports the cookies it was sent, then gives itself one for an hour.
APP = b"""<!doctype html><meta charset=utf-8><title>Chat</title><script>
fetch('/report/c', {method: 'POST', body: JSON.stringify({cookie: document.cookie})});
document.cookie = 'phien=1; max-age=3600; path=/';
</script>"""


class SidePanelProfile(unittest.TestCase):
    def setUp(self):
        self.server = PageServer({"/c": APP}).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        self.addCleanup(shutil.rmtree, self.data_dir, True)
        with open(os.path.join(self.data_dir, "settings.json"), "w") as f:
            json.dump({"lastRunVersion": "999.0.0",
                       "sideApps": [{"id": "c", "name": "C", "url": self.server.url("/c")}]}, f)
        self.browser = Browser("--automation", data_dir=self.data_dir).__enter__()
        self.addCleanup(self.browser.__exit__, None, None, None)
        self.chrome = self.browser.driver.current_window_handle

    def send(self, command):
        self.browser.driver.switch_to.window(self.chrome)
        self.browser.driver.execute_script("window.ipc.postMessage(JSON.stringify(arguments[0]))", command)

    def cookie_report(self):
        try:
            return self.server.wait_report("/report/c", timeout=30)["cookie"]
        except AssertionError as e:
            self.fail(f"{e}\n{self.browser.log()[-3000:]}")

    def stores(self):
        folder = os.path.join(self.data_dir, "WebView", "Stores")
        return set(os.listdir(folder)) if os.path.isdir(folder) else set()

    def profiles(self):
        try:
            with open(os.path.join(self.data_dir, "profiles.json"), encoding="utf-8") as f:
                return [p["id"] for p in json.load(f)["profiles"]]
        except FileNotFoundError:
            return ["default"]

    def test_deleting_the_first_profile_takes_the_apps_cookies(self):
        self.send({"cmd": "sidePanel", "action": "open", "app": "c"})
        self.assertEqual(self.cookie_report(), "")
        # Rebuilt on the same store, the app is sent its cookie.
        self.send({"cmd": "sidePanel", "action": "unload", "app": "c"})
        self.send({"cmd": "sidePanel", "action": "open", "app": "c"})
        self.assertEqual(self.cookie_report(), "phien=1")
        first_store = self.stores()
        self.assertEqual(len(first_store), 1, first_store)

        self.send({"cmd": "createProfile", "name": "Hai"})
        wait_until(lambda: len(self.profiles()) == 2, timeout=20, what="the second profile")
        self.send({"cmd": "deleteProfile", "id": "default"})
        wait_until(lambda: "default" not in self.profiles(), timeout=20, what="the first profile to go")
        # The engine clears a store off the main thread: slow on a loaded machine.
        try:
            wait_until(lambda: not (first_store & self.stores()), timeout=60, what="its website data to go")
        except AssertionError as e:
            left = [os.path.relpath(os.path.join(d, n), self.data_dir)
                    for name in first_store & self.stores()
                    for d, _, files in os.walk(os.path.join(self.data_dir, "WebView", "Stores", name))
                    for n in files]
            self.fail(f"{e}: {left}\n{self.browser.log()[-3000:]}")
        self.assertNotIn("không xoá được dữ liệu hồ sơ", self.browser.log())

        self.send({"cmd": "sidePanel", "action": "open", "app": "c"})
        self.assertEqual(self.cookie_report(), "")


if __name__ == "__main__":
    unittest.main()
