#pragma once

// The per-site shield switch: blocking off (or back on) for one site; and
// the user's request for fresh filter lists.

#include <string>
#include <string_view>

#include "core/ipc/cmd.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The exception key of a host as sent: blanks trimmed, every leading
// "www." removed, then lower case; empty when nothing is left.
std::string shield_key(std::string_view host);

// Adds the site to the shield exceptions or takes it out, puts the new
// shields in force and reloads the active tab.
void handle_command(CommandEnv& env, const ipc::cmd::ToggleShield& cmd);

// Downloads every chosen list again, fresh or not.
void handle_command(CommandEnv& env, const ipc::cmd::UpdateFilters& cmd);

}  // namespace orvel::win
