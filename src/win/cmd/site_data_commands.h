#pragma once

// What a tab's site keeps in the browser: its stored data, cleared on request.

#include "core/ipc/cmd.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Empties the storage and cookies the tab's page can reach, then reloads
// it; nothing for a tab without a live page in the active window.
void handle_command(CommandEnv& env, const ipc::cmd::ClearSiteData& cmd);

}  // namespace orvel::win
