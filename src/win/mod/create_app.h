#pragma once

// Start-up: builds the one App of the process, from the settings and the
// record of the previous run to the first window, its tabs and the
// background workers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/settings/nested.h"
#include "win/app/app.h"
#include "win/mod/app_event.h"

namespace orvel::win {

// What start-up needs of the window layer.
class StartWindow {
 public:
  virtual ~StartWindow() = default;
  // The main window with its chrome and popup views, made hidden.
  virtual Status build_main_window(App& app) = 0;
  // Applies the window state and theme and shows the main window.
  virtual void show_main_window(App& app) = 0;
  // Opens a tab in the active window (the new-tab page without an address).
  virtual uint64_t open_tab(App& app, std::optional<std::string> url, std::optional<std::string> profile,
                            bool incognito, std::optional<uint64_t> opener, bool activate) = 0;
  virtual void activate_tab(App& app, uint64_t tab) = 0;
  // A new-tab tab behind the others whose page waits until it is shown.
  virtual uint64_t open_waiting_tab(App& app) {
    return open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, false);
  }
  virtual void open_internal_page(App& app, std::string_view page) = 0;
};

// The background work start-up hands on: the download list, the usage of
// time-limited sites, the filter-list worker, the re-sealing of old site
// icons, the automatic import and the hang watchdog. Each does nothing
// until its subsystem provides it.
class StartServices {
 public:
  virtual ~StartServices() = default;
  virtual void load_downloads(App&) {}
  virtual void load_usage(App&) {}
  virtual void watch_hangs(App&) {}
  virtual void update_filters(App&, bool /*download*/, bool /*force*/) {}
  // Before the first pages: the content rules a start can have at once.
  virtual void install_start_rules(App&) {}
  virtual void migrate_site_icons(App&) {}
  virtual void start_import(App&, const SyncSource&, uint64_t /*request*/) {}
};

// Builds the App on the main thread, before the loop runs. Fails only when
// the main window or its views cannot be made. `launch_opens_tab`: the
// launch's own tab follows at once and covers the first one, whose page is
// then built only when it is first shown.
Result<std::unique_ptr<App>> create_app(AppLoop& loop, AppProxy proxy, StartWindow& window, StartServices& services,
                                        bool launch_opens_tab = false);

}  // namespace orvel::win
