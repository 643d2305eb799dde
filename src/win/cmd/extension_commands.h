#pragma once

// The extension commands: installing from the store, a package file or a
// folder, switching an extension on or off, removing it and opening its
// page. Each acts on the profile of the tab behind it, never a private one.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"
#include "win/extensions/extension_unpack.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::ExtInstallStore& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ExtInstallFile& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ExtInstallFolder& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ExtSetEnabled& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ExtRemove& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ExtOpen& cmd);

}  // namespace orvel::win
