"""A window restored with hundreds of sleeping tabs keeps its chrome page
still: nothing animates while no tab loads, and drawing the strip again
from a state costs the same few layouts whatever the number of tabs (a
layout per tab made every state of a long strip cost the page seconds of
work). The tabs too narrow for a title still show only their icon."""

import json
import os
import shutil
import tempfile
import unittest

from orvel_ui import Browser, PageServer, page, wait_until

SLEEPING = 300

# Counts the layouts a script forces on the page: a read of an element's
# box after the page changed since the last one. Class, attribute, style
# and tree changes count as changes; reads are the box and scroll calls the
# chrome's scripts make.
COUNT_LAYOUTS = """
if (!window.__layouts) {
  const counter = { dirty: true, forced: 0 };
  const wrap = (proto, names, before) => {
    for (const name of names) {
      const f = proto[name];
      if (typeof f !== 'function') continue;
      proto[name] = function (...args) { before(); return f.apply(this, args); };
    }
  };
  const changed = () => { counter.dirty = true; };
  wrap(DOMTokenList.prototype, ['add', 'remove', 'toggle', 'replace'], changed);
  wrap(Element.prototype, ['setAttribute', 'removeAttribute', 'append', 'prepend', 'before', 'after', 'replaceWith',
                           'remove', 'replaceChildren'], changed);
  wrap(Node.prototype, ['appendChild', 'insertBefore', 'removeChild', 'replaceChild'], changed);
  wrap(CSSStyleDeclaration.prototype, ['setProperty', 'removeProperty'], changed);
  wrap(Element.prototype, ['getBoundingClientRect', 'getClientRects', 'scrollIntoView'], () => {
    if (counter.dirty) counter.forced++;
    counter.dirty = false;
  });
  window.__layouts = counter;
}
"""

# The layouts one state forces: the state is drawn once to settle the
# strip, then again, as an unchanged state from the browser would be, and
# what that second drawing and the strip's later re-check force is counted.
# Meanwhile the browser's own messages wait, to be handed over after.
LAYOUTS_OF_STATE = """
const [state, done] = [arguments[0], arguments[arguments.length - 1]];
const receive = window.__orvelReceive;
const held = [];
window.__orvelReceive = (msg) => { held.push(msg); };
const draw = () => receive(JSON.parse(JSON.stringify(state)));
draw();
setTimeout(() => {
  window.__layouts.forced = 0;
  window.__layouts.dirty = true;
  draw();
  setTimeout(() => {
    const forced = window.__layouts.forced;
    window.__orvelReceive = receive;
    for (const msg of held) receive(msg);
    done(forced);
  }, 800);
}, 800);
"""

STRIP = """
const tabs = Array.from(document.querySelectorAll('#tabsH .tab'));
return {
  animations: document.getAnimations().map((a) => {
    const target = a.effect && a.effect.target;
    return (a.animationName || a.transitionProperty || 'animation') + ' on ' + (target ? target.className : '?');
  }),
  spinners: document.querySelectorAll('.spinner').length,
  loadLine: !document.getElementById('loadLine').hidden && getComputedStyle(document.getElementById('loadLine')).display !== 'none',
  tabs: tabs.map((e) => ({
    active: e.classList.contains('active'), sleeping: e.classList.contains('sleeping'),
    iconOnly: e.classList.contains('icon-only'), width: e.getBoundingClientRect().width,
    title: e.querySelector('.t-title').textContent,
  })),
};
"""


class SleepingTabs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer({"/awake": page("Trang thức")}).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)
        data_dir = tempfile.mkdtemp(prefix="orvel-ui-")
        cls.addClassCleanup(shutil.rmtree, data_dir, True)
        # The session as the browser saves it: the first tab active, the
        # others restored asleep; their addresses are never asked for.
        tabs = [{"profile": "default", "url": cls.server.url("/awake"), "title": "Trang thức", "pinned": False,
                 "group": None}]
        tabs += [{"profile": "default", "url": cls.server.url(f"/sleeping/{n}"), "title": f"Trang ngủ {n}",
                  "pinned": False, "group": None} for n in range(1, SLEEPING)]
        with open(os.path.join(data_dir, "session.json"), "w", encoding="utf-8") as f:
            json.dump({"tabs": tabs, "groups": [], "active": 0, "collapsedProfiles": []}, f)
        cls.browser = Browser("--automation", data_dir=data_dir).__enter__()
        cls.addClassCleanup(cls.browser.__exit__, None, None, None)
        cls.driver = cls.browser.driver

        def settled():
            st = cls.driver.execute_script("return shell.st")
            if not st or len(st.get("tabs", [])) != SLEEPING:
                return None
            active = next((t for t in st["tabs"] if t["id"] == st["active"]), None)
            return active and active["title"] == "Trang thức" and not active["loading"] and st

        cls.state = wait_until(settled, timeout=60, step=0.3, what=f"{SLEEPING} tabs restored, the active one loaded")

    def strip(self):
        return self.driver.execute_script(STRIP)

    def test_the_restored_strip_is_still_and_shows_what_it_did(self):
        asleep = [t for t in self.state["tabs"] if t["id"] != self.state["active"]]
        self.assertTrue(all(t["sleeping"] and not t["loading"] for t in asleep), "every background tab asleep")
        shown = wait_until(lambda: (lambda s: not s["animations"] and s)(self.strip()), timeout=20,
                           what="no animation in the chrome page")
        self.assertEqual(shown["spinners"], 0, "no tab shows a spinner")
        self.assertFalse(shown["loadLine"], "the loading bar is hidden")
        self.assertEqual(len(shown["tabs"]), SLEEPING)
        active = [t for t in shown["tabs"] if t["active"]]
        self.assertEqual([t["title"] for t in active], ["Trang thức"])
        self.assertFalse(active[0]["iconOnly"], "the active tab keeps its title")
        background = [t for t in shown["tabs"] if not t["active"]]
        self.assertTrue(all(t["sleeping"] for t in background))
        # A strip of 300 tabs overflows: its tabs are at their narrowest.
        for t in background:
            self.assertEqual(t["iconOnly"], t["width"] < 78, t)
        self.assertTrue(any(t["iconOnly"] for t in background))

    def test_a_state_costs_the_same_layouts_for_few_tabs_and_for_hundreds(self):
        self.driver.execute_script(COUNT_LAYOUTS)
        few = dict(self.state, tabs=self.state["tabs"][:3])
        layouts = {}
        try:
            for name, state in (("3 tabs", few), (f"{SLEEPING} tabs", self.state)):
                layouts[name] = self.driver.execute_async_script(LAYOUTS_OF_STATE, state)
        finally:
            self.driver.execute_async_script(LAYOUTS_OF_STATE, self.state)
        self.assertLessEqual(layouts[f"{SLEEPING} tabs"], layouts["3 tabs"] + 2, layouts)
        # Drawn again from the whole state, the strip is as it was.
        self.assertEqual(len(self.strip()["tabs"]), SLEEPING)


if __name__ == "__main__":
    unittest.main()
