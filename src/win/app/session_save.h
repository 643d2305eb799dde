#pragma once

#include "win/app/app.h"

namespace orvel::win {

// Writes session.json for every normal window: the newest one at the root,
// the others by ascending id, with the held tabs of unlisted profiles after
// the root's own. `session_dirty` is cleared only when the file
// was written, so a failed save is tried again at the next save tick.
void save_session(App& app);

// The saved form of one window: its tabs and where it stands on screen.
tabs::SavedWindow saved_window(const WindowRecord& w);

}  // namespace orvel::win
