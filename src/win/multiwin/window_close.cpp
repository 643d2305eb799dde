/*
 * Closes the active window, or sets app.quit when too little would remain. close_window first
 * closes the peek children by calling itself, then clears per-tab state while the closing window
 * is still app.win, switches to the next window, and only then takes the old record out of
 * app.windows. Pages that are downloading are moved to the new active window before the remaining
 * views and native windows are destroyed.
 */
#include "win/multiwin/window_close.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/log/log.h"
#include "win/app/popup_state.h"
#include "win/app/tab_lifecycle.h"
#include "win/downloads/kept_pages.h"
#include "win/media/media_events.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_views.h"
#include "win/tasks/tab_health.h"
#include "win/tasks/tasks_message.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::multiwin";

// Drops what the application keeps by tab id. It reads the tabs of app.win, so it must run before
// the switch to the next window.
void forget_tabs(App& app) {
  for (const tabs::Tab& tab : app.win.tabs.tabs) {
    forget_tab_tasks(app, tab.id);
    app.page_states.erase(tab.id);
    app.images->forget_tab(tab.id);
    forget_media_player(app, tab.id);
  }
}

// A peek window gives way to its parent while that still exists, other windows to the newest
// normal one. Should the choice be the closing window itself, the last parked window is taken,
// which is never the active one.
uint32_t next_active_window(const App& app) {
  const WindowRecord& closing = app.win;
  uint32_t next = newest_normal_window(app);
  if (closing.kind.kind == WindowKind::Peek && closing.kind.parent != closing.id &&
      window_record(app, closing.kind.parent))
    next = closing.kind.parent;
  if (next == closing.id && !app.windows.empty()) next = app.windows.back().id;
  return next;
}

// Pages with a download running leave the closed window's record alive;
// every kept page of that window moves, hidden, into the active window.
void keep_downloading_pages(App& app, WindowRecord& closed, WindowCloseServices& services) {
  // This loop only collects the downloading pages into app.kept_pages. The next one moves them
  // together with pages this window had been keeping from earlier closes, since both carry its id.
  for (const tabs::Tab& tab : closed.tabs.tabs) {
    auto it = closed.views.find(tab.id);
    if (it == closed.views.end() || !services.tab_downloading(app, tab.id)) continue;
    TabView view = std::move(it->second);
    closed.views.erase(it);
    keep_downloading_page(app, tab.id, closed.id, std::move(view));
  }
  for (auto it = app.kept_pages.begin(); it != app.kept_pages.end();) {
    if (it->window != closed.id) {
      ++it;
      continue;
    }
    const Status moved = app.win.window ? it->view.view->move_to(*app.win.window) : Status(fail("không có cửa sổ"));
    if (!moved) {
      log::warn("orvel_browser::win::downloads",
                fmt::format("không giữ được trang đang tải tệp của tab {}: {}", it->tab, moved.message()));
      it = app.kept_pages.erase(it);
      continue;
    }
    it->view.view->hide();
    it->view.shown = false;
    it->window = app.win.id;
    ++it;
  }
}

void close_peek_children(App& app, WindowCloseServices& services) {
  const uint32_t self = app.win.id;
  // The ids are collected first, because each switch and close changes app.windows and would upset
  // a loop running over it.
  std::vector<uint32_t> peeks;
  for (const WindowRecord& w : app.windows)
    if (w.kind.kind == WindowKind::Peek && w.kind.parent == self) peeks.push_back(w.id);
  for (uint32_t peek : peeks)
    if (switch_to_window(app, peek)) close_window(app, services);
}

}  // namespace

// The qualifier selects the free function; the bare name would find this member and call itself
// without end.
bool WindowCloseServices::tab_downloading(const App& app, uint64_t tab) {
  return win::tab_downloading(app, tab);
}

void WindowCloseServices::side_panel_window_closed(App& app, uint32_t closed) {
  side_host_closed(app, closed);
}

void close_window(App& app) {
  WindowCloseServices services;
  close_window(app, services);
}

void close_window(App& app, WindowCloseServices& services) {
  app.close_pending = false;
  const bool normal = app.win.kind.kind == WindowKind::Normal;
  // A normal window closes only if another normal one is parked, any other kind if any window is.
  // With one normal and one small window open, closing the normal one quits and closing the small
  // one does not.
  if ((normal && !parked_normal_window(app)) || (!normal && app.windows.empty())) {
    app.quit = true;
    return;
  }
  const uint32_t id = app.win.id;
  close_peek_children(app, services);
  // Closing the children may have left another window active, and everything up to the next switch
  // works on app.win.
  if (!switch_to_window(app, id)) return;

  log::info(kTarget, fmt::format("đóng cửa sổ {} ({})", id, kind_name(app.win.kind.kind)));
  close_popup(app);
  if (app.win.kind.kind != WindowKind::Peek)
    for (const tabs::Tab& tab : app.win.tabs.tabs) remember_closed_tab(app, tab);
  forget_tabs(app);
  if (app.window_drag == id) app.window_drag.reset();
  std::erase(app.focus_order, id);

  switch_to_window(app, next_active_window(app));
  if (app.win.id == id) return;  // no other window: cannot happen past the quit check
  services.side_panel_window_closed(app, id);

  auto it = std::find_if(app.windows.begin(), app.windows.end(), [&](const WindowRecord& w) { return w.id == id; });
  if (it == app.windows.end()) return;
  WindowRecord closed = std::move(*it);
  // The last record fills the gap instead of all later ones shifting: 5, 7, 9 without 5 becomes 9,
  // 7. The test avoids moving the last record onto itself.
  if (&*it != &app.windows.back()) *it = std::move(app.windows.back());
  app.windows.pop_back();

  // The pages must move while their old native window still exists and after app.win has become
  // the window that receives them.
  keep_downloading_pages(app, closed, services);

  // Views go before the windows that hold them.
  closed.views.clear();
  closed.shell_view.reset();
  closed.popup_view.reset();
  if (closed.popup_window) closed.popup_window->close();
  if (closed.window) closed.window->close();

  if (app.win.kind.kind == WindowKind::Normal) {
    // Erased before it is appended, so the window has one entry, at the recent end: 1, 2, 3 with 2
    // active becomes 1, 3, 2.
    std::erase(app.focus_order, app.win.id);
    app.focus_order.push_back(app.win.id);
  }
  app.win.state_dirty = true;
  app.session_dirty = true;
  push_tasks(app);
  services.publish_watchdog_state(app);
}

}  // namespace orvel::win
