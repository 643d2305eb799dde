#include "win/app/keyboard_focus.h"

#include <nlohmann/json.hpp>

#include "core/omnibox/internal_pages.h"
#include "win/app/page_post.h"

namespace orvel::win {

void focus_shell_view(App& app) {
  if (!app.win.shell_view) return;
  app.win.shell_view->focus();
  // A page still loading its scripts would drop the message: it goes once
  // the page says it is ready (the launch's first new tab, Ctrl+L at once).
  if (!app.win.shell_ready) {
    app.win.omnibox_focus_pending = true;
    return;
  }
  // The tab it is for: the state that shows it may come after keys typed.
  json::Value message{{"type", "focusOmnibox"}};
  if (app.win.tabs.active) message["tab"] = *app.win.tabs.active;
  post_to_shell(app, std::move(message));
}

void focus_content(App& app) {
  if (!app.win.tabs.active) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  if (tab && omnibox::internal_page_name(tab->url) == "newtab") return focus_shell_view(app);
  if (TabView* view = active_content_view(app)) view->view->focus();
}

}  // namespace orvel::win
