#pragma once

// The task manager's commands: its rows asked for, a tab's page stopped, a
// process ended (which is always refused or only logged: no process is
// ever signalled on a page's word).

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::TasksRequest& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::TaskEndProcess& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::StopTab& cmd);

}  // namespace orvel::win
