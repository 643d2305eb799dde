#pragma once

// Commands that open, close, switch and change single tabs of the active
// window. A tab id that names no tab of the window does nothing.

#include "core/ipc/cmd_window.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::NewTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::CloseTab& cmd);
// Closes the other unpinned tabs of the tab's profile key.
void handle_command(CommandEnv& env, const ipc::cmd::CloseOtherTabs& cmd);
// Closes the unpinned tabs of the tab's profile key after it.
void handle_command(CommandEnv& env, const ipc::cmd::CloseTabsToRight& cmd);
// With `replaceBlank`, a blank unpinned tab left behind is closed.
void handle_command(CommandEnv& env, const ipc::cmd::ActivateTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Overview& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::FocusContent& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::PinTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::MuteTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::DuplicateTab& cmd);
// Reloads the page, or wakes a sleeping tab by showing it.
void handle_command(CommandEnv& env, const ipc::cmd::ReloadTab& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SleepTab& cmd);

}  // namespace orvel::win
