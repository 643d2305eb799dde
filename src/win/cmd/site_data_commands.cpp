/*
 * Clears a tab's site data before reloading, so that the page starts again without it.
 */
#include "win/cmd/site_data_commands.h"

#include "win/content/view_ops.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::ClearSiteData& cmd) {
  auto it = env.app.win.views.find(cmd.id);
  if (it == env.app.win.views.end() || !it->second.view) return;
  clear_site_storage(it->second);
  reload_view(it->second);
}

}  // namespace orvel::win
