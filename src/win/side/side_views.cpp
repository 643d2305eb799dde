/*
 * Creates, moves, shows and destroys the web views of pinned apps, kept in app.side.views by app
 * id. open_side_app only builds a view; sync_side_view_visibility later places the open app's view
 * and hides the others, and acts only while the host is the active window. Layout works on the
 * active window, so code that must lay out the host from elsewhere switches to it and back.
 */
#include "win/side/side_views.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/sideapps/side_app_list.h"
#include "win/app/layout.h"
#include "win/app/page_feature_config.h"
#include "win/app/ui_views.h"
#include "win/app/view_background.h"
#include "win/app/view_layout.h"
#include "win/content/view_ops.h"
#include "win/extensions/extension_engine.h"
#include "win/media/media_events.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_state.h"
#include "win/side/side_width.h"

namespace orvel::win {

namespace {

constexpr std::string_view kTarget = "orvel_browser::win::side";

Result<ContentView> build_app_view(App& app, const SideApp& side, uint64_t view_id) {
  if (!app.win.window) return fail("the window has no native window");
  page::PageHelper helper = page_helper_for(side_app_page_config(app));
  // Apps share the first profile's cookies, whatever profile the tabs show.
  ContentViewRequest request{
      .profile_key = "orvel-" + profiles::default_profile_id(app.profiles),
      .url = side.url,
      .page_helper = std::move(helper.helper),
      .page_world_helper = std::move(helper.page_world),
      .frame = side_panel_frames(app).app,
      .view_id = view_id,
      .incognito = false,
      .theme = app.settings.theme,
      .dev_tools = app.settings.dev_tools,
      .origin = app_internal_origin(app),
  };
  return create_content_view(request, app.platform, *app.win.window, app.proxy, app.content);
}

// The app was the open one: the panel closes.
void close_if_open(App& app, std::string_view id) {
  // An empty optional equals no id, so a closed panel returns here too.
  if (app.side.open != id) return;
  app.side.open.reset();
  app.side.focused = false;
  // Comes after open is cleared, because the new layout must find the panel closed.
  relayout_side_host(app);
}

}  // namespace

void drop_side_view(App& app, std::string_view id) {
  const auto found = app.side.views.find(id);
  if (found == app.side.views.end()) return;
  // Copied before the erase destroys the record; the player and the icon are still looked up by
  // it.
  const uint64_t view_id = found->second.view_id;
  app.side.views.erase(found);
  forget_media_player(app, view_id);
  app.images->forget_tab(view_id);
}

bool open_side_app(App& app, std::string_view id) {
  if (app.side.views.contains(id)) return true;
  const SideApp* side = find_side_app(app.settings.side_apps, id);
  if (!side) return false;
  const uint64_t view_id = kFirstSideViewId + 1 + app.side.view_count;
  // Counted before the build, so a failed attempt uses up its id and no later view gets the same
  // one. The first view of a run has kFirstSideViewId + 1.
  app.side.view_count += 1;
  Result<ContentView> built = build_app_view(app, *side, view_id);
  if (!built) {
    log::error(kTarget, fmt::format("thanh bên: không mở được {}: {}", side->name, built.message()));
    return false;
  }
  ContentView view = std::move(built).value();
  view.view->set_background(view_background(app));
  log::info(kTarget, fmt::format("thanh bên: mở {}", side->name));
  SideView record{.view = std::move(view), .title = {}, .url = side->url, .view_id = view_id};
  app.side.views.insert_or_assign(std::string(id), std::move(record));
  extensions_unsupported(app, profiles::default_profile_id(app.profiles));
  return true;
}

void unload_side_app(App& app, std::string_view id) {
  if (app.side.views.contains(id)) {
    drop_side_view(app, id);
    log::info(kTarget, fmt::format("thanh bên: đã tắt {}", id));
  }
  // Also reached when the app has no view, since an app can be open without one.
  close_if_open(app, id);
  app.win.state_dirty = true;
  push_side_state(app);
}

void unload_side_apps(App& app) {
  // The ids are copied because unload_side_app erases from the map and still uses the id after the
  // erase.
  std::vector<std::string> ids;
  for (const auto& [id, view] : app.side.views) ids.push_back(id);
  for (const std::string& id : ids) unload_side_app(app, id);
  // Catches an open app that had no view and so was not in the loop. The copy keeps the id valid
  // while close_if_open resets the optional it came from.
  if (app.side.open) close_if_open(app, std::string(*app.side.open));
}

void move_side_views_to_window(App& app, bool quiet) {
  SidePanel& side = app.side;
  if (side.host_window == app.win.id || !app.win.window) return;
  platform::Window& window = *app.win.window;
  if (side.header) {
    side.header->hide();
    if (Status moved = side.header->move_to(window); !moved) {
      if (!quiet)
        log::warn(kTarget,
                  fmt::format("thanh bên: không chuyển được thanh tiêu đề sang cửa sổ này: {}", moved.message()));
      // ensure_side_header builds a new header only when there is none, so one that failed to move
      // is let go here.
      side.header.reset();
    }
  }
  std::vector<std::string> stuck;
  for (auto& [id, record] : side.views) {
    hide_view(record.view);
    if (Status moved = record.view.view->move_to(window); !moved) {
      if (!quiet)
        log::warn(kTarget, fmt::format("thanh bên: không chuyển được {} sang cửa sổ này: {}", id, moved.message()));
      // Unloading here would erase from the map during the walk, so it waits until the loop has
      // ended.
      stuck.push_back(id);
    }
  }
  // Runs while host_window still names the old host: if the open app is among these, closing the
  // panel lays out that window.
  for (const std::string& id : stuck) unload_side_app(app, id);
  const uint32_t previous = side.host_window;
  side.host_window = app.win.id;
  const uint32_t here = app.win.id;
  // Lays out the old host, which has lost the panel, then makes the new host active again.
  if (!quiet && switch_to_window(app, previous)) {
    relayout(app);
    app.win.state_dirty = true;
    switch_to_window(app, here);
  }
}

void side_host_closed(App& app, uint32_t closed) {
  if (app.side.host_window != closed) return;
  // Cleared before the move, so that a view that cannot move does not set off a layout of the
  // closing window through close_if_open. Another window must already be active, as the move does
  // nothing when the host itself is active.
  app.side.open.reset();
  app.side.focused = false;
  app.side.dragging = false;
  move_side_views_to_window(app, true);
  app.win.state_dirty = true;
  push_side_state(app);
}

void sync_side_view_visibility(App& app) {
  SidePanel& side = app.side;
  if (side.host_window != app.win.id || !app.win.window) return;
  // These cases hide the views but leave open as it is, so the panel comes back when they end.
  const bool hidden = !side.open || app.win.fullscreen_tab || app.win.fullscreen || app.win.overview_open;
  if (hidden || app.safe_mode) {
    if (side.header) side.header->hide();
    for (auto& [id, record] : side.views) hide_view(record.view);
    return;
  }
  const SideFrames frames = side_panel_frames(app);
  if (side.header) side.header->place(frames.header);
  for (auto& [id, record] : side.views) {
    // open holds a value here, since the hidden case has already returned.
    if (id == *side.open)
      place_view(record.view, frames.app);
    else
      hide_view(record.view);
  }
}

void relayout_side_host(App& app) {
  const uint32_t here = app.win.id;
  // Without a host window to switch to, nothing is laid out and the active window stays.
  if (!switch_to_window(app, app.side.host_window)) return;
  relayout(app);
  app.win.state_dirty = true;
  switch_to_window(app, here);
}

SideView* current_side_view(App& app) {
  if (!app.side.focused || !side_panel_here(app)) return nullptr;
  const auto found = app.side.views.find(*app.side.open);
  return found == app.side.views.end() ? nullptr : &found->second;
}

SideView* side_view_by_id(App& app, uint64_t view_id, std::string* app_id) {
  // std::as_const selects the const overload; without it this function would call itself forever.
  // Casting the const away is allowed because the App passed in is not const.
  return const_cast<SideView*>(side_view_by_id(std::as_const(app), view_id, app_id));
}

const SideView* side_view_by_id(const App& app, uint64_t view_id, std::string* app_id) {
  for (const auto& [id, record] : app.side.views) {
    if (record.view_id != view_id) continue;
    if (app_id) *app_id = id;
    return &record;
  }
  return nullptr;
}

}  // namespace orvel::win
