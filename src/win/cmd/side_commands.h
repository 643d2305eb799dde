#pragma once

// The side panel: its header page's actions and the list of apps pinned to
// it (kept in the settings).

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// "ready", "resize" (points of the header page), "resizeTo" (window
// points), or one of the panel's named actions.
void handle_command(CommandEnv& env, const ipc::cmd::SidePanel& cmd);
// Pins a preset or a custom web app; an internal page that asked is told
// the outcome.
void handle_command(CommandEnv& env, const ipc::cmd::SideAppAdd& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SideAppRemove& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SideAppMove& cmd);

}  // namespace orvel::win
