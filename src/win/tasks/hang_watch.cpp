#include "win/tasks/hang_watch.h"

#include "core/tabs/store.h"
#include "win/content/view_ops.h"

namespace orvel::win {

void watch_page_hangs(App& app) {
  HangProbes& probes = app.tasks.hangs;
  if (!probes.watching) return;
  const platform::Instant now = app.platform.now();
  for (auto& [id, view] : app.win.views) {
    const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
    if (!tab || tab->sleeping || tab->crashed || !view.view) continue;
    switch (next_probe_step(probes, id, now)) {
      case ProbeStep::Ask: probe_responsive(view, app.proxy); break;
      case ProbeStep::ReportHung: (void)send_app_event(app.proxy, AppEvent::Unresponsive{.tab = id}); break;
      case ProbeStep::Wait: break;
    }
  }
}

}  // namespace orvel::win
