#pragma once

// The settings page's import: the scan for other browsers and the start
// of an import from one of their profiles.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::ImportScan& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ImportRun& cmd);

}  // namespace orvel::win
