#pragma once

// A user setting changed while the browser runs: the record is edited and
// checked as a whole, and what the change means for the windows follows at
// once. Every caller (the settings pages, the shortcuts, the popup's
// layout and theme switches) goes this one way.

#include <string_view>

#include "core/json/value.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Stores `value` under `key` when the settings record takes it; a refused
// key or value logs a warning and changes nothing. Then every window
// follows the change (split view, insets and chrome mode, theme), tabs of
// spaces that no longer exist go back to the default space, and the pages
// get the new settings.
void set_setting(CommandEnv& env, std::string_view key, json::Value value);

}  // namespace orvel::win
