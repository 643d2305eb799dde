#pragma once

// Commands on tab groups and on the folded profile sections of the strip.

#include "core/ipc/cmd_window.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::CreateGroup& cmd);
// Collapsing the group of the active tab moves on to the first listed tab
// outside the group, when there is one.
void handle_command(CommandEnv& env, const ipc::cmd::UpdateGroup& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SetTabGroup& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Ungroup& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::CloseGroup& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ToggleProfileCollapsed& cmd);

}  // namespace orvel::win
