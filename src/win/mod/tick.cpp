#include "win/mod/tick.h"

#include <chrono>
#include <utility>
#include <vector>

#include "win/app/tick_deadline.h"
#include "win/limits/limit_count.h"
#include "win/mod/tick_parts.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kDragWatch{60};

// One window changed is every window changed: each chrome page shows some
// state the others share (downloads, limits, the window list).
void spread_dirty(App& app) {
  bool any = app.win.state_dirty;
  for (const WindowRecord& w : app.windows) any = any || w.state_dirty;
  if (!any) return;
  app.win.state_dirty = true;
  for (WindowRecord& w : app.windows) w.state_dirty = true;
}

// A tab's window dragged by its strip: dropped once the left button is up.
void watch_tab_drag(App& app, TickServices& services) {
  if (!app.window_drag) return;
  if (app.platform.pressed_buttons() & 1) {
    bring_deadline_forward(app, app.platform.now() + kDragWatch);
    return;
  }
  const uint32_t dragged = *std::exchange(app.window_drag, std::nullopt);
  services.drop_dragged_window(app, dragged);
}

}  // namespace

void tick(App& app, TickServices& services) {
  poll_downloads(app, services);
  services.refresh_downloads(app);
  services.save_downloads(app);
  count_limit_time(app);
  spread_dirty(app);
  const bool counters_marked = std::exchange(app.content->counters_changed, false);

  std::vector<uint32_t> order{app.win.id};
  for (const WindowRecord& w : app.windows) order.push_back(w.id);
  const uint32_t home = app.win.id;

  for (uint32_t id : order) {
    if (!switch_to_window(app, id)) continue;
    if (app.platform.now() >= app.win.deadline) run_window_duties(app, services);
    check_context_menu(app);
    const Instant pushing = app.platform.now();
    count_privacy(app, counters_marked);
    push_ui_state(app);
    report_busy(app, pushing, kPushLabel);
    if (std::exchange(app.close_pending, false)) services.close_window(app);
  }
  switch_to_window(app, home);
  watch_tab_drag(app, services);
}

}  // namespace orvel::win
