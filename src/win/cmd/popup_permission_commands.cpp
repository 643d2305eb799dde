/*
 * Opens a held-back pop-up of the active tab, or changes whether a host may open pop-ups, and
 * marks the window state for refresh.
 */
#include "win/cmd/popup_permission_commands.h"

#include <algorithm>

#include "core/settings/host_lists.h"
#include "core/settings/sanitize.h"
#include "core/tabs/store.h"
#include "win/app/page_new_tab.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::OpenBlockedPopup& cmd) {
  App& app = env.app;
  if (!app.win.tabs.active) return;
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  if (tab == nullptr || std::find(tab->popups.begin(), tab->popups.end(), cmd.url) == tab->popups.end()) return;
  // Every equal entry goes, so a second command with the same address finds nothing to open.
  std::erase(tab->popups, cmd.url);
  env.services.close_popup(app);
  // As a pop-up let through: beside its page, judged as asked by a web page.
  open_page_in_new_tab(app, cmd.url, tab->id, std::nullopt);
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::AllowPopups& cmd) {
  App& app = env.app;
  if (!set_popups_allowed(app.settings, cmd.host, cmd.allow)) return;
  sanitize_settings(app.settings);
  // The content side reads its own copy of the list, taken after sanitizing; without this line it
  // would keep the old one.
  app.content->shared.popup_allow = app.settings.popup_allow;
  app.settings_dirty = true;
  env.services.push_settings(app);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
