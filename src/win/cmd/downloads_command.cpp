/*
 * Closes the popup, then opens the internal downloads page, whoever sent the command.
 */
#include "win/cmd/downloads_command.h"

#include "win/app/tab_lifecycle.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::Downloads&) {
  env.services.close_popup(env.app);
  open_internal_page(env.app, "downloads");
}

}  // namespace orvel::win
