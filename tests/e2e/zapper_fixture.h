#pragma once

// Real web views with the element zapper evaluated in the browser's
// isolated world as the browser launches it, every message the view
// delivers kept, and the picker's closed shadow root within the test's
// reach.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/page_world_fixture.h"

namespace orvel::testing {

// The zapper script as shipped.
inline std::string zapper_script() {
  std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/ui/page/zapper.js");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What the browser appends to the script to start the picker.
inline constexpr char kZapperLaunch[] = "\n;window.__orvelZapper && window.__orvelZapper.start();";

// Run in the isolated world before the zapper: keeps the shadow root that
// the zapper attaches to its own element as `window.__zapperRoot`, which
// the closed mode would hide from the test too.
inline constexpr char kCatchZapperRoot[] = R"js(
if (!window.__zapperCatch) {
  window.__zapperCatch = true;
  const attach = Element.prototype.attachShadow;
  Element.prototype.attachShadow = function (init) {
    const root = attach.call(this, init);
    if (this.localName === 'orvel-zapper') window.__zapperRoot = root;
    return root;
  };
}
0)js";

class ZapperTest : public PageWorldTest {
 protected:
  // A view of `url` with nothing of the browser's in it, loaded.
  platform::WebView& open_page(const std::string& url) {
    platform::ViewSpec spec;
    spec.url = url;
    spec.store = platform::ViewSpec::Ephemeral;
    spec.hooks.message = [this](std::string, std::string text, bool from_helper) {
      messages.push_back({nlohmann::json::parse(text, nullptr, false), from_helper});
    };
    platform::WebView& made = view(std::move(spec));
    made.place({0, 0, 800, 600});
    EXPECT_TRUE(
        wait_page(made, "location.href === " + nlohmann::json(url).dump() + " && document.readyState === 'complete'"))
        << url;
    return made;
  }

  // The value of `js` in the isolated world, as JSON; null when it has none.
  nlohmann::json helper(platform::WebView& v, const std::string& js) {
    std::optional<std::string> result;
    v.evaluate(js, platform::ScriptWorld::Helper, [&](std::string json) { result = std::move(json); });
    if (!run_until([&] { return result.has_value(); }, std::chrono::seconds(10))) {
      ADD_FAILURE() << "no answer to " << js;
      return nullptr;
    }
    return result->empty() ? nlohmann::json() : nlohmann::json::parse(*result, nullptr, false);
  }

  // Evaluates the script as the browser does, with or without the launch line.
  void launch(platform::WebView& v, bool start = true) {
    helper(v, kCatchZapperRoot);
    helper(v, zapper_script() + (start ? kZapperLaunch : ""));
    ASSERT_EQ(helper(v, "typeof window.__orvelZapper"), "object");
    if (start) {
      ASSERT_TRUE(wait_page(v, "document.querySelector('orvel-zapper')"));
    }
  }

  // What the picker shows: its hint, whether undo is enabled, and the
  // highlight box and label when they are shown.
  nlohmann::json picker(platform::WebView& v) {
    return helper(v, R"js((() => {
      const root = window.__zapperRoot;
      const shown = (el) => el.style.display === 'block';
      const box = root.querySelector('.box'), label = root.querySelector('.label');
      return {
        hint: root.querySelector('.hint').textContent,
        undo: !root.querySelectorAll('button')[0].disabled,
        box: shown(box) ? [box.style.left, box.style.top, box.style.width, box.style.height].map(parseFloat) : null,
        label: shown(label) ? label.textContent : null,
        labelElements: label.children.length,
      };
    })())js");
  }

  // Synthesised pointer events at the middle of the element `css` picks,
  // dispatched in the page's world; true when the default was prevented.
  bool pointer(platform::WebView& v, const std::string& type, const std::string& css) {
    return eval(v, "(() => { const el = document.querySelector(" + nlohmann::json(css).dump() +
                       "); const r = el.getBoundingClientRect();"
                       "return !el.dispatchEvent(new MouseEvent(" +
                       nlohmann::json(type).dump() +
                       ", {bubbles: true, cancelable: true, composed: true,"
                       " clientX: r.left + r.width / 2, clientY: r.top + r.height / 2})); })()") == true;
  }
  // Moves over the element `css` picks and clicks it.
  bool move_and_click(platform::WebView& v, const std::string& css) {
    pointer(v, "mousemove", css);
    return pointer(v, "click", css);
  }
  // A key pressed on the page; true when the default was prevented.
  bool key(platform::WebView& v, const std::string& name, bool ctrl = false) {
    return eval(v, "!document.dispatchEvent(new KeyboardEvent('keydown', {key: " + nlohmann::json(name).dump() +
                       ", ctrlKey: " + (ctrl ? "true" : "false") + ", bubbles: true, cancelable: true}))") == true;
  }

  // The zapper's messages so far, in order, each marked with whether the
  // isolated world sent it.
  std::vector<std::pair<nlohmann::json, bool>> zapper_messages() const {
    std::vector<std::pair<nlohmann::json, bool>> out;
    for (const PageMessage& m : messages) {
      const std::string t = m.body.is_object() ? m.body.value("t", "") : "";
      if (t == "zap" || t == "zapUndo" || t == "zapDone") out.emplace_back(m.body, m.from_helper);
    }
    return out;
  }
  // Waits until the zapper has sent `n` messages.
  bool wait_zapper_messages(size_t n) {
    return run_until([&] { return zapper_messages().size() >= n; }, std::chrono::seconds(10));
  }
};

}  // namespace orvel::testing
