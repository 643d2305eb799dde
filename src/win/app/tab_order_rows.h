#pragma once

// The order the chrome page lists the active window's tabs in, as far as
// they are shown: keyboard stepping through tabs follows it.

#include <cstdint>
#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// With profile spaces on, the tabs of the active tab's profile key in
// store order; otherwise every tab by profile (profiles-file order, then
// the private tabs, then the rest). Either way only the private tabs and
// those of the space each profile currently shows are kept.
std::vector<uint64_t> tab_order_rows(const App& app);

}  // namespace orvel::win
