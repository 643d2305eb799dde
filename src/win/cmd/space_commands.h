#pragma once

// Commands on spaces: showing one, making, renaming, recolouring and
// deleting one, and moving a tab into one.

#include <cstdint>
#include <string_view>

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Shows the space in the active window: its newest tab, else a new tab
// opened there. Nothing for an unknown profile or space.
void go_to_space(CommandEnv& env, std::string_view profile, uint32_t id);

void handle_command(CommandEnv& env, const ipc::cmd::SpaceGo& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SpaceNew& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SpaceEdit& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SpaceUpdate& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::SpaceDelete& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::TabToSpace& cmd);

}  // namespace orvel::win
