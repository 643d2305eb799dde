#pragma once

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// What closing a window asks of the parts around it. Publishing the
// watchdog's state does nothing here: the loop publishes it after every
// event, and a test can watch when closing asks for it.
class WindowCloseServices {
 public:
  virtual ~WindowCloseServices() = default;
  // Whether the tab has a download in progress.
  virtual bool tab_downloading(const App& app, uint64_t tab);
  // Window `closed` hosted the side panel: it moves into the active window.
  virtual void side_panel_window_closed(App& app, uint32_t closed);
  virtual void publish_watchdog_state(App&) {}
};

// Closes the active window, its peek windows first. The browser never
// stays without a normal window: closing the last one (or the only window
// of any kind) asks the loop to quit instead, which saves the window with
// the session. Its tabs reach the reopen stack (a peek window's do not),
// pages with a download running stay alive, hidden, in the window that
// becomes active, and every other page is released.
void close_window(App& app, WindowCloseServices& services);
// The same with the browser's own services.
void close_window(App& app);

}  // namespace orvel::win
