"""The engine asks sites for Vietnamese first, from a profile's tab and from
a private one alike: the Accept-Language header of each request, and the
languages the page itself is told."""

import unittest

from orvel_ui import ChromeWindowCase, page, wait_until

REPORT_LANGUAGES = "fetch('/report', {method: 'POST', body: JSON.stringify(navigator.languages)});"


class EngineLanguage(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({path: page("Ngôn ngữ", "<p>ngôn ngữ</p>", REPORT_LANGUAGES)
                           for path in ("/profile", "/private")})

    def test_requests_and_pages_put_vietnamese_first(self):
        for path, command in (("/profile", {"cmd": "newTab"}), ("/private", {"cmd": "newTab", "incognito": True})):
            with self.subTest(path):
                self.send({**command, "url": self.server.url(path)})
                header = wait_until(lambda: self.server.request_headers.get(path, {}).get("Accept-Language"),
                                    timeout=20, what=f"the request of {path}")
                self.assertRegex(header, r"(?i)^vi(-vn)?\b", header)
                self.assertNotIn("C", [part.split(";")[0].strip() for part in header.split(",")], header)
                languages = self.server.wait_report(timeout=20)
                self.assertEqual(languages[0].lower(), "vi-vn", languages)


if __name__ == "__main__":
    unittest.main()
