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
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  auto it = app.win.views.find(id);
  if (!tab || it == app.win.views.end()) return;
  const std::string current = it->second.view->url();
  app.win.views.erase(it);
  if (!current.empty() && current != "about:blank") tab->url = current;
  tab->sleeping = true;
  tab->loading = false;
  tab->audible = false;
  forget_media_player(app, id);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
