#include "win/mod/system_event_services.h"

#include "win/app/link_cards.h"
#include "win/app/split_view.h"
#include "win/mod/tab_event_services.h"

namespace orvel::win {

void SystemEventServices::focus_split_pane(App& app, uint64_t tab) {
  if (!win::focus_split_pane(app, tab)) return;
  apply_limit_cover(app, tab);
  // The hang watchdog's record waits for the watchdog of pages.
}

void SystemEventServices::show_link_card(App& app, const AppEvent::LinkCard& event) {
  link_card_json(app, event.url, event.card.get());
}

}  // namespace orvel::win
