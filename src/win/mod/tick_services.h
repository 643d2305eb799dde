#pragma once

// The parts of the browser the periodic tick drives but does not own. The
// tick keeps every interval and deadline itself. The browser's loop
// (browser_loop.h) provides each part; the defaults here do nothing (or
// answer "nothing"), so that a test gives only the parts it watches —
// except closing a window, which every user must give, and stopping a
// tab's page, which defaults to the task manager's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/app/app.h"
#include "win/tasks/tab_stops.h"

namespace orvel::win {

// What one application of the engine's download report did.
struct DownloadPollOutcome {
  uint64_t id = 0;
  bool finished = false;  // the download completed with this report
  bool changed = false;   // the list shows something new
};

// The download list as the tick sees it.
class TickDownloads {
 public:
  virtual ~TickDownloads() = default;
  // Whether some download of the list is in progress.
  virtual bool downloads_in_flight(const App&) { return false; }
  // Applies what the engine reports of every download in flight to the
  // list (`now_ms`: wall clock), forgetting the engine's entries the list
  // no longer has, and returns the outcome of each application.
  virtual std::vector<DownloadPollOutcome> poll_downloads(App&, int64_t /*now_ms*/) { return {}; }
  virtual void notify_download_finished(App&, uint64_t /*id*/) {}
  virtual void release_kept_pages(App&) {}
  // Both throttle themselves.
  virtual void refresh_downloads(App&) {}
  virtual void save_downloads(App&) {}
};

// The rest of the upkeep of windows the tick triggers.
class TickUpkeep {
 public:
  virtual ~TickUpkeep() = default;
  virtual void check_update(App&, bool /*manual*/) {}
  // Stops the tab's page in the active window, reloading it when asked.
  virtual void stop_tab_page(App& app, uint64_t tab, bool reload) { win::stop_tab_page(app, tab, reload); }
  // Whether the hang watchdog's record names a hung tab's or the active
  // tab's web process.
  virtual bool watchdog_names_tabs(const App&) { return false; }
  virtual void publish_watchdog_state(App&) {}
  // A flush round of every history store opened in this run; between
  // rounds, the next slice of a flush under way. Both say whether a round
  // is still under way.
  virtual bool flush_history(App&) { return false; }
  virtual bool continue_history_flush(App&) { return false; }
  // The side panel, brought into the active window with its apps loaded.
  virtual void move_side_views_to_window(App&) {}
  virtual void open_side_app(App&, std::string_view /*id*/) {}
  virtual void sync_side_view_visibility(App&) {}
  virtual void push_side_state(App&) {}
  virtual void finish_overview_open(App&) {}
  // A snapshot of the active window's tab for its thumbnail.
  virtual void capture_page(App&, uint64_t /*tab*/) {}
};

class TickServices : public TickDownloads, public TickUpkeep {
 public:
  // Closes the active window (its close was requested).
  virtual void close_window(App& app) = 0;
  // The mouse button was released while a tab's window was dragged: drops
  // the window's single tab into the window under the mouse, if any.
  virtual void drop_dragged_window(App&, uint32_t /*window*/) {}
};

}  // namespace orvel::win
