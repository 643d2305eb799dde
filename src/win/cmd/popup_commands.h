#pragma once

// The popup layer's protocol: the chrome page opens and updates popups,
// the popup page reports its size and runs what the user picks in it.

#include <string_view>

#include "core/ipc/cmd.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Opens a popup; only the chrome page may.
void handle_command(CommandEnv& env, const ipc::cmd::Popup& cmd);
// A new payload for the open popup; only the chrome page may send one.
void handle_command(CommandEnv& env, const ipc::cmd::PopupUpdate& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::PopupClose& cmd);
// A key the chrome page forwards to the open menu (the menu does not hold
// the keyboard itself).
void handle_command(CommandEnv& env, const ipc::cmd::PopupKey& cmd);
// The popup page has loaded: it draws the popup that is open.
void handle_command(CommandEnv& env, const ipc::cmd::PopupReady& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::PopupSize& cmd);
// What the user picked in the popup: closes it (unless kept open) and
// runs the nested command, when it is one a popup may run.
void handle_command(CommandEnv& env, const ipc::cmd::PopupAction& cmd);
// A message of the popup page for the chrome page.
void handle_command(CommandEnv& env, const ipc::cmd::ToShell& cmd);

// Whether a popup item may run `cmd`: the commands its menus and cards
// offer, and of the settings only the two its menus switch.
bool popup_may_run(const ipc::Cmd& cmd);

}  // namespace orvel::win
