#pragma once

// Clearing a profile's browsing data from the settings page: what belongs
// to the profile goes, the caches every profile shares are emptied (they
// refill), and what cannot be split by profile goes only when the profile
// is the only one.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The profile is the command's, else the sending page's, else the first
// one; a profile that is not in the list changes nothing. A page that sent
// it gets a toast saying what was cleared.
void handle_command(CommandEnv& env, const ipc::cmd::ClearBrowsingData& cmd);

}  // namespace orvel::win
