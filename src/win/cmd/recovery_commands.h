#pragma once

// The recovery page's commands: the crashed run's tabs brought back, the
// log folder shown, a feature the start-up switched off turned back on.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::RestoreCrashedSession& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::OpenLogs& cmd);
// "tabPreviews", "thumbnails", "tabMemory" or "pageFrames"; any other name
// changes and sends nothing.
void handle_command(CommandEnv& env, const ipc::cmd::ReenableFeature& cmd);

}  // namespace orvel::win
