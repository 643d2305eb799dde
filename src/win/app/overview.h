#pragma once

// The tab overview: the chrome page draws every tab's card over the whole
// window, so the pages are taken off the screen while it is open. Opening
// waits a moment for a fresh snapshot of the active page, which the
// overview flies into its card.

#include <cstdint>
#include <optional>

#include "win/app/app.h"

namespace orvel::win {

// Opens the overview of the active window; nothing when it is open.
// Completes at once, or once the active page's snapshot arrives (at the
// latest when `overview_due` passes).
void open_overview(App& app);
// Hides the pages and tells the chrome page the overview may show; nothing
// more when the overview was left while its opening waited.
void finish_overview_open(App& app);
// Leaves the overview, showing `activate` (else the active tab); nothing
// when it is not open.
void close_overview(App& app, std::optional<uint64_t> activate);

}  // namespace orvel::win
