#pragma once

// The preview card of a tab the pointer rests on in the tab strip.

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Shows the tab's card in the popup layer, unless previews are off or a
// popup of another kind is open (a menu is not replaced by a card).
void handle_command(CommandEnv& env, const ipc::cmd::HoverTab& cmd);
// Closes the card; any other popup stays.
void handle_command(CommandEnv& env, const ipc::cmd::HoverEnd& cmd);

}  // namespace orvel::win
