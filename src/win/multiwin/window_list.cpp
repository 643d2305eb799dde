/*
 * The active window's record lives in app.win and the others are parked in app.windows, so making
 * a window active means moving records between the two. Lookups try the active record first, then
 * the parked ones. app.focus_order holds window ids with the newest at the back, and the search
 * through it skips ids that match no window.
 */
#include "win/multiwin/window_list.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orvel::win {
namespace {

bool holds_tab(const WindowRecord& w, uint64_t tab) {
  return std::any_of(w.tabs.tabs.begin(), w.tabs.tabs.end(), [&](const tabs::Tab& t) { return t.id == tab; });
}

}  // namespace

// The pointer names a slot, not a window: after switch_to_window the same slot may hold another
// window's record.
const WindowRecord* window_record(const App& app, uint32_t id) {
  if (app.win.id == id) return &app.win;
  for (const WindowRecord& w : app.windows)
    if (w.id == id) return &w;
  return nullptr;
}

bool switch_to_window(App& app, uint32_t id) {
  if (app.win.id == id) return true;
  auto it = std::find_if(app.windows.begin(), app.windows.end(), [&](const WindowRecord& w) { return w.id == id; });
  if (it == app.windows.end()) return false;
  // The gap is filled with the last parked record, then the old active one is appended: with A
  // active and B, C, D parked, switching to B leaves D, C, A. Parked order is therefore not
  // stable.
  WindowRecord taken = std::move(*it);
  // Skipped for the last element, which would otherwise be moved onto itself.
  if (&*it != &app.windows.back()) *it = std::move(app.windows.back());
  app.windows.pop_back();
  app.windows.push_back(std::exchange(app.win, std::move(taken)));
  return true;
}

void for_each_window(App& app, const std::function<void()>& act) {
  // Ids are copied up front because each switch reorders app.windows and `act` may open or close
  // windows. One closed meanwhile is skipped; one opened meanwhile is not visited.
  std::vector<uint32_t> windows{app.win.id};
  for (const WindowRecord& w : app.windows) windows.push_back(w.id);
  for (const uint32_t id : windows)
    if (switch_to_window(app, id)) act();
  switch_to_window(app, windows.front());
}

uint32_t newest_normal_window(const App& app) {
  for (auto it = app.focus_order.rbegin(); it != app.focus_order.rend(); ++it) {
    const WindowRecord* w = window_record(app, *it);
    if (w && w->kind.kind == WindowKind::Normal) return w->id;
  }
  // Without a focused normal window, the active one is tried, then the parked ones. If none is
  // normal the active id is returned whatever its kind, so callers get an id in every case.
  if (app.win.kind.kind == WindowKind::Normal) return app.win.id;
  for (const WindowRecord& w : app.windows)
    if (w.kind.kind == WindowKind::Normal) return w.id;
  return app.win.id;
}

std::optional<uint32_t> window_of_tab(const App& app, uint64_t tab) {
  // Side-panel views belong to the panel's host window; there is no side
  // panel yet, so such an id names no window.
  if (tab >= kFirstSideViewId) return std::nullopt;
  if (holds_tab(app.win, tab)) return app.win.id;
  for (const WindowRecord& w : app.windows)
    if (holds_tab(w, tab)) return w.id;
  return std::nullopt;
}

const tabs::Tab* tab_anywhere(const App& app, uint64_t tab) {
  if (const tabs::Tab* found = tabs::tab_by_id(app.win.tabs, tab)) return found;
  for (const WindowRecord& w : app.windows)
    if (const tabs::Tab* found = tabs::tab_by_id(w.tabs, tab)) return found;
  return nullptr;
}

// Searches the live views, not the tab stores, so a sleeping tab that tab_anywhere finds gives
// null here.
TabView* find_tab(App& app, uint64_t tab) {
  if (auto it = app.win.views.find(tab); it != app.win.views.end()) return &it->second;
  for (WindowRecord& w : app.windows)
    if (auto it = w.views.find(tab); it != w.views.end()) return &it->second;
  return nullptr;
}

void note_window_focus(App& app, uint32_t id) {
  if (const WindowRecord* w = window_record(app, id); w && w->kind.kind != WindowKind::Normal) return;
  // Erasing first keeps a refocused window from being listed twice and moves it to the newest end.
  std::erase(app.focus_order, id);
  app.focus_order.push_back(id);
}

std::optional<uint32_t> window_of_native(const App& app, uint64_t native) {
  auto owns = [native](const WindowRecord& w) {
    return (w.window && w.window->id() == native) || (w.popup_window && w.popup_window->id() == native);
  };
  if (owns(app.win)) return app.win.id;
  for (const WindowRecord& w : app.windows)
    if (owns(w)) return w.id;
  return std::nullopt;
}

bool parked_normal_window(const App& app) {
  return std::any_of(app.windows.begin(), app.windows.end(),
                     [](const WindowRecord& w) { return w.kind.kind == WindowKind::Normal; });
}

}  // namespace orvel::win
