#pragma once

// Opening and closing the panel, the action words of its command, and
// fitting the views to the pinned list after it changed.

#include <optional>
#include <string>
#include <string_view>

#include "win/cmd/command_env.h"

namespace orvel::win {

// Shows the panel in the active window with `id`, else the app shown last,
// else the first pinned app; without any pinned app the settings page
// opens at its side-panel section. Nothing in safe mode.
void open_side_panel(CommandEnv& env, const std::optional<std::string>& id);

// Hides the panel; the app views keep running.
void close_side_panel(App& app);

// "open", "close", "toggle", "width", "reload", "unload", "popOut" and
// "settings"; any other word does nothing.
void run_side_panel_action(CommandEnv& env, std::string_view action, const std::optional<std::string>& id);

// Drops the views of apps no longer pinned, and closes the panel when its
// app went.
void prune_side_views(App& app);

}  // namespace orvel::win
