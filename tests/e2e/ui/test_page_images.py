"""Every picture of the browser's own pages is there: each internal page,
opened in a bare view and in the chrome window, shows no broken image, and
every image its markup or its style sheets name (background images of
states not shown at the moment included) loads from the internal origin."""

import unittest

from orvel_ui import CHROME_URL, POPUP_URL, BareViewCase, wait_until

PAGES = ["newtab", "settings", "privacy", "history", "bookmarks", "downloads", "tasks", "about", "whatsnew",
         "recovery", "shell", "popup", "mini", "sidepanel"]

# The addresses of every <img> (with whether it shows broken) and of every
# url() in the page's own style sheets and inline styles; relative addresses
# made absolute against the sheet that names them.
REFERENCES = r"""
const imgs = Array.from(document.images).filter((i) => i.getAttribute('src'))
  .map((i) => ({src: i.currentSrc || i.src, broken: i.complete && i.naturalWidth === 0}));
const urls = new Set();
const take = (text, base) => {
  for (const m of String(text).matchAll(/url\(\s*(['"]?)([^'")]+)\1\s*\)/g)) {
    if (!m[2].startsWith('data:')) urls.add(new URL(m[2], base).href);
  }
};
const walk = (rules, base) => {
  for (const r of rules) {
    if (r.style) take(r.style.cssText, base);
    if (r.cssRules) walk(r.cssRules, base);
  }
};
for (const sheet of document.styleSheets) {
  try { walk(sheet.cssRules, sheet.href || location.href); } catch (e) { urls.add('unreadable:' + sheet.href); }
}
for (const e of document.querySelectorAll('[style]')) take(e.getAttribute('style'), location.href);
for (const e of document.querySelectorAll('*')) take(getComputedStyle(e).backgroundImage, location.href);
return {imgs, urls: Array.from(urls)};
"""

# Loads each address as an image; the ones that fail.
FAILING = r"""
const done = arguments[arguments.length - 1];
Promise.all(arguments[0].map((u) => new Promise((resolve) => {
  const img = new Image();
  img.onload = () => resolve(img.naturalWidth > 0 ? null : u);
  img.onerror = () => resolve(u);
  img.src = u;
}))).then((r) => done(r.filter((u) => u)));
"""


class PageImages(BareViewCase):
    def references(self):
        """Waits for the page's images to settle, then reads its references."""
        wait_until(lambda: self.js("return document.readyState") == "complete", what="the page's load")
        wait_until(lambda: self.js("return Array.from(document.images).every((i) => i.complete)"),
                   what="the page's images")
        return self.js(REFERENCES)

    def assert_all_load(self, where):
        found = self.references()
        broken = [i["src"] for i in found["imgs"] if i["broken"]]
        self.assertEqual(broken, [], f"{where}: broken images")
        names = sorted({i["src"] for i in found["imgs"]} | set(found["urls"]))
        self.assertEqual(self.driver.execute_async_script(FAILING, names), [], f"{where}: images that do not load")
        return names

    def test_every_internal_page_loads_every_image_it_names(self):
        named = set()
        for name in PAGES:
            with self.subTest(page=name):
                self.driver.get("orvel://localhost/" + name)
                named.update(self.assert_all_load(name))
        # The brand's logo is among them: the pages that show it got it.
        self.assertIn("orvel://localhost/ui/brand/logo.svg", named)

    def test_the_chrome_window_shows_its_logo(self):
        # The real chrome page and popup page of the browser's window.
        for handle in self.driver.window_handles:
            self.driver.switch_to.window(handle)
            url = self.driver.current_url
            if url not in (CHROME_URL, POPUP_URL):
                continue
            with self.subTest(page=url):
                self.assert_all_load(url)
                if url == CHROME_URL:
                    size = self.js("const b = document.getElementById('brand');"
                                   "return [b.naturalWidth, b.getBoundingClientRect().width];")
                    self.assertGreater(size[0], 0)
                    self.assertEqual(size[1], 20)


if __name__ == "__main__":
    unittest.main()
