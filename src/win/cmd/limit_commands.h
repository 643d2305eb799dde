#pragma once

// The time-limit commands: a choice of the chrome's limit popup (from the
// popup layer only), and the settings page's limits and usage (from the
// browser's own pages only). From anywhere else they do nothing.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::LimitAction& cmd);
// A text that names no site, or a forty-first site, gets the page a toast.
void handle_command(CommandEnv& env, const ipc::cmd::LimitSet& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::LimitRemove& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::UsageRequest& cmd);

}  // namespace orvel::win
