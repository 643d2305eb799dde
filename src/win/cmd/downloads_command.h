#pragma once

// The downloads page, opened from the chrome page's menus.

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::Downloads& cmd);

}  // namespace orvel::win
