// Putting a background tab to sleep: its view goes, its address stays.

#include "core/tabs/store.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"
#include "win/downloads/kept_pages.h"
#include "win/media/media_events.h"

namespace orvel::win {

void sleep_tab(App& app, uint64_t id) {
  if (app.win.tabs.active == id || is_shown_pane(app, id)) return;
  // Its page would take a running download with it.
  if (tab_downloading(app, id)) return;
  const auto it = app.win.views.find(id);
  if (!tabs::tab_by_id(app.win.tabs, id) || it == app.win.views.end()) return;
  drop_view_to_sleep(app, id, it->second.view->url());
}

void drop_view_to_sleep(App& app, uint64_t id, const std::string& shown) {
  app.win.views.erase(id);
  if (tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id)) {
    if (!shown.empty() && shown != "about:blank") tab->url = shown;
    tab->sleeping = true;
    tab->loading = false;
    tab->audible = false;
  }
  forget_media_player(app, id);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
