/*
 * Puts the host of the tab's failed address on the list of hosts allowed plain HTTP, and only then
 * loads the address, so that the load already finds its host there.
 */
#include "win/cmd/http_fallback.h"

#include <string>
#include <utility>

#include "core/helpers/helpers.h"
#include "core/tabs/store.h"
#include "win/content/view_ops.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::HttpFallback& cmd) {
  App& app = env.app;
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, cmd.tab);
  if (tab == nullptr) return;
  // Emptied as it is read, so a repeated command stops at the next check.
  const std::string address = std::exchange(tab->https_failed, std::string());
  if (address.size() < 7 || !address.starts_with("http://")) return;
  if (std::optional<std::string> host = url_host(address)) app.content->shared.http_fallback_hosts.insert(*host);
  // A tab without a view loads nothing, though its host stays allowed.
  if (auto view = app.win.views.find(cmd.tab); view != app.win.views.end()) load_view_url(view->second, address);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
