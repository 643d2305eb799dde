#pragma once

// A tab's media controls and the mini player.

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::Media& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::MiniPlayer& cmd);

}  // namespace orvel::win
