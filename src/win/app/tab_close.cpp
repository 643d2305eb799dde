// Closing a tab: what it leaves for the reopen stack, the views and maps it
// frees, and which tab (or window) follows.

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/tabs/operations.h"
#include "win/app/keyboard_focus.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"
#include "win/downloads/kept_pages.h"
#include "win/media/media_events.h"
#include "win/multiwin/window_list.h"
#include "win/tasks/tab_health.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
constexpr size_t kReopenDepth = 25;

// A page that was fullscreen gives the window back; a window the user put
// in fullscreen stays there. The popup layer closes with its own issue.
void end_page_fullscreen(App& app) {
  app.win.fullscreen_tab.reset();
  if (!app.win.fullscreen && app.win.window) app.win.window->set(platform::Window::Fullscreen, false);
  layout_split_views(app, false, 0);
  app.win.state_dirty = true;
}

void forget_tab_state(App& app, uint64_t id) {
  // A page whose download runs stays, hidden, until the download ends.
  if (auto it = app.win.views.find(id); it != app.win.views.end()) {
    TabView view = std::move(it->second);
    app.win.views.erase(it);
    keep_or_drop_page(app, id, std::move(view));
  }
  app.win.security_infos.erase(id);
  app.win.capture_due.erase(id);
  app.win.hide_at.erase(id);
  app.win.last_capture.erase(id);
  forget_media_player(app, id);
  forget_tab_tasks(app, id);
  // The tab's security report and its images go with those subsystems
  // when they come.
  if (app.win.popup_tab == id) app.win.popup_tab.reset();
}

}  // namespace

void remember_closed_tab(App& app, const tabs::Tab& tab) {
  if (tab.incognito || tab.url.empty() || omnibox::internal_page_name(tab.url) == "newtab") return;
  TabReturn place{.window = app.win.id,
                  .index = tabs::tab_index(app.win.tabs, tab.id).value_or(app.win.tabs.tabs.size()),
                  .pinned = tab.pinned,
                  .group = tab.group,
                  .space = tab.space};
  if (auto view = app.win.views.find(tab.id); view != app.win.views.end() && view->second.view)
    place.history = view->second.view->history_state();
  app.reopen.push_back({.profile = tab.profile, .url = tab.url, .incognito = false, .place = std::move(place)});
  if (app.reopen.size() > kReopenDepth)
    app.reopen.erase(app.reopen.begin(), app.reopen.end() - static_cast<std::ptrdiff_t>(kReopenDepth));
}

void drop_closed_tabs_of_profile(App& app, std::string_view profile) {
  std::erase_if(app.reopen, [&](const ClosedTab& closed) { return closed.profile == profile; });
}

void close_tab(App& app, uint64_t id) {
  log::info(kTarget, fmt::format("đóng tab {}", id));
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab) return;
  remember_closed_tab(app, *tab);
  const bool was_active = app.win.tabs.active == id;
  const auto& split = app.win.tabs.split;
  const bool was_pane = split && (split->a == id || split->b == id);

  if (app.win.fullscreen_tab == id) end_page_fullscreen(app);
  forget_tab_state(app, id);
  tabs::remove_tab(app.win.tabs, id, log::epoch_ms_now());

  if (!app.win.tabs.tabs.empty()) {
    if (was_active && !app.win.overview_open && app.win.tabs.active) {
      activate_tab(app, *app.win.tabs.active);
      focus_content(app);
    } else if (was_pane && !app.win.overview_open) {
      layout_split_views(app, false, 0);
    }
  } else if (app.win.kind.kind != WindowKind::Normal || parked_normal_window(app)) {
    app.close_pending = true;
  } else {
    // The last normal window never closes by closing its last tab.
    open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
  }
  app.win.state_dirty = true;
  app.session_dirty = true;
}

}  // namespace orvel::win
