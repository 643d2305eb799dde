#pragma once

// The order in which the chrome page lists the active window's tabs, for
// moving through them from the keyboard.

#include <cstdint>
#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// With profile spaces on, the tabs of the active tab's profile key in store
// order; otherwise every profile's tabs in the profiles file's order, then
// the private tabs, then the rest. Of those, the private tabs and the tabs
// of the space shown for their profile.
std::vector<uint64_t> tab_order_rows(const App& app);

}  // namespace orvel::win
