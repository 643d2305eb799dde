#pragma once

// The settings a page changes by name.

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::SetSetting& cmd);

}  // namespace orvel::win
