/*
 * Handles dragging a tab out of its window and dropping a window's sole tab into another.
 * drag_tab_out queues a new window when the tab has neighbours, and otherwise starts a native move
 * of the whole window, noted in app.window_drag. drop_dragged_window looks for another window's
 * tab strip under the pointer, carries the tab there with the two steps of tab_move and closes the
 * emptied window.
 */
#include "win/multiwin/window_drag.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/log/log.h"
#include "win/app/popup_state.h"
#include "win/multiwin/tab_move.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_geometry.h"
#include "win/multiwin/window_list.h"
#include "win/multiwin/window_queue.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::multiwin";
constexpr std::chrono::milliseconds kDragWatch{60};
// The top tab strip is never taller than this, in points.
constexpr double kStripBand = 46;

bool holds(const WindowRecord& w, uint64_t tab) {
  return std::any_of(w.tabs.tabs.begin(), w.tabs.tabs.end(), [&](const tabs::Tab& t) { return t.id == tab; });
}

// Whether the pointer (physical pixels) lies over the window's tab strip.
bool over_tab_strip(const App& app, const WindowRecord& w, platform::PointPx p) {
  if (!w.window || !w.window->is(platform::Window::Visible) || w.window->is(platform::Window::Minimized)) return false;
  const platform::RectPx inner = w.window->inner_px();
  const double scale = w.window->scale();
  // The strip starts as the whole inner area and is then cut to one side: the left inset for
  // vertical tabs, else the top inset up to kStripBand. A top inset of 80 points at scale 1.5
  // gives 46 × 1.5 = 69 pixels.
  double bw = inner.w, bh = inner.h;
  if (app.settings.tab_layout == TabLayout::Vertical)
    bw = w.insets.left * scale;
  else
    bh = std::min(w.insets.top, kStripBand) * scale;
  const double x = double(p.x) - inner.x, y = double(p.y) - inner.y;
  return x >= 0 && y >= 0 && x < bw && y < bh;
}

// The window whose strip is under the pointer, the most recently focused
// first; windows never focused come last.
std::optional<uint32_t> target_under_pointer(const App& app, uint32_t dragged) {
  // focus_order has its newest entry at the back, so it is read in reverse: 1, 3, 2 with 3 dragged
  // gives 2, then 1. The dragged window is left out, as its own strip may lie under the pointer.
  std::vector<uint32_t> order;
  for (auto it = app.focus_order.rbegin(); it != app.focus_order.rend(); ++it)
    if (*it != dragged && std::find(order.begin(), order.end(), *it) == order.end()) order.push_back(*it);
  auto add = [&](const WindowRecord& w) {
    if (w.id != dragged && std::find(order.begin(), order.end(), w.id) == order.end()) order.push_back(w.id);
  };
  add(app.win);
  for (const WindowRecord& w : app.windows) add(w);

  const platform::PointPx pointer = app.platform.cursor_px();
  for (uint32_t id : order) {
    const WindowRecord* w = window_record(app, id);
    if (w && over_tab_strip(app, *w, pointer)) return id;
  }
  return std::nullopt;
}

}  // namespace

void start_window_drag(App& app) {
  app.window_drag = app.win.id;
  if (app.win.window) {
    // Without a window manager there is nobody to move the window; the
    // drop on release still happens.
    if (Status started = app.win.window->begin_move_drag(); !started)
      log::warn(kTarget, fmt::format("không kéo được cửa sổ: {}", started.message()));
  }
  app.win.deadline = app.platform.now() + kDragWatch;
}

void drag_tab_out(App& app, uint64_t tab, bool at_cursor) {
  if (!holds(app.win, tab)) return;
  close_popup(app);
  // The same limit as in plan_for, which drops the action for a window with fewer than two tabs.
  if (app.win.tabs.tabs.size() > 1) {
    queue_window_action(app, {PendingWindowAction::TabToNewWindow{.tab = tab, .at_cursor = at_cursor}});
    return;
  }
  if (!at_cursor || !app.win.window || app.win.window->is(platform::Window::Fullscreen)) return;
  platform::Window& window = *app.win.window;
  // A maximized window is restored first and then set so that the pointer lies 150 points right of
  // its left edge and 20 below its top. The scale is read after restoring. At scale 2 with the
  // pointer at 1000, 500 the offsets are 300 and 40, which puts the window at 700, 460.
  if (window.is(platform::Window::Maximized)) {
    window.set(platform::Window::Maximized, false);
    const double scale = window.scale();
    const platform::PointPx cursor = app.platform.cursor_px();
    window.set_outer_pos(
        {round_px(double(cursor.x) - trunc_px(150 * scale)), round_px(double(cursor.y) - trunc_px(20 * scale))});
  }
  start_window_drag(app);
}

void drop_dragged_window(App& app, uint32_t dragged) {
  const uint32_t home = app.win.id;
  if (!switch_to_window(app, dragged)) return;
  std::optional<uint32_t> target;
  // A window with several tabs is never merged; it stays where it was dropped.
  if (app.win.tabs.tabs.size() == 1) target = target_under_pointer(app, dragged);
  if (target) {
    // The id is copied, since detaching removes the record it is read from.
    const uint64_t tab = app.win.tabs.tabs.front().id;
    if (std::optional<MovingTab> moving = detach_tab_view(app, tab)) {
      log::info(kTarget, fmt::format("thả tab {} vào cửa sổ {}", tab, *target));
      // move_tab_to_new_window fills whichever window is active, so the switch has to come between
      // the two steps.
      switch_to_window(app, *target);
      move_tab_to_new_window(app, std::move(*moving));
      note_window_focus(app, *target);
      if (app.win.window) app.win.window->bring_to_front();
      // The dragged window has no tabs left by now, so closing it neither puts the moved tab on
      // the reopen stack nor clears the state kept under its id.
      if (switch_to_window(app, dragged)) close_window(app);
    }
  }
  // The window active before may be the one that just closed.
  switch_to_window(app, home);
}

}  // namespace orvel::win
