// Window duties that drive other parts of the browser: queued tab stops,
// the hang watchdog's record, the history flush and the side panel's
// preload.

#include <chrono>
#include <utility>
#include <vector>

#include "win/app/history_stores.h"
#include "win/mod/tick_parts.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using std::chrono::seconds;

constexpr seconds kStopAfter{2};
constexpr seconds kWatchdogStale{90};
constexpr seconds kFlushEvery{20};
constexpr seconds kSidePreloadAfter{4};
// A history round under way takes its next slice this soon.
constexpr std::chrono::milliseconds kFlushSliceEvery{500};

// A stop asked for a while ago, still unanswered by a measurement, is
// carried out where the tab now lives and leaves the queue; a tab that is
// gone leaves it too.
void stop_queued_tabs(App& app, TickUpkeep& upkeep, Instant now) {
  std::vector<std::pair<uint64_t, bool>> due;
  for (const auto& [tab, stop] : app.tasks.queued_stops)
    if (stop.queued <= now && now - stop.queued > kStopAfter) due.emplace_back(tab, stop.reload);
  for (const auto& [tab, reload] : due) {
    app.tasks.queued_stops.erase(tab);
    const uint32_t here = app.win.id;
    const auto window = window_of_tab(app, tab);
    if (!window || !switch_to_window(app, *window)) continue;
    upkeep.stop_tab_page(app, tab, reload);
    switch_to_window(app, here);
  }
}

void refresh_watchdog_record(App& app, TickUpkeep& upkeep, Instant now) {
  const auto& measured = app.tasks.measured_at;
  if (measured && now - *measured > kWatchdogStale && upkeep.watchdog_names_tabs(app))
    upkeep.publish_watchdog_state(app);
}

void flush_history(App& app, TickUpkeep& upkeep, Instant now) {
  if (now - app.tick.last_history_flush <= kFlushEvery) {
    app.tick.history_flushing = upkeep.continue_history_flush(app);
    return;
  }
  app.tick.last_history_flush = now;
  app.tick.history_flushing = upkeep.flush_history(app);
}

// The side panel's apps load once, a little after the start, in the
// window the user works in.
void preload_side_panel(App& app, TickUpkeep& upkeep, Instant now) {
  if (app.tick.side_preload_done || now - app.tick.started <= kSidePreloadAfter) return;
  app.tick.side_preload_done = true;
  if (!app.settings.side_autoload) return;
  const uint32_t here = app.win.id;
  switch_to_window(app, newest_normal_window(app));
  if (!app.safe_mode && app.settings.side_autoload) {
    upkeep.move_side_views_to_window(app);
    for (const SideApp& side : app.settings.side_apps) upkeep.open_side_app(app, side.id);
    upkeep.sync_side_view_visibility(app);
    app.win.state_dirty = true;
    upkeep.push_side_state(app);
  }
  switch_to_window(app, here);
}

}  // namespace

void offer_upkeep_due(const App& app, NextDue& due) {
  for (const auto& [tab, stop] : app.tasks.queued_stops) due.after(stop.queued, kStopAfter);
  if (app.tasks.measured_at) due.after(*app.tasks.measured_at, kWatchdogStale);
  due.after(app.tick.last_history_flush, kFlushEvery);
  if (app.tick.history_flushing) due.at(due.now() + kFlushSliceEvery);
  if (const auto poll = history_poll_due(app)) due.at(due.now() + *poll);
  if (!app.tick.side_preload_done) due.after(app.tick.started, kSidePreloadAfter);
}

void run_upkeep(App& app, TickUpkeep& upkeep) {
  stop_queued_tabs(app, upkeep, app.platform.now());
  refresh_watchdog_record(app, upkeep, app.platform.now());
  flush_history(app, upkeep, app.platform.now());
  preload_side_panel(app, upkeep, app.platform.now());
}

}  // namespace orvel::win
