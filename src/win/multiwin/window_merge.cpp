/*
 * Moves the active tab of a small or peek window into a normal window, then closes the source. The
 * steps work on whichever window is active, so the order of the switches matters: detach in the
 * source, attach in the target, close the source, and end in the target.
 */
#include "win/multiwin/window_merge.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/log.h"
#include "win/multiwin/tab_move.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::multiwin";

bool is_normal(const App& app, uint32_t id) {
  const WindowRecord* w = window_record(app, id);
  return w && w->kind.kind == WindowKind::Normal;
}

std::optional<uint32_t> merge_target(const App& app) {
  if (app.win.kind.kind == WindowKind::Peek && is_normal(app, app.win.kind.parent)) return app.win.kind.parent;
  for (auto it = app.focus_order.rbegin(); it != app.focus_order.rend(); ++it)
    if (is_normal(app, *it)) return *it;
  for (const WindowRecord& w : app.windows)
    if (w.kind.kind == WindowKind::Normal) return w.id;
  return std::nullopt;
}

}  // namespace

void merge_window_into(App& app) {
  if (app.win.kind.kind == WindowKind::Normal) return;
  const std::optional<uint32_t> target = merge_target(app);
  // Checked before anything is detached, so without a target or an active tab the window stays as
  // it was.
  if (!target || !app.win.tabs.active) return;
  const uint32_t source = app.win.id;
  const std::string_view kind = kind_name(app.win.kind.kind);
  // Must run before the switch below, while app.win is still the source.
  std::optional<MovingTab> moving = detach_tab_view(app, *app.win.tabs.active);
  if (!moving) return;
  log::info(kTarget, fmt::format("chuyển trang của cửa sổ {} ({}) thành tab của cửa sổ {}", source, kind, *target));

  switch_to_window(app, *target);
  if (app.win.window) app.win.window->set(platform::Window::Minimized, false);
  move_tab_to_new_window(app, std::move(*moving));
  // Puts the target at the newest end of the focus order without listing it twice.
  std::erase(app.focus_order, *target);
  app.focus_order.push_back(*target);

  // close_window names no window, so the source has to be active again for it.
  if (switch_to_window(app, source)) close_window(app);
  if (switch_to_window(app, *target) && app.win.window) app.win.window->bring_to_front();
}

}  // namespace orvel::win
