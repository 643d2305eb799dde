#pragma once

// The address bar: suggestions while the user types, and the star that
// bookmarks the page shown.

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Sends the chrome page the suggestions for the typed text, and starts the
// name lookup of the host the typing most likely leads to.
void handle_command(CommandEnv& env, const ipc::cmd::OmniboxInput& cmd);
// Bookmarks the active web or file page in its profile, or removes its
// bookmark.
void handle_command(CommandEnv& env, const ipc::cmd::ToggleBookmark& cmd);

}  // namespace orvel::win
