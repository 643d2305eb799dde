#pragma once

// What a command handler runs with: the browser state, where the command
// came from, and the operations of the window's parts that handlers call
// but do not own.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmarks.h"
#include "core/ipc/ipc_source.h"
#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// What the address bar offers for typed text: the suggestion rows and the
// text that completes the typing in place, if any.
struct OmniboxSuggestions {
  json::Value items = json::Value::array();
  std::optional<std::string> inline_text;
};

// Operations on the active window that live with other parts of the
// browser. Layout and the fullscreen switch always exist; the popup layer,
// the tab overview, split view, moving tabs out to windows of their own,
// page captures, address-bar suggestions, site icons, bookmark stores,
// media, the side panel and the settings push do nothing (or answer
// nothing) until those parts are provided.
class CommandServices {
 public:
  virtual ~CommandServices() = default;

  // Frames every view of the active window anew.
  virtual void relayout(App& app) = 0;
  // The user's fullscreen switch of the window.
  virtual void toggle_fullscreen(App& app) = 0;

  virtual void close_popup(App&) {}

  virtual void open_overview(App&) {}
  // Shows `activate` (else the active tab) when leaving the overview.
  virtual void close_overview(App&, std::optional<uint64_t> /*activate*/) {}

  // Split view: the tab beside the active one; the panes swapped; the
  // drop-zone offer while a tab is dragged over the page (`side` as the
  // chrome page names it) and its acceptance on drop; a new tab beside the
  // active one; the end of the split; the divider dragged to `x` points.
  virtual void start_split(App&, uint64_t /*tab*/) {}
  virtual void swap_split_panes(App&) {}
  virtual void offer_split_on_drag(App&, uint64_t /*tab*/, const std::optional<std::string>& /*side*/) {}
  virtual void start_split_by_drag(App&, uint64_t /*tab*/) {}
  virtual void split_with_new_tab(App&) {}
  virtual void end_split(App&) {}
  virtual void drag_split_divider(App&, bool /*done*/, double /*x*/) {}

  // A tab leaves for a window of its own; `at_cursor`: it was dragged out
  // of the strip (the window's only tab drags the window itself).
  virtual void drag_tab_out(App&, uint64_t /*tab*/, bool /*at_cursor*/) {}
  // The active small or peek window's page becomes a tab of a normal window.
  virtual void merge_window_into(App&) {}

  // Tab previews: a fresh picture of the active tab's page; the tab's
  // stored thumbnail into the image cache; process figures no older than
  // `max_age`, for the tab's memory.
  virtual void capture_page(App&, uint64_t /*tab*/) {}
  virtual void load_tab_thumbnail(App&, uint64_t /*tab*/) {}
  virtual void request_measurement(App&, std::chrono::nanoseconds /*max_age*/) {}

  // The address bar's rows for typed text (none until history and
  // bookmarks feed it), and the name lookup of a host started ahead.
  virtual OmniboxSuggestions omnibox_suggestions(App&, std::string_view /*text*/) { return {}; }
  virtual void warm_up_host(App&, std::string_view /*host*/) {}
  // The site icons of hosts a page shows, fetched when missing.
  virtual void fetch_site_icons(App&, const std::vector<std::string>& /*hosts*/) {}

  // The profile's bookmark store, loaded on first use; null while the
  // browser keeps no stores. Saving writes the profile's bookmarks file.
  virtual bookmarks::Bookmarks* profile_bookmarks(App&, std::string_view /*profile*/) { return nullptr; }
  virtual void save_bookmarks(App&, std::string_view /*profile*/) {}

  // A tab's media controls and the mini player's actions.
  virtual void media_command(App&, std::string_view /*action*/, uint64_t /*tab*/, std::optional<double> /*value*/,
                             const ipc::IpcSource& /*source*/) {}
  virtual void mini_player_command(App&, std::string_view /*action*/) {}

  // The side panel: its header page has loaded (marked ready, and the state
  // last sent to it forgotten so the next goes out whole); the state sent
  // to it and the chrome page; its named actions; its width in points
  // (`done`: the drag ended); its views fitted to a changed app list.
  virtual void side_header_ready(App&) {}
  virtual void push_side_state(App&) {}
  virtual void run_side_panel_action(App&, std::string_view /*action*/, const std::optional<std::string>& /*app*/) {}
  virtual void set_side_panel_width(App&, double /*width*/, bool /*done*/) {}
  virtual void prune_side_views(App&) {}

  // The settings and profiles, to the browser's own pages.
  virtual void push_settings(App&) {}
};

struct CommandEnv {
  App& app;
  CommandServices& services;
  ipc::IpcSource source;
};

}  // namespace orvel::win
