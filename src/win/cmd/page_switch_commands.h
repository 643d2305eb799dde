#pragma once

// Moving to another profile or to the private tabs from the browser's pages
// and the profile switcher.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// A new tab of the profile, shown; a new-tab page that asked gives way to
// it. An unknown profile changes nothing.
void handle_command(CommandEnv& env, const ipc::cmd::SwitchProfile& cmd);
// The private tabs when `incognito` is set, else the named profile's.
void handle_command(CommandEnv& env, const ipc::cmd::SwitchSpace& cmd);

}  // namespace orvel::win
