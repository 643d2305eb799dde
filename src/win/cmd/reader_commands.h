#pragma once

// The reader view and the element zapper of the active tab's page. Both
// scripts are put into the page whole on every use; a second injection
// keeps the state the first one made.

#include <string>

#include "core/ipc/cmd.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The preferences the reader view opens with: the reader settings, the
// floating toolbar's height and whether the browser shows dark.
json::Value reader_prefs(const App& app);

// The script text that toggles the reader view, and the one that starts
// the zapper.
std::string reader_launch_script(const App& app);
std::string zapper_launch_script();

void handle_command(CommandEnv& env, const ipc::cmd::ToggleReader& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::ZapStart& cmd);

}  // namespace orvel::win
