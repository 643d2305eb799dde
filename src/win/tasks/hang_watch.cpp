/*
 * Walks the current window's views, carrying out the step next_probe_step picks for each, and
 * separately offers the time when the next step falls due. Both walks use the same filter, so no
 * time is offered for a tab that would be skipped.
 */
#include "win/tasks/hang_watch.h"

#include "core/tabs/store.h"
#include "win/content/view_ops.h"

namespace orvel::win {

namespace {

// A tab whose page the watch asks: awake, not crashed, with a page.
bool watched(const App& app, uint64_t id, const ContentView& view) {
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  return tab && !tab->sleeping && !tab->crashed && view.view;
}

}  // namespace

void watch_page_hangs(App& app) {
  HangProbes& probes = app.tasks.hangs;
  if (!probes.watching) return;
  const platform::Instant now = app.platform.now();
  for (auto& [id, view] : app.win.views) {
    if (!watched(app, id, view)) continue;
    // The step is already recorded as done when it is returned, so an Ask that is not sent would
    // later count as a hang.
    switch (next_probe_step(probes, id, now)) {
      case ProbeStep::Ask: probe_responsive(view, app.proxy); break;
      case ProbeStep::ReportHung: (void)send_app_event(app.proxy, AppEvent::Unresponsive{.tab = id}); break;
      case ProbeStep::Wait: break;
    }
  }
}

void offer_hang_watch_due(const App& app, NextDue& due) {
  if (!app.tasks.hangs.watching) return;
  for (const auto& [id, view] : app.win.views)
    if (watched(app, id, view)) due.at(next_probe_due(app.tasks.hangs, id));
}

}  // namespace orvel::win
