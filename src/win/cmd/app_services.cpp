/*
 * Connects the command handlers' service interface to the free functions that do the work. Apart
 * from toggle_fullscreen, the methods pass their arguments on to the function of the same name in
 * win. The class keeps no state of its own: what changes lives in the App handed in.
 */
#include "win/cmd/app_services.h"

#include "win/app/bookmark_stores.h"
#include "win/app/host_warm_up.h"
#include "win/app/overview.h"
#include "win/app/page_capture.h"
#include "win/app/popup_state.h"
#include "win/app/site_icons.h"
#include "win/app/split_view.h"
#include "win/app/tab_thumbnails.h"
#include "win/app/view_layout.h"
#include "win/cmd/omnibox_suggestions.h"
#include "win/cmd/push_settings.h"
#include "win/media/media_command.h"
#include "win/media/mini_player.h"
#include "win/multiwin/window_drag.h"
#include "win/multiwin/window_merge.h"
#include "win/side/side_actions.h"
#include "win/side/side_state.h"
#include "win/side/side_width.h"
#include "win/tasks/measurement.h"

namespace orvel::win {

// The win:: prefix is needed here and in the methods below: inside a member the bare name finds
// the member first, which would call itself without end.
void AppCommandServices::relayout(App& app) {
  win::relayout(app);
}

// The record is flipped first and the native window is then set to that value, so the two agree
// even if the window was in another mode before. The views are framed after the switch, and the
// dirty flag has the chrome page told, whose "fullscreen" key reads the same record.
void AppCommandServices::toggle_fullscreen(App& app) {
  app.win.fullscreen = !app.win.fullscreen;
  if (app.win.window) app.win.window->set(platform::Window::Fullscreen, app.win.fullscreen);
  win::close_popup(app);
  relayout(app);
  app.win.state_dirty = true;
}

void AppCommandServices::close_popup(App& app) {
  win::close_popup(app);
}

void AppCommandServices::open_overview(App& app) {
  win::open_overview(app);
}

void AppCommandServices::close_overview(App& app, std::optional<uint64_t> activate) {
  win::close_overview(app, activate);
}

void AppCommandServices::capture_page(App& app, uint64_t tab) {
  win::capture_page(app, tab);
}

void AppCommandServices::load_tab_thumbnail(App& app, uint64_t tab) {
  win::load_tab_thumbnail(app, tab);
}

// The function's result is dropped, as the interface has no way to return it.
void AppCommandServices::request_measurement(App& app, std::chrono::nanoseconds max_age) {
  (void)win::request_measurement(app, max_age);
}

void AppCommandServices::start_split(App& app, uint64_t tab) {
  win::start_split(app, tab);
}

void AppCommandServices::swap_split_panes(App& app) {
  win::swap_split_panes(app);
}

void AppCommandServices::offer_split_on_drag(App& app, uint64_t tab, const std::optional<std::string>& side) {
  win::offer_split_on_drag(app, tab, side);
}

void AppCommandServices::start_split_by_drag(App& app, uint64_t tab) {
  win::start_split_by_drag(app, tab);
}

void AppCommandServices::split_with_new_tab(App& app) {
  win::split_with_new_tab(app);
}

void AppCommandServices::end_split(App& app) {
  win::end_split(app);
}

void AppCommandServices::drag_split_divider(App& app, bool done, double x) {
  win::drag_split_divider(app, done, x);
}

void AppCommandServices::drag_tab_out(App& app, uint64_t tab, bool at_cursor) {
  win::drag_tab_out(app, tab, at_cursor);
}

void AppCommandServices::merge_window_into(App& app) {
  win::merge_window_into(app);
}

OmniboxSuggestions AppCommandServices::omnibox_suggestions(App& app, std::string_view text) {
  return win::omnibox_suggestions(app, text);
}

void AppCommandServices::warm_up_host(App& app, std::string_view host) {
  win::warm_up_host(app, host);
}

void AppCommandServices::fetch_site_icons(App& app, const std::vector<std::string>& hosts) {
  win::fetch_site_icons(app, hosts);
}

// May be null, which handlers check before use. They edit the tree through this pointer and then
// call save_bookmarks with the same profile.
bookmarks::Bookmarks* AppCommandServices::profile_bookmarks(App& app, std::string_view profile) {
  return win::profile_bookmarks(app, profile);
}

void AppCommandServices::save_bookmarks(App& app, std::string_view profile) {
  win::save_bookmarks(app, profile);
}

void AppCommandServices::push_settings(App& app) {
  win::push_settings(app);
}

// Also passes this object, so that the media code can call the other window operations, and the
// source, which tells it who sent the command.
void AppCommandServices::media_command(App& app, std::string_view action, uint64_t tab, std::optional<double> value,
                                       const ipc::IpcSource& source) {
  win::media_command(app, *this, action, tab, value, source);
}

void AppCommandServices::mini_player_command(App& app, std::string_view action) {
  win::mini_player_command(app, action);
}

void AppCommandServices::side_header_ready(App& app) {
  win::side_header_ready(app);
}

void AppCommandServices::push_side_state(App& app) {
  win::push_side_state(app);
}

void AppCommandServices::run_side_panel_action(App& app, std::string_view action,
                                               const std::optional<std::string>& id) {
  // The action runs in an environment of its own with the shell as the sender, whichever page led
  // to it. The environment is a local and ends with this call, so it must not be kept for later
  // work.
  CommandEnv env{app, *this, ipc::IpcSource::shell()};
  win::run_side_panel_action(env, action, id);
}

void AppCommandServices::set_side_panel_width(App& app, double width, bool done) {
  win::set_side_panel_width(app, width, done);
}

void AppCommandServices::prune_side_views(App& app) {
  win::prune_side_views(app);
}

}  // namespace orvel::win
