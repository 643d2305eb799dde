#pragma once

// The new-tab page asking for its news.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::NewsRequest& cmd);

}  // namespace orvel::win
