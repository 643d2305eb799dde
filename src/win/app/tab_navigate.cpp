// Loading an address in the active tab, and showing internal pages.

#include "core/omnibox/internal_pages.h"
#include "core/tabs/store.h"
#include "win/app/page_post.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {
namespace {

tabs::Tab* active_tab(App& app) {
  return app.win.tabs.active ? tabs::tab_by_id(app.win.tabs, *app.win.tabs.active) : nullptr;
}

}  // namespace

void navigate_tab(App& app, const std::string& url) {
  tabs::Tab* tab = active_tab(app);
  if (!tab) {
    open_tab(app, url, std::nullopt, false, std::nullopt, true);
    return;
  }
  tab->url = url;
  if (TabView* view = active_content_view(app)) {
    view->view->load(url);
    view->view->focus();
  } else {
    // Building the view loads the new address.
    activate_tab(app, tab->id);
  }
  app.win.state_dirty = true;
}

void open_internal_page(App& app, std::string_view page) {
  const std::string url = omnibox::internal_page_url(page);
  const tabs::Tab* current = active_tab(app);
  if (!current) {
    open_tab(app, url, std::nullopt, false, std::nullopt, true);
    return;
  }
  // Copied so that the search and the open below do not depend on `current` staying valid.
  const std::string profile = current->profile;
  const size_t hash = page.find('#');
  // For "settings#import" the hash is at 8 and the name is "settings"; without a "#" the whole
  // string is kept.
  const std::string_view name = page.substr(0, hash);
  for (tabs::Tab& tab : app.win.tabs.tabs) {
    // Private tabs are passed over, so a request from one ends in an ordinary tab of the same
    // profile.
    if (tab.incognito || tab.profile != profile || omnibox::internal_page_name(tab.url) != name) continue;
    const uint64_t id = tab.id;
    activate_tab(app, id);
    if (hash != std::string_view::npos) {
      tabs::tab_by_id(app.win.tabs, id)->url = url;
      // activate_tab can return to the previous tab when the view cannot be built; without the id
      // check the address would load in that other tab's page.
      if (TabView* view = active_content_view(app); view && app.win.tabs.active == id) view->view->load(url);
    }
    return;
  }
  open_tab(app, url, profile, false, std::nullopt, true);
}

}  // namespace orvel::win
