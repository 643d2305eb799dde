#pragma once

// Pop-up windows the browser held back: one opened after all, and a site
// allowed (or no longer allowed) to open them.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Only an address the active tab recorded as blocked opens, beside it.
void handle_command(CommandEnv& env, const ipc::cmd::OpenBlockedPopup& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::AllowPopups& cmd);

}  // namespace orvel::win
