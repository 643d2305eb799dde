#pragma once

// Commands that move tabs: within the strip, to another profile, and out
// to windows of their own.

#include "core/ipc/cmd_places.h"
#include "core/ipc/cmd_window.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::MoveTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::MoveGroup& cmd);
// Reopens the tab's address as a normal tab of the profile and closes the
// tab; nothing when it is already a normal tab of that profile.
void handle_command(CommandEnv& env, const ipc::cmd::MoveTabToProfile& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::DetachTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::MoveTabToNewWindow& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::NewWindow& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ToMainWindow& cmd);

}  // namespace orvel::win
