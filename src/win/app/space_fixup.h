#pragma once

// Keeps every tab in a space that exists: after the list of spaces lost an
// entry, the tabs that were in it return to their profile's own space.

#include "win/app/app.h"

namespace orvel::win {

// Over every window, active and parked, sleeping tabs included: a tab whose
// non-zero space is no longer a space of its profile goes to space 0. The
// windows where a tab moved get a new state; true when any tab moved, which
// also marks the session for saving.
bool return_tabs_from_lost_spaces(App& app);

}  // namespace orvel::win
