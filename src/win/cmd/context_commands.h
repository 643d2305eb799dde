#pragma once

// The entry the user chose in the page context menu.

#include <cstdint>

#include "core/ipc/cmd.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Takes the open menu, closes its popup and runs the entry at `index`; a
// stale index, a separator or a disabled entry only closes it. Only the
// popup page may send it.
void handle_command(CommandEnv& env, const ipc::cmd::ContextAction& cmd);
void run_context_action(CommandEnv& env, uint64_t index);

}  // namespace orvel::win
