/*
 * Connects the event loop to the browser's modules: events, pointer moves and closing steps come
 * in through BrowserLoop and go on to free functions. Periodic work takes a second path, as tick
 * hands upkeep_ to win::tick, and the Upkeep methods are thin forwards to the modules that do each
 * job. State lives in App, not here. Where a method shares its name with the function it calls,
 * `win::` keeps the call from finding the method itself.
 */
#include "win/mod/browser_loop.h"

#include "core/downloads/download_list.h"
#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"
#include "win/app/overview.h"
#include "win/app/page_capture.h"
#include "win/app/save_notice.h"
#include "win/app/split_divider.h"
#include "win/cmd/omnibox_suggestions.h"
#include "win/downloads/download_events.h"
#include "win/downloads/download_upkeep.h"
#include "win/downloads/downloads_page.h"
#include "win/downloads/kept_pages.h"
#include "win/media/mini_player.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/tick.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_drag.h"
#include "win/side/side_grip.h"
#include "win/side/side_state.h"
#include "win/side/side_views.h"
#include "win/update/update_flow.h"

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
  // Both edges hear of every move, so the one the pointer has just left can drop its hover while
  // the other takes it up.
  hover_split_divider(app, x, y);
  hover_side_panel_edge(app, x, y);
}

void BrowserLoop::cursor_left(App& app) {
  leave_split_divider(app);
  leave_side_panel_edge(app);
}

void BrowserLoop::press_edges(App& app, bool pressed) {
  press_split_divider(app, pressed);
  press_side_panel_edge(app, pressed);
}

void BrowserLoop::open_mini_player(App& app) {
  win::open_mini_player(app);
}

void BrowserLoop::save_bookmarks(App& app) {
  save_all_bookmarks(app);
}

void BrowserLoop::flush_history(App& app) {
  flush_all_history(app);
}

// Same count as Upkeep::downloads_in_flight tests, so the two can't disagree: two running
// downloads give 2 here and true there.
size_t BrowserLoop::unfinished_downloads(const App& app) {
  return downloads::count_in_flight(app.downloads);
}

void BrowserLoop::save_downloads_and_usage(App& app) {
  save_download_list(app, true);
  // An empty result means there is no outcome to report; a Status is passed to note_save whether
  // the save succeeded or failed.
  if (const std::optional<Status> saved = save_usage(app.usage_tracker, usage_file_path(), app.platform.now(), true))
    note_save(app, saved_data::kUsage, *saved);
}

// Empties the app's own holders of views outside the tabs: kept pages, mini player, side views and
// the side header.
void BrowserLoop::close_background_views(App& app) {
  app.kept_pages.clear();
  close_mini_player(app);
  app.side.views.clear();
  app.side.header.reset();
}

void BrowserLoop::Upkeep::check_update(App& app, bool manual) {
  win::check_update(app, manual);
}

bool BrowserLoop::Upkeep::downloads_in_flight(const App& app) {
  return downloads::count_in_flight(app.downloads) > 0;
}

std::vector<DownloadPollOutcome> BrowserLoop::Upkeep::poll_downloads(App& app, int64_t now_ms) {
  // The cast expects a time of zero or more; a negative one would wrap to a huge unsigned value.
  return poll_web_downloads(app, static_cast<uint64_t>(now_ms));
}

void BrowserLoop::Upkeep::notify_download_finished(App& app, uint64_t id) {
  win::notify_download_finished(app, id);
}

void BrowserLoop::Upkeep::release_kept_pages(App& app) {
  win::release_kept_pages(app);
}

void BrowserLoop::Upkeep::refresh_downloads(App& app) {
  win::refresh_downloads(app, false);
}

void BrowserLoop::Upkeep::save_downloads(App& app) {
  save_download_list(app, false);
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

bool BrowserLoop::Upkeep::flush_history(App& app) {
  // Differs from continue_history_flush only in the flag, true here and false there. The step's
  // answer is kept in a variable because waiting suggestions must be answered after the step, yet
  // the caller needs to know whether flushing goes on.
  const bool under_way = step_history_flushes(app, true);
  answer_waiting_suggestions(app);
  return under_way;
}

bool BrowserLoop::Upkeep::continue_history_flush(App& app) {
  const bool under_way = step_history_flushes(app, false);
  answer_waiting_suggestions(app);
  return under_way;
}

void BrowserLoop::Upkeep::move_side_views_to_window(App& app) {
  win::move_side_views_to_window(app);
}

// The result of opening is dropped, so the caller learns nothing of a failure.
void BrowserLoop::Upkeep::open_side_app(App& app, std::string_view id) {
  (void)win::open_side_app(app, id);
}

void BrowserLoop::Upkeep::sync_side_view_visibility(App& app) {
  win::sync_side_view_visibility(app);
}

void BrowserLoop::Upkeep::push_side_state(App& app) {
  win::push_side_state(app);
}

void BrowserLoop::Upkeep::capture_page(App& app, uint64_t tab) {
  win::capture_page(app, tab);
}

}  // namespace orvel::win
