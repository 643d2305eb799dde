#pragma once

// The active window of an App on the headless double: a 1280 × 820-point
// native window with its chrome view ("shell"), the default profile, a data
// directory of its own and the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "win/app/app.h"
#include "win/app/history_stores.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win::testing {

class TabWindow : public ::testing::Test {
 protected:
  orvel::testing::TempDir dir;
  orvel::testing::ScopedEnv env{"ORVEL_DATA_DIR", dir.path().string()};
  orvel::testing::LogCapture logs;
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};

  // The history's jobs (its opening, a clear) held back by
  // `hold_history_work` until `finish_history_work`.
  std::vector<std::function<void()>> held_history_work;

  TabWindow() {
    app.profiles = profiles::default_profiles();
    app.win = make_window(0, WindowKind::Normal);
    app.focus_order = {0};
    // The history opens and clears at once, as most tests read it next.
    app.start_history_work = [](std::function<void()> job) {
      job();
      return true;
    };
  }

  // From now on the history's jobs wait, as on a worker that has not got
  // to them yet.
  void hold_history_work() {
    app.start_history_work = [this](std::function<void()> job) {
      held_history_work.push_back(std::move(job));
      return true;
    };
  }
  // Runs the held jobs, and those they lead to, then the tick's part that
  // takes the stores back.
  void finish_history_work() {
    while (!held_history_work.empty()) {
      for (std::function<void()>& job : std::exchange(held_history_work, {})) job();
      (void)step_history_flushes(app, false);
    }
  }

  // A window with its native window and chrome view ("shell" for window 0,
  // "shell-<id>" for the others); its tab ids start where its id says.
  WindowRecord make_window(uint32_t id, WindowKind::Kind kind) {
    WindowRecord w;
    w.id = id;
    w.kind.kind = kind;
    w.tabs = tabs::empty_tab_store(id);
    w.window = desktop.create_window({.title = "Orvel Browser", .w = 1280, .h = 820}).value();
    const std::string name = id == 0 ? "shell" : "shell-" + std::to_string(id);
    w.shell_view = desktop.create_view(*w.window, {.name = name}).value();
    w.insets = {0, 90, 0, 0};
    w.shell_ready = true;
    return w;
  }

  // The active window's popup layer: its child window and the popup page
  // ("popup").
  platform::HeadlessWindow& add_popup_layer() {
    app.win.popup_window = desktop
                               .create_window({.title = "Orvel Browser",
                                               .w = 10,
                                               .h = 10,
                                               .kind = platform::WindowSpec::Child,
                                               .owner = app.win.window.get()})
                               .value();
    app.win.popup_view = desktop.create_view(*app.win.popup_window, {.name = "popup"}).value();
    return *desktop.window(app.win.popup_window->id());
  }

  // A tab put straight into the active window's model, without a view.
  uint64_t add_tab(const std::string& url, const std::string& profile = "default", bool incognito = false) {
    return tabs::insert_new_tab(app.win.tabs, profile, incognito, url, std::nullopt, false, log::epoch_ms_now());
  }

  platform::HeadlessView* view_of(uint64_t tab) const { return desktop.view("tab-" + std::to_string(tab)); }

  const tabs::Tab& tab(uint64_t id) const { return *tabs::tab_by_id(app.win.tabs, id); }

  // The ops of one journal target, in order (args after a space when set).
  std::vector<std::string> ops(const std::string& target) const {
    std::vector<std::string> out;
    for (const auto& e : desktop.journal())
      if (e.target == target) out.push_back(e.args.empty() ? e.op : e.op + " " + e.args);
    return out;
  }

  // Messages to the chrome page that mention `text`.
  size_t shell_messages(const std::string& text) const {
    auto all = ops("view shell");
    return std::count_if(all.begin(), all.end(), [&](const std::string& op) {
      return op.starts_with("evaluate") && op.find(text) != std::string::npos;
    });
  }

  std::vector<std::string> errors() const { return logs.messages(log::Level::Error); }
  std::vector<std::string> infos() const { return logs.messages(log::Level::Info); }
};

}  // namespace orvel::win::testing
