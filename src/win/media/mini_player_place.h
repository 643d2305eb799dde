#pragma once

// Where the floating mini player opens. Positions and sizes are physical
// pixels of the desktop (top-left origin). A pure function of what it is
// given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/settings/settings.h"
#include "platform/platform.h"

namespace orvel::win {

// The stored position when the window's centre (`w` × `h` its outer size)
// would lie on some screen, allowing 20 px before a screen's origin; else
// the bottom-right corner of screen `home` (the main display when that is
// unknown), 28 points from its right edge and 84 from its bottom. None
// without any screen.
std::optional<platform::PointPx> mini_player_position(std::optional<PositionPair> stored,
                                                      std::span<const platform::Screen> screens,
                                                      std::optional<size_t> home, int32_t w, int32_t h);

}  // namespace orvel::win
