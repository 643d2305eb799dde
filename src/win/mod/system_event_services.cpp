#include "win/mod/system_event_services.h"

#include "win/app/split_view.h"
#include "win/mod/tab_event_services.h"

namespace orvel::win {

void SystemEventServices::focus_split_pane(App& app, uint64_t tab) {
  if (!win::focus_split_pane(app, tab)) return;
  apply_limit_cover(app, tab);
  // The hang watchdog's record waits for the watchdog of pages.
}

}  // namespace orvel::win
