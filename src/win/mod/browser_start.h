#pragma once

// The first browser window of a run, as start-up builds and shows it.

#include <chrono>
#include <functional>

#include "win/mod/create_app.h"

namespace orvel::win {

class BrowserStartWindow final : public StartWindow {
 public:
  using Sleep = std::function<void(std::chrono::milliseconds)>;

  // `sleep` waits between attempts at the chrome view; the thread's own
  // sleep when empty.
  explicit BrowserStartWindow(Sleep sleep = {});

  Status build_main_window(App& app) override;
  void show_main_window(App& app) override;
  uint64_t open_tab(App& app, std::optional<std::string> url, std::optional<std::string> profile, bool incognito,
                    std::optional<uint64_t> opener, bool activate) override;
  void activate_tab(App& app, uint64_t tab) override;
  uint64_t open_waiting_tab(App& app) override;
  void open_internal_page(App& app, std::string_view page) override;

 private:
  Sleep sleep_;
};

// The background work of start-up as far as the browser has it: the
// download list, the filter update, the re-sealing of old site icons and
// the import of the remembered source.
class BrowserStartServices : public StartServices {
 public:
  void load_downloads(App& app) override;
  void load_usage(App& app) override;
  // Turns on the watch that finds pages which stopped answering.
  void watch_hangs(App& app) override;
  void update_filters(App& app, bool download, bool force) override;
  void install_start_rules(App& app) override;
  void migrate_site_icons(App& app) override;
  // Skipped, logged, when the source is no longer one the scan finds.
  void start_import(App& app, const SyncSource& source, uint64_t request) override;
};

}  // namespace orvel::win
