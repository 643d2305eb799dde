#include "win/mod/browser_loop.h"

#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"
#include "win/app/overview.h"
#include "win/app/split_divider.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/tick.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_drag.h"

namespace orvel::win {

void BrowserLoop::user_event(App& app, AppEvent&& event) {
  // The loop has made the message's window active already; a window gone
  // meanwhile was dropped there.
  (void)handle_user_event(app, commands_, std::move(event));
}

void BrowserLoop::tick(App& app) {
  win::tick(app, upkeep_);
}

void BrowserLoop::hover_edges(App& app, double x, double y) {
  hover_split_divider(app, x, y);
}

void BrowserLoop::cursor_left(App& app) {
  leave_split_divider(app);
}

void BrowserLoop::press_edges(App& app, bool pressed) {
  press_split_divider(app, pressed);
}

void BrowserLoop::save_bookmarks(App& app) {
  save_all_bookmarks(app);
}

void BrowserLoop::flush_history(App& app) {
  flush_all_history(app);
}

void BrowserLoop::Upkeep::close_window(App& app) {
  win::close_window(app);
}

void BrowserLoop::Upkeep::drop_dragged_window(App& app, uint32_t window) {
  win::drop_dragged_window(app, window);
}

void BrowserLoop::Upkeep::finish_overview_open(App& app) {
  win::finish_overview_open(app);
}

void BrowserLoop::Upkeep::flush_history(App& app) {
  flush_all_history(app);
}

}  // namespace orvel::win
