// Tabs that pages open.

#include "win/app/page_new_tab.h"
#include "win/mod/tab_events.h"

namespace orvel::win {

void on_open_in_new_tab(App& app, AppEvent::OpenInNewTab event) {
  open_page_in_new_tab(app, std::move(event.url), event.tab, event.initiator, event.activate);
}

}  // namespace orvel::win
