#pragma once

// What the browser's own pages report about themselves: a script error,
// a busy toolbar; and the restart they can ask for.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Logged as warnings; the log escapes the page's text, which so cannot
// start a line of its own.
void handle_command(CommandEnv& env, const ipc::cmd::UiError& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::UiSlow& cmd);
// The loop saves, quits and starts the browser again.
void handle_command(CommandEnv& env, const ipc::cmd::Restart& cmd);

}  // namespace orvel::win
