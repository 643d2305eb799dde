#pragma once

// Performs a keyboard shortcut, whether it came from the chrome page's key
// table or from the browser's key table of menu items. Main thread only.

#include <cstdint>

#include "core/shortcuts/shortcut_action.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Runs in the active window, except that an action about the browser's
// tabs and pages (a new tab, the history page …) pressed in a small or
// peek window runs in the most recently focused normal window, which comes
// to the front. `index` is the zero-based position that `Tab` and `Space`
// name. An action whose target is absent (no active tab, an empty reopen
// stack, a position past the last tab) does nothing.
void run_shortcut(CommandEnv& env, ShortcutAction action, uint8_t index);

}  // namespace orvel::win
