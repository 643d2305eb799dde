#pragma once

// The settings page's profile commands: a profile created (and opened in a
// new tab), renamed or recoloured, or deleted with everything it owns.

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::CreateProfile& cmd);
// An id that names no profile changes and sends nothing.
void handle_command(CommandEnv& env, const ipc::cmd::UpdateProfile& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::DeleteProfile& cmd);

}  // namespace orvel::win
