/*
 * Carries out the side panel's commands on app.side, which the windows share: the open app's id,
 * the host window and the app views. Opening brings the views to the active window, makes sure of
 * the header, shows the app and only then records it as open. Opening, closing, reloading and
 * pruning end by marking the window state dirty and pushing the side state.
 */
#include "win/side/side_actions.h"

#include <fmt/format.h>

#include <vector>

#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/sideapps/side_app_list.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/view_layout.h"
#include "win/cmd/nav_commands.h"
#include "win/cmd/set_setting.h"
#include "win/content/view_ops.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_header.h"
#include "win/side/side_state.h"
#include "win/side/side_views.h"
#include "win/side/side_width.h"

namespace orvel::win {

namespace {

constexpr std::string_view kTarget = "orvel_browser::win::side";
constexpr std::string_view kSettingsSection = "orvel://settings#sidebar";

bool is_pinned(const App& app, std::string_view id) {
  return find_side_app(app.settings.side_apps, id) != nullptr;
}

// An id that is no longer pinned counts as no id, and so does a remembered last app that was
// unpinned. Nothing is returned only when the pinned list is empty.
std::optional<std::string> app_to_show(const App& app, const std::optional<std::string>& id) {
  if (id && is_pinned(app, *id)) return id;
  if (is_pinned(app, app.settings.side_last_app)) return app.settings.side_last_app;
  if (app.settings.side_apps.empty()) return std::nullopt;
  return app.settings.side_apps.front().id;
}

void open_settings_section(CommandEnv& env) {
  handle_command(env, ipc::cmd::OpenUrl{.url = std::string(kSettingsSection), .newTab = true, .profile = {}});
}

// A hung or crashed app, or one without a view, gets a new view in the
// host window; a healthy one reloads its page.
void reload_open_app(CommandEnv& env) {
  App& app = env.app;
  // Relies on the caller having checked that an app is open. The id is copied because the view is
  // dropped and reopened below.
  const std::string id = *app.side.open;
  const auto found = app.side.views.find(id);
  if (found != app.side.views.end() && !found->second.hung && !found->second.crashed) {
    reload_view(found->second.view);
  } else {
    drop_side_view(app, id);
    // The host may be parked while another window is active, so it is made active for the
    // reopening and the layout, then the earlier window is restored even if opening failed. With
    // the host gone, no new view is made.
    const uint32_t here = app.win.id;
    if (switch_to_window(app, app.side.host_window)) {
      if (open_side_app(app, id)) relayout(app);
      switch_to_window(app, here);
    }
  }
  app.win.state_dirty = true;
  push_side_state(app);
}

// The open app in a tab of its own: the page it shows now when that is a
// web page, else its pinned address. Its view stays alive.
void pop_out(App& app) {
  const std::string id = *app.side.open;
  std::optional<std::string> url;
  if (const auto found = app.side.views.find(id); found != app.side.views.end() && found->second.view.view) {
    std::string now = current_view_url(*found->second.view.view);
    // The prefix admits http and https pages; any other address falls back to the pinned one.
    if (now.starts_with("http")) url = std::move(now);
  }
  if (!url) url = side_app_url(std::nullopt, app.settings.side_apps, id);
  close_side_panel(app);
  // Without any address the panel has still been closed, but no tab opens.
  if (url) open_tab(app, std::move(url), profiles::default_profile_id(app.profiles), false, std::nullopt, true);
}

}  // namespace

void open_side_panel(CommandEnv& env, const std::optional<std::string>& id) {
  App& app = env.app;
  // This guard covers opening only; the other actions are not stopped by it here.
  if (app.safe_mode) return;
  const std::optional<std::string> shown = app_to_show(app, id);
  if (!shown) {
    open_settings_section(env);
    return;
  }
  env.services.close_popup(app);
  move_side_views_to_window(app);
  if (Status header = ensure_side_header(app); !header) {
    log::error(kTarget, fmt::format("không tạo được thanh tiêu đề của thanh bên: {}", header.message()));
    return;
  }
  if (!open_side_app(app, *shown)) return;
  // Set only once the header and the view are there, since a failure above returns before this
  // line.
  app.side.open = shown;
  // The settings are marked for saving only when the remembered app really changes.
  if (app.settings.side_last_app != *shown) {
    app.settings.side_last_app = *shown;
    app.settings_dirty = true;
  }
  relayout(app);
  app.win.state_dirty = true;
  push_side_state(app);
}

void close_side_panel(App& app) {
  // Lets callers close without checking first, and avoids a layout and a state push when nothing
  // is open.
  if (!app.side.open) return;
  // Cleared before the layout and the push so that both see the panel closed.
  app.side.open.reset();
  app.side.focused = false;
  relayout_side_host(app);
  app.win.state_dirty = true;
  push_side_state(app);
}

void run_side_panel_action(CommandEnv& env, std::string_view action, const std::optional<std::string>& id) {
  App& app = env.app;
  SidePanel& side = app.side;
  if (action == "open") {
    open_side_panel(env, id);
  } else if (action == "close") {
    close_side_panel(app);
  } else if (action == "toggle") {
    // A panel open in another window is not closed by a toggle here; it goes through
    // open_side_panel and moves to this window.
    if (side.open && side.host_window == app.win.id)
      close_side_panel(app);
    else
      open_side_panel(env, id);
  } else if (action == "width") {
    set_setting(env, "sidePanelWidth", next_side_width(app.settings.side_panel_width));
  } else if (action == "reload") {
    if (side.open) reload_open_app(env);
  } else if (action == "unload") {
    // An explicit id wins, so an app in the background can be unloaded; without an id the open one
    // goes, and with neither nothing happens.
    if (const std::optional<std::string> target = id ? id : side.open) unload_side_app(app, *target);
  } else if (action == "popOut") {
    if (side.open) pop_out(app);
  } else if (action == "settings") {
    open_settings_section(env);
  }
}

void prune_side_views(App& app) {
  // Collected first, because unloading while iterating could invalidate the iterator over
  // app.side.views.
  std::vector<std::string> gone;
  for (const auto& [id, view] : app.side.views)
    if (!is_pinned(app, id)) gone.push_back(id);
  for (const std::string& id : gone) unload_side_app(app, id);
  // Checked apart from the views, since the open app may have no view of its own in the map.
  if (app.side.open && !is_pinned(app, *app.side.open)) close_side_panel(app);
  app.win.state_dirty = true;
  push_side_state(app);
}

}  // namespace orvel::win
