#pragma once

// Loading a page over plain HTTP after its secure connection failed, when
// the user asks for it.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The tab's failed address is taken (and forgotten) whatever follows; only
// an http:// address is loaded, its host allowed plain HTTP for the run.
void handle_command(CommandEnv& env, const ipc::cmd::HttpFallback& cmd);

}  // namespace orvel::win
