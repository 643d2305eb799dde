#pragma once

// What the event loop's handler hands on: application events to their
// dispatcher, the batch-end notice to the periodic tick, and the parts of
// window events and of the quit sequence that belong to other parts of the
// browser. Here they do nothing: the running browser's loop overrides
// those it has.

#include <cstddef>

#include "win/app/app.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

class LoopServices {
 public:
  virtual ~LoopServices() = default;

  virtual CommandServices& commands() = 0;
  // One application event, in the window made active for it.
  virtual void user_event(App& app, AppEvent&& event) = 0;
  // Every pending event was handled.
  virtual void tick(App& app) = 0;

  // The pointer over the active window's main window: the side panel's
  // edge and the split divider follow it (points in physical pixels).
  virtual void hover_edges(App&, double /*x*/, double /*y*/) {}
  virtual void cursor_left(App&) {}
  virtual void press_edges(App&, bool /*pressed*/) {}
  virtual void place_toolbar_on_move(App&) {}
  virtual void open_mini_player(App&) {}
  virtual void publish_watchdog_state(App&) {}

  // The quit sequence.
  virtual size_t unfinished_downloads(const App&) { return 0; }  // in progress
  virtual void flush_history(App&) {}
  virtual void save_bookmarks(App&) {}
  virtual void save_downloads_and_usage(App&) {}  // forced, whatever their throttles say
  virtual void close_background_views(App&) {}    // kept download pages, mini player, side panel
};

}  // namespace orvel::win
