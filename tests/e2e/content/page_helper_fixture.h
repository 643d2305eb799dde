#pragma once

// Pages with the browser's page helper on the real engine: a window on a
// display of the test's own, content views built as tabs build them (both
// parts of the helper, the configuration baked in), what the pages post,
// scripts evaluated in either world, and real pointer input by xdotool.
//
// A test runs as one list of steps in one run of the loop (the loop runs
// once): each step is looked at until it holds, then the next one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/page/page_config.h"
#include "e2e/content/held_internal.h"
#include "support/child_process.h"
#include "win/app/page_feature_config.h"
#include "win/content/content_registry.h"
#include "win/content/content_view.h"
#include "win/content/view_ops.h"

// Last: it brings Xlib's macros.
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {

using namespace std::chrono_literals;

// One message a page posted.
struct Posted {
  platform::Instant at{};
  uint64_t view = 0;
  std::string url, text;
  bool from_helper = false;
};

class PageHelperTest : public GtkAppTest<::testing::Test> {
 protected:
  static constexpr int kWidth = 1000, kHeight = 700;
  static constexpr const char* kTitle = "Orvel page helper";
  using Step = std::function<bool()>;

  PageHelperTest() : GtkAppTest(1280, 800, 1) {}

  void SetUp() override {
    GtkAppTest::SetUp();
    auto made = platform->create_window({.title = kTitle, .w = kWidth, .h = kHeight});
    ASSERT_TRUE(made.ok()) << made.message();
    window = std::move(*made);
    window->show(true);
  }
  void TearDown() override {
    views.clear();
    held_internal_requests().clear();
    window.reset();
    GtkAppTest::TearDown();
  }

  // A view as a tab gets it, filling the window, shown.
  ContentView& open(const std::string& url, const page::PageConfig& config = {}) {
    page::PageHelper helper = page_helper_for(config);
    auto made = create_content_view({.profile_key = "orvel-default",
                                     .url = url,
                                     .page_helper = std::move(helper.helper),
                                     .page_world_helper = std::move(helper.page_world),
                                     .frame = {0, 0, kWidth, kHeight},
                                     .view_id = views.size() + 1},
                                    *platform, *window, loop->proxy(), registry);
    if (!made) ADD_FAILURE() << made.message();
    views.push_back(std::make_unique<ContentView>(std::move(*made)));
    place_view(*views.back(), {0, 0, kWidth, kHeight});
    return *views.back();
  }

  // --- steps

  // Runs the steps in order; false after `limit`, the step that did not
  // hold in `failed_step`.
  bool run_steps(std::vector<Step> steps, std::chrono::milliseconds limit = 60s) {
    size_t at = 0;
    const platform::Instant give_up = platform->now() + limit;
    const int code = loop->run([&](AppLoop::Event&& event, platform::ControlFlow& flow) {
      if (auto* app_event = std::get_if<AppEvent>(&event)) take(std::move(*app_event));
      while (at < steps.size() && steps[at]()) ++at;
      if (at == steps.size()) return flow.exit(0);
      if (platform->now() >= give_up) return flow.exit(1);
      flow.wait_until(platform->now() + 20ms);
    });
    failed_step = at;
    return code == 0;
  }

  static Step act(std::function<void()> fn) {
    return [fn = std::move(fn)] {
      fn();
      return true;
    };
  }

  // Holds once `fn` has answered JSON that satisfies `ok`; asks again after
  // each answer that does not. The last answer goes to `*last`.
  Step until(ContentView& view, platform::ScriptWorld world, std::string js, std::function<bool(const std::string&)> ok,
             std::shared_ptr<std::string> last = nullptr) {
    struct State {
      bool asking = false;
      std::optional<std::string> answer;
    };
    auto state = std::make_shared<State>();
    if (!last) last = std::make_shared<std::string>();
    return [this, &view, world, js = std::move(js), ok = std::move(ok), state, last] {
      if (state->answer) {
        *last = *state->answer;
        last_answer = *last;
        if (ok(*state->answer)) return true;
        state->answer.reset();
      }
      if (!state->asking && view.view) {
        state->asking = true;
        view.view->evaluate(js, world, [state](std::string json) {
          state->asking = false;
          state->answer = std::move(json);
        });
      }
      return false;
    };
  }
  Step until_equal(ContentView& view, platform::ScriptWorld world, std::string js, std::string want) {
    return until(view, world, std::move(js), [want = std::move(want)](const std::string& got) { return got == want; });
  }

  // Holds `ms` after it is first looked at: for letting a page's own
  // timers run out before a later step checks what they did.
  Step pause(std::chrono::milliseconds ms) {
    auto start = std::make_shared<std::optional<platform::Instant>>();
    return [this, ms, start] {
      if (!*start) *start = platform->now();
      return platform->now() >= **start + ms;
    };
  }

  // Messages from the helper's world whose tag is `t`.
  std::vector<Posted> from_helper(std::string_view t) const {
    std::vector<Posted> out;
    const std::string tag = "{\"t\":\"" + std::string(t) + "\"";
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(out),
                 [&](const Posted& p) { return p.from_helper && p.text.starts_with(tag); });
    return out;
  }

  // --- real input

  // The window's origin on the display.
  std::pair<int, int> origin() const {
    const auto windows = display.windows_of(::getpid(), kTitle);
    return windows.empty() ? std::pair{0, 0} : display.position_of(windows.front());
  }
  // Runs xdotool with these arguments and waits for it.
  void xdotool(std::vector<std::string> args) const { orvel::testing::ChildProcess("/usr/bin/xdotool", args).wait(); }
  void pointer_to(int x, int y) const {
    const auto [ox, oy] = origin();
    xdotool({"mousemove", std::to_string(ox + x), std::to_string(oy + y)});
  }

  std::unique_ptr<platform::Window> window;
  std::shared_ptr<ContentRegistry> registry = std::make_shared<ContentRegistry>();
  std::vector<std::unique_ptr<ContentView>> views;
  std::vector<Posted> messages;
  // Every application event, for a test that hands them on.
  std::function<void(AppEvent&&)> on_event;
  size_t failed_step = 0;
  std::string last_answer;  // the last answer a step looked at, for failures

 private:
  void take(AppEvent&& event) {
    if (auto* ipc = std::get_if<AppEvent::ContentIpc>(&event.value))
      messages.push_back({platform->now(), ipc->tab, ipc->url, ipc->text, ipc->from_helper});
    if (on_event) on_event(std::move(event));
  }
};

}  // namespace orvel::win::testing
