#pragma once

// Performs a keyboard shortcut, whether it came from the chrome page's key
// table or from a menu item, in the active window. Main thread only.

#include <cstdint>

#include "core/shortcuts/shortcut_action.h"
#include "win/app/app.h"

namespace orvel::win {

// `index` is the zero-based position that `Tab` and `Space` name. An action
// whose target is absent (no active tab) does nothing. Only opening and
// closing a tab and split view act so far; every other action does nothing
// yet. Split view ends a split whose pane is the active tab, and otherwise
// opens a new tab beside the active one.
void run_shortcut(App& app, ShortcutAction action, uint8_t index);

}  // namespace orvel::win
