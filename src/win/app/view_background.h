#pragma once

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// The colour behind pages while they draw, following the theme setting (and
// the desktop's when the setting is "system"), as the platform takes it:
// red in the highest byte, alpha in the lowest.
uint32_t view_background(App& app);

}  // namespace orvel::win
