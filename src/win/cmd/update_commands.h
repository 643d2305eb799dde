#pragma once

// The user's answers to an update announcement, from the chrome's popup,
// the main menu and the update card of the browser's own pages.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Starts a check now, unless one runs.
void handle_command(CommandEnv& env, const ipc::cmd::CheckUpdate& cmd);
// Puts off the announced version and closes the popup layer.
void handle_command(CommandEnv& env, const ipc::cmd::UpdateSnooze& cmd);
// Closes the popup layer and opens the release download page in a new
// active tab of the first profile.
void handle_command(CommandEnv& env, const ipc::cmd::UpdateDownloadPage& cmd);

}  // namespace orvel::win
