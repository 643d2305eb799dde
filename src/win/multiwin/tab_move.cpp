/*
 * Moves a tab between windows in two halves that both act on app.win. detach_tab_view gathers the
 * record, the live page and the security info into a MovingTab and leaves the old window showing
 * something else; the caller then switches windows, and move_tab_to_new_window files the same
 * pieces under the same tab id there.
 */
#include "win/multiwin/tab_move.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/tabs/operations.h"
#include "win/app/keyboard_focus.h"
#include "win/app/page_feature_config.h"
#include "win/app/popup_state.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

void mark_dirty(App& app) {
  app.win.state_dirty = true;
  app.session_dirty = true;
}

}  // namespace

std::optional<MovingTab> detach_tab_view(App& app, uint64_t id) {
  WindowRecord& w = app.win;
  if (!tabs::tab_by_id(w.tabs, id)) return std::nullopt;

  // A fullscreen tab gives the window its normal layout back before it leaves. The native window
  // stays fullscreen when w.fullscreen is set as well.
  if (w.fullscreen_tab == id) {
    w.fullscreen_tab.reset();
    if (!w.fullscreen && w.window) w.window->set(platform::Window::Fullscreen, false);
    close_popup(app);
    layout_split_views(app, false, 0);
    w.state_dirty = true;
  }
  if (w.popup || w.popup_tab == id) close_popup(app);
  if (w.popup_tab == id) w.popup_tab.reset();

  std::optional<TabView> view;
  if (auto it = w.views.find(id); it != w.views.end()) {
    // Moved out before the erase, so the page itself survives the removal of its map entry.
    view = std::move(it->second);
    w.views.erase(it);
    view->view->hide();
    view->shown = false;
  }
  std::optional<tabs::PageSecurity> security;
  if (auto it = w.security_infos.find(id); it != w.security_infos.end()) {
    security = std::move(it->second);
    w.security_infos.erase(it);
  }
  w.capture_due.erase(id);
  w.hide_at.erase(id);
  w.last_capture.erase(id);

  // Both are read before remove_tab, which may change the active tab and the split they are
  // compared with.
  const bool was_active = w.tabs.active == id;
  const bool was_pane = w.tabs.split && (w.tabs.split->a == id || w.tabs.split->b == id);
  std::optional<tabs::Tab> tab = tabs::remove_tab(w.tabs, id, log::epoch_ms_now());
  if (!tab) return std::nullopt;  // checked above; kept for the type

  if (was_active && !w.tabs.tabs.empty() && !w.overview_open && w.tabs.active) {
    activate_tab(app, *w.tabs.active);
    focus_content(app);
  } else if (was_pane && !w.overview_open) {
    layout_split_views(app, false, 0);
  }
  mark_dirty(app);
  return MovingTab{std::move(*tab), std::move(view), std::move(security)};
}

void move_tab_to_new_window(App& app, MovingTab moving) {
  // Kept apart because the record is moved into adopt_tab below, while the id is still needed as
  // the key of the maps.
  const uint64_t id = moving.tab.id;
  if (moving.view) {
    const Status moved = app.win.window ? moving.view->view->move_to(*app.win.window) : Status(fail("không có cửa sổ"));
    if (!moved) {
      log::warn(kTarget, fmt::format("không chuyển được trang của tab {} sang cửa sổ mới: {}", id, moved.message()));
      moving.view.reset();
    }
  }
  tabs::adopt_tab(app.win.tabs, std::move(moving.tab), false, log::epoch_ms_now());
  // The page learns its new window's inset and settings.
  if (moving.view) {
    send_page_config(*moving.view, page_feature_config(app));
    // Registered before activate_tab, so that it finds the live page instead of having to make
    // another.
    app.win.views.insert_or_assign(id, std::move(*moving.view));
  }
  if (moving.security) app.win.security_infos.insert_or_assign(id, std::move(*moving.security));
  activate_tab(app, id);
  focus_content(app);
  mark_dirty(app);
}

}  // namespace orvel::win
