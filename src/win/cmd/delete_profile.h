#pragma once

// Deleting a profile with everything it owns: its tabs in every window,
// its website data, record, spaces, history, bookmarks, thumbnails and
// folder.

#include <string_view>

#include "win/cmd/command_env.h"

namespace orvel::win {

// Nothing for an id that names no profile, or for the only one. Every tab
// of the profile closes, private ones too; a window left without tabs
// stays open with a new tab of the first remaining profile. No tab opened
// on the way belongs to the deleted profile, and its id is never given out
// again.
void delete_profile(CommandEnv& env, std::string_view profile);

}  // namespace orvel::win
