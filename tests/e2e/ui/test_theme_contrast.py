"""The light and the dark theme as a user sees them in the real browser:
web pages keep the colours their authors gave them (a page without any
stays light, one that asks for a dark colour scheme turns dark), every
text of the chrome and of the browser's own pages reads in both themes,
and a tab's tint follows the page it shows."""

import subprocess
import time
import unittest

from orvel_ui import ChromeWindowCase, click_chrome_element, page, show_alone, tab_titles, wait_until, xdotool


def headed(title, meta, body):
    return f"<!doctype html><meta charset=utf-8>{meta}<title>{title}</title><body>{body}</body>".encode()


PLAIN = page("Trang trơn", "<p>Chữ không màu</p>")
DARK_SCHEME = headed("Trang tối", '<meta name="color-scheme" content="dark">', "<p>Chữ tối</p>")
NAVY = headed("Báo xanh", '<meta name="theme-color" content="#1a2b5c">', "<p>tin</p>")

# Pages that report, as they load, whether the browser gives them a dark
# colour scheme; each its own title and report path.
THEME_STEPS = (("dark", True), ("dark", True), ("system", False), ("system", False), ("dark", True),
               ("system", False))
SCHEME_PAGES = {
    f"/scheme{n}": page(f"Màu {n}", "<p>màu</p>",
                        "fetch('/told' + location.pathname, {method: 'POST', "
                        "body: JSON.stringify({dark: matchMedia('(prefers-color-scheme: dark)').matches})});")
    for n in range(len(THEME_STEPS))
}

INTERNAL = ["newtab", "bookmarks", "history", "downloads", "settings", "about", "tasks", "whatsnew", "recovery"]

# The WCAG contrast of every visible text against what is painted behind
# it: background colours composed up the ancestors down to the canvas
# (`base`), the text's own colour and the opacities on its way composed
# over that, once animations have ended. Texts over a picture and disabled
# controls are left out. The texts below 4.5:1, as [text, ratio, colour,
# background].
CONTRAST = r"""
const base = arguments[0];
// Colours as they settle: a page caught fading in or changing theme
// is judged on where it ends.
for (const a of document.getAnimations()) { try { a.finish(); } catch (e) {} }
const parse = (c) => {
  const srgb = /color\(srgb ([^)]+)\)/.exec(c || '');
  if (srgb) {
    const p = srgb[1].split(/[ /]+/).filter(Boolean).map(Number);
    return [p[0] * 255, p[1] * 255, p[2] * 255, p.length > 3 ? p[3] : 1];
  }
  const m = /rgba?\(([^)]+)\)/.exec(c || '');
  if (!m) return null;
  const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
  return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
};
const over = (top, below) => [0, 1, 2].map((i) => top[i] * top[3] + below[i] * (1 - top[3])).concat(1);
const lum = (c) => {
  const l = c.slice(0, 3).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
};
const background = (el) => {
  const layers = [];
  let opacity = 1;
  for (let e = el; e && e.nodeType === 1; e = e.parentElement) {
    const cs = getComputedStyle(e);
    if (cs.backgroundImage !== 'none' && !cs.backgroundImage.startsWith('linear-gradient(90deg, transparent')) return null;
    opacity *= Number(cs.opacity);
    const c = parse(cs.backgroundColor);
    if (c && c[3] > 0) layers.push(c);
    if (c && c[3] >= 1) break;
  }
  let bg = base.concat(1);
  for (let i = layers.length - 1; i >= 0; --i) bg = over(layers[i], bg);
  return {bg, opacity};
};
const out = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
const seen = new Set();
for (let n = walker.nextNode(); n; n = walker.nextNode()) {
  const el = n.parentElement;
  if (!el || seen.has(el) || !n.textContent.trim()) continue;
  seen.add(el);
  if (el.closest('[disabled], [aria-disabled="true"], script, style, option')) continue;
  const cs = getComputedStyle(el);
  if (cs.visibility !== 'visible' || !el.getClientRects().length) continue;
  const range = document.createRange();
  range.selectNodeContents(n);
  const r = range.getBoundingClientRect();
  if (r.width < 1 || r.height < 1 || r.right <= 0 || r.bottom <= 0 || r.left >= innerWidth || r.top >= innerHeight) continue;
  const under = background(el);
  if (!under || under.opacity < 0.05) continue;
  const fg = parse(cs.color);
  const shown = over([fg[0], fg[1], fg[2], fg[3] * under.opacity], under.bg);
  const bgShown = under.bg;
  const a = lum(shown), b = lum(bgShown);
  const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  if (ratio < 4.5)
    out.push([n.textContent.trim().slice(0, 40), Math.round(ratio * 100) / 100, cs.color,
              'rgb(' + bgShown.slice(0, 3).map(Math.round).join(',') + ')']);
}
return out;
"""

# The canvas of the chrome page: what its body paints.
CHROME_BASE = "const c = getComputedStyle(document.body).backgroundColor.match(/[\\d.]+/g).map(Number); return c.slice(0, 3);"


def pixel(x, y):
    """The colour at (x, y) of the screen, as [r, g, b] in 0..255."""
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    line = out.strip().splitlines()[-1]
    return [int(v) for v in line.split("(", 1)[1].split(")", 1)[0].split(",")[:3]]


def window_origin(window):
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class ThemeContrast(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session({"/plain": PLAIN, "/dark": DARK_SCHEME, "/navy": NAVY, **SCHEME_PAGES})

    def set_theme(self, theme):
        self.send({"cmd": "setSetting", "key": "theme", "value": theme})
        self.driver.switch_to.window(self.chrome)
        dark = theme == "dark"
        wait_until(lambda: self.driver.execute_script("return matchMedia('(prefers-color-scheme: dark)').matches") == dark,
                   what=f"the chrome in the {theme} theme")
        # The state that follows it, and a frame drawn with both.
        time.sleep(0.5)

    def page_centre(self):
        x, y, w, h = window_origin(self.window)
        return x + w // 2, y + h * 2 // 3

    def test_pages_keep_their_own_colours_in_the_dark_theme(self):
        self.set_theme("dark")
        self.addCleanup(self.set_theme, "light")
        for path, title, dark in (("/plain", "Trang trơn", False), ("/dark", "Trang tối", True)):
            with self.subTest(page=path):
                show_alone(self, path, title)
                x, y = self.page_centre()

                def drawn():
                    r, g, b = pixel(x, y)
                    return (max(r, g, b) < 80) == dark and (min(r, g, b) > 200) == (not dark)

                wait_until(drawn, timeout=10, what=f"{path} drawn {'dark' if dark else 'light'}: {pixel(x, y)}")

    def test_new_pages_follow_the_theme_to_dark_to_the_systems_and_back(self):
        # The same theme twice, then another: each new tab's page and the
        # chrome show the theme in force, the system's (light here) too.
        self.addCleanup(self.set_theme, "light")
        for n, (theme, dark) in enumerate(THEME_STEPS):
            with self.subTest(step=n, theme=theme):
                self.set_theme(theme)
                show_alone(self, f"/scheme{n}", f"Màu {n}")
                self.assertEqual(self.server.wait_report(f"/told/scheme{n}", timeout=20), {"dark": dark})

    maxDiff = None

    def test_every_text_reads_in_both_themes(self):
        failures = {}
        for theme in ("light", "dark"):
            self.set_theme(theme)
            self.driver.switch_to.window(self.chrome)
            base = self.driver.execute_script(CHROME_BASE)
            failures[(theme, "chrome")] = self.driver.execute_script(CONTRAST, base)
            # The main menu, in the popup page.
            click_chrome_element(self.driver, self.chrome, self.window, "menuBtn")
            self.driver.switch_to.window(self.popup_page)
            wait_until(lambda: self.driver.execute_script("return document.body.innerText.includes('Giao diện')"),
                       what="the main menu")
            time.sleep(0.3)
            failures[(theme, "menu")] = self.driver.execute_script(CONTRAST, base)
            self.send({"cmd": "popupClose"})
            self.driver.switch_to.new_window("window")
            try:
                for name in INTERNAL:
                    self.driver.get("orvel://localhost/" + name)
                    wait_until(lambda: self.driver.execute_script("return document.readyState") == "complete",
                               what=f"the {name} page")
                    time.sleep(0.3)
                    failures[(theme, name)] = self.driver.execute_script(CONTRAST, [255, 255, 255])
            finally:
                self.driver.close()
                self.driver.switch_to.window(self.chrome)
        self.assertEqual({k: v for k, v in failures.items() if v}, {})

    def tab_look(self, title):
        """The tinted mark, title colour and background of the tab titled `title`."""
        self.driver.switch_to.window(self.chrome)
        return self.driver.execute_script(
            "const tab = Array.from(document.querySelectorAll('#tabsH .tab'))"
            "  .find(t => t.querySelector('.t-title').textContent === arguments[0]);"
            "if (!tab) return null;"
            "return [tab.classList.contains('tinted'), getComputedStyle(tab).backgroundColor];", title)

    def test_a_tabs_tint_follows_the_page_it_shows(self):
        show_alone(self, "/navy", "Báo xanh")
        # An inactive tab shows its tint: another tab in front of it.
        self.send({"cmd": "newTab", "url": self.server.url("/plain")})
        wait_until(lambda: tab_titles(self)[-1:] == ["Trang trơn"], timeout=20, what="the second tab")
        wait_until(lambda: (self.tab_look("Báo xanh") or [False])[0], timeout=20, what="the navy tab tinted")
        self.driver.switch_to.window(self.chrome)
        self.assertEqual(self.driver.execute_script(CONTRAST, self.driver.execute_script(CHROME_BASE)), [])

        # The tinted tab goes on to a page of the browser's own.
        self.driver.switch_to.window(self.chrome)
        navy = self.driver.execute_script(
            "return Number(Array.from(document.querySelectorAll('#tabsH .tab'))"
            "  .find(t => t.querySelector('.t-title').textContent === 'Báo xanh').dataset.id)")
        self.send({"cmd": "activateTab", "id": navy})
        self.send({"cmd": "openUrl", "url": "orvel://bookmarks"})
        wait_until(lambda: "Báo xanh" not in tab_titles(self), timeout=20, what="the bookmarks page in the tab")
        plain = self.driver.execute_script(
            "return Number(Array.from(document.querySelectorAll('#tabsH .tab'))"
            "  .find(t => t.querySelector('.t-title').textContent === 'Trang trơn').dataset.id)")
        self.send({"cmd": "activateTab", "id": plain})
        time.sleep(1)
        self.driver.switch_to.window(self.chrome)
        looks = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#tabsH .tab')).map(t => [t.classList.contains('tinted'),"
            " t.style.getPropertyValue('--tint'), t.classList.contains('active')])")
        self.assertEqual([look[0] for look in looks], [False, False], looks)


if __name__ == "__main__":
    unittest.main()
