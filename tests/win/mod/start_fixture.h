/*
 * Runs the real create_app on the headless platform and lets a test read back what start-up asked
 * for. The window and the services each append to a `calls` list of their own, so order can be
 * checked within a list but not between the two. Tabs go straight into the app's tab store and get
 * no view here. StartFixture::start() ties the pieces together and returns the finished App.
 */
#pragma once

// Start-up over the headless desktop: a stand-in window that makes the main
// window and its chrome and popup views through the platform layer, and
// services that only note that they were asked for.

#include <string>
#include <vector>

#include "core/log/log.h"
#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "support/data_key.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "win/mod/create_app.h"

namespace orvel::win::testing {

class StandInWindow final : public StartWindow {
 public:
  // One line per request, added before the work is done, so a build that fails halfway is still
  // listed.
  std::vector<std::string> calls;

  // Stops at the first failure and returns its error; what was made before that stays in app.win.
  // The order is forced: a view needs its window, and the popup window needs the main window as
  // its owner.
  Status build_main_window(App& app) override {
    calls.push_back("build");
    // The casts are needed because braces do not allow an integer variable to narrow to double.
    platform::WindowSpec spec{.title = "Orvel Browser",
                              .w = static_cast<double>(app.settings.window.width),
                              .h = static_cast<double>(app.settings.window.height)};
    auto window = app.platform.create_window(spec);
    if (!window) return window.error();
    app.win.window = std::move(*window);
    auto shell = app.platform.create_view(*app.win.window, {.name = "shell", .url = "orvel://localhost/shell"});
    if (!shell) return shell.error();
    app.win.shell_view = std::move(*shell);
    auto popup_window = app.platform.create_window(
        {.title = "Orvel Browser", .kind = platform::WindowSpec::Child, .owner = app.win.window.get()});
    if (!popup_window) return popup_window.error();
    app.win.popup_window = std::move(*popup_window);
    auto popup = app.platform.create_view(*app.win.popup_window, {.name = "popup", .url = "orvel://localhost/popup"});
    if (!popup) return popup.error();
    app.win.popup_view = std::move(*popup);
    return {};
  }
  // Needs a successful build_main_window first, since the window pointer is used unchecked.
  void show_main_window(App& app) override {
    calls.push_back("show");
    app.win.window->show(true);
  }
  // Missing values fall back to the "default" profile and the new tab page. The recorded line then
  // says "open newtab", while the store receives the full internal address.
  uint64_t open_tab(App& app, std::optional<std::string> url, std::optional<std::string> profile, bool incognito,
                    std::optional<uint64_t> opener, bool activate) override {
    calls.push_back("open " + url.value_or("newtab"));
    return tabs::insert_new_tab(app.win.tabs, profile.value_or("default"), incognito,
                                url.value_or("orvel://localhost/newtab"), opener, activate, log::epoch_ms_now());
  }
  void activate_tab(App& app, uint64_t tab) override {
    calls.push_back("activate " + std::to_string(tab));
    tabs::mark_tab_active(app.win.tabs, tab, log::epoch_ms_now());
  }
  // Inserts the tab directly, not through open_tab, so the list gains a "page" line and no "open"
  // line. The tab is active, not private, and has no opener.
  void open_internal_page(App& app, std::string_view page) override {
    calls.push_back("page " + std::string(page));
    tabs::insert_new_tab(app.win.tabs, "default", false, "orvel://localhost/" + std::string(page), std::nullopt, true,
                         log::epoch_ms_now());
  }
};

class RecordingStartServices final : public StartServices {
 public:
  std::vector<std::string> calls;

  void load_downloads(App&) override { calls.push_back("downloads"); }
  void load_usage(App&) override { calls.push_back("usage"); }
  void watch_hangs(App&) override { calls.push_back("hangs"); }
  void update_filters(App&, bool download, bool force) override {
    // The spacing is literal: download alone gives "filters download", force alone gives "filters
    // force" with two spaces, and neither leaves a trailing space.
    calls.push_back(std::string("filters ") + (download ? "download" : "") + (force ? " force" : ""));
  }
  void migrate_site_icons(App&) override { calls.push_back("icons"); }
  void start_import(App&, const SyncSource& source, uint64_t request) override {
    calls.push_back("import " + source.browser + " " + std::to_string(request));
  }
};

// A data directory of its own, no data key (files are plain), and the log.
struct StartFixture {
  // Declaration order matters: members are built from top to bottom, so the directory exists
  // before the variable that names it, and the desktop before the loop that runs on it.
  orvel::testing::TempDir dir;
  orvel::testing::ScopedEnv env{"ORVEL_DATA_DIR", dir.path().string()};
  orvel::testing::LogCapture logs;
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  StandInWindow window;
  RecordingStartServices services;

  StartFixture() { orvel::testing::use_data_key(std::nullopt); }

  std::unique_ptr<App> start() {
    auto app = create_app(loop, loop.proxy(), window, services);
    // Throws instead of returning null, so gtest reports the start-up error's text and the test
    // ends there.
    if (!app) throw std::runtime_error(app.message());
    return std::move(app).value();
  }
};

}  // namespace orvel::win::testing
