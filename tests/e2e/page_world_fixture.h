#pragma once

// Real web views running the page-world part of the page helper at
// document start, as a content view runs it, with every message the view
// delivers kept for the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/page/page_config.h"
#include "e2e/gtk_fixture.h"

namespace orvel::testing {

// The page-world script as shipped, with `config` baked in.
inline std::string page_world_script(const page::PageConfig& config) {
  std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/ui/page/page_world.js");
  std::stringstream text;
  text << file.rdbuf();
  std::string script = text.str();
  const std::string marker = "/*__ORVEL_CONFIG__*/{}";
  const size_t at = script.find(marker);
  if (at != std::string::npos) script.replace(at, marker.size(), page::write_page_config(config));
  return script;
}

// `seconds` of a quiet 440 Hz tone as an 8 kHz, 8-bit mono WAV file.
inline std::string wav_tone(double seconds) {
  const uint32_t rate = 8000;
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::string out;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  out += "RIFF";
  put(36 + samples, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  put(rate, 4);  // bytes per second
  put(1, 2);     // block size
  put(8, 2);     // bits per sample
  out += "data";
  put(samples, 4);
  for (uint32_t i = 0; i < samples; ++i)
    out.push_back(static_cast<char>(128 + std::lround(8 * std::sin(2 * M_PI * 440 * i / rate))));
  return out;
}

struct PageMessage {
  nlohmann::json body;
  bool from_helper = false;
};

class PageWorldTest : public GtkPlatformTest {
 protected:
  using Scheme = decltype(platform::ViewHooks::scheme);

  platform::WebView& open(const std::string& url, const page::PageConfig& config = {}, Scheme scheme = {}) {
    platform::ViewSpec spec;
    spec.hooks.scheme = std::move(scheme);
    spec.url = url;
    spec.store = platform::ViewSpec::Profile;
    spec.store_id = {1, 2, 3};
    spec.start_scripts.push_back({.text = page_world_script(config), .world = platform::ScriptWorld::Page});
    spec.hooks.message = [this](std::string, std::string text, bool from_helper) {
      messages.push_back({nlohmann::json::parse(text, nullptr, false), from_helper});
    };
    // Windows the view's gate let through reach the browser, which opens
    // none here; the refusals it tells are kept as well.
    spec.hooks.new_window = [this](std::string url, std::optional<std::string>) {
      windows.push_back(std::move(url));
      return false;
    };
    spec.hooks.window_refused = [this](std::string url) { refused_windows.push_back(std::move(url)); };
    platform::WebView& made = view(std::move(spec));
    made.place({0, 0, 800, 600});  // shown, as a tab's page is
    return made;
  }

  // A view whose document at `url` finished loading (a new view shows a
  // finished empty document before its first page commits).
  platform::WebView& open_loaded(const std::string& url, const page::PageConfig& config = {}, Scheme scheme = {}) {
    platform::WebView& v = open(url, config, std::move(scheme));
    EXPECT_TRUE(
        wait_page(v, "location.href === " + nlohmann::json(url).dump() + " && document.readyState === 'complete'"))
        << url;
    return v;
  }

  // The value of `js` in the page's own world, as JSON; null when it has none.
  nlohmann::json eval(platform::WebView& v, const std::string& js) {
    std::optional<std::string> result;
    v.evaluate(js, platform::ScriptWorld::Page, [&](std::string json) { result = std::move(json); });
    if (!run_until([&] { return result.has_value(); }, std::chrono::seconds(10))) {
      ADD_FAILURE() << "no answer to " << js;
      return nullptr;
    }
    return result->empty() ? nlohmann::json() : nlohmann::json::parse(*result, nullptr, false);
  }

  // Waits until the page's `js` is true.
  bool wait_page(platform::WebView& v, const std::string& js,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const platform::Instant give_up = platform_->now() + limit;
    while (platform_->now() < give_up) {
      if (eval(v, "!!(" + js + ")") == true) return true;
      run_until([] { return false; }, std::chrono::milliseconds(50));
    }
    return false;
  }

  // The messages of kind `t` so far.
  std::vector<nlohmann::json> of(const std::string& t) const {
    std::vector<nlohmann::json> out;
    for (const PageMessage& m : messages)
      if (m.body.is_object() && m.body.value("t", "") == t) out.push_back(m.body);
    return out;
  }

  // Waits for a message of kind `t` that `match` accepts, at or after index `from` of `messages`.
  std::optional<nlohmann::json> wait_message(const std::string& t,
                                             const std::function<bool(const nlohmann::json&)>& match = {},
                                             size_t from = 0,
                                             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::optional<nlohmann::json> found;
    run_until(
        [&] {
          for (size_t i = from; i < messages.size() && !found; ++i) {
            const nlohmann::json& body = messages[i].body;
            if (body.is_object() && body.value("t", "") == t && (!match || match(body))) found = body;
          }
          return found.has_value();
        },
        limit);
    return found;
  }

  // Lets the loop run for `span`, whatever happens.
  void idle(std::chrono::milliseconds span) {
    run_until([] { return false; }, span);
  }

  std::vector<PageMessage> messages;
  std::vector<std::string> windows;
  std::vector<std::string> refused_windows;
};

}  // namespace orvel::testing
