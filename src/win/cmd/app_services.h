#pragma once

// The window operations command handlers call, as the browser carries them
// out today: layout, the fullscreen switch, the popup layer, the tab
// overview and page captures; the other operations do nothing until their parts of the window
// exist.

#include "win/cmd/command_env.h"

namespace orvel::win {

class AppCommandServices final : public CommandServices {
 public:
  void relayout(App& app) override;
  // Flips the user's fullscreen of the active window, native window and
  // record together, and frames the views anew.
  void toggle_fullscreen(App& app) override;
  void close_popup(App& app) override;
  void open_overview(App& app) override;
  void close_overview(App& app, std::optional<uint64_t> activate) override;
  void capture_page(App& app, uint64_t tab) override;
  void load_tab_thumbnail(App& app, uint64_t tab) override;
  // The task manager's measurement of the processes.
  void request_measurement(App& app, std::chrono::nanoseconds max_age) override;
  void start_split(App& app, uint64_t tab) override;
  void swap_split_panes(App& app) override;
  void offer_split_on_drag(App& app, uint64_t tab, const std::optional<std::string>& side) override;
  void start_split_by_drag(App& app, uint64_t tab) override;
  void split_with_new_tab(App& app) override;
  void end_split(App& app) override;
  void drag_split_divider(App& app, bool done, double x) override;
  void drag_tab_out(App& app, uint64_t tab, bool at_cursor) override;
  void merge_window_into(App& app) override;
  OmniboxSuggestions omnibox_suggestions(App& app, std::string_view text) override;
  void warm_up_host(App& app, std::string_view host) override;
  void fetch_site_icons(App& app, const std::vector<std::string>& hosts) override;
  // The profiles' bookmark stores of bookmark_stores.h.
  bookmarks::Bookmarks* profile_bookmarks(App& app, std::string_view profile) override;
  void save_bookmarks(App& app, std::string_view profile) override;
  void push_settings(App& app) override;
  void media_command(App& app, std::string_view action, uint64_t tab, std::optional<double> value,
                     const ipc::IpcSource& source) override;
  void mini_player_command(App& app, std::string_view action) override;
  // The side panel's of src/win/side.
  void side_header_ready(App& app) override;
  void push_side_state(App& app) override;
  void run_side_panel_action(App& app, std::string_view action, const std::optional<std::string>& id) override;
  void set_side_panel_width(App& app, double width, bool done) override;
  void prune_side_views(App& app) override;
};

}  // namespace orvel::win
