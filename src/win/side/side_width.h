#pragma once

// The panel's frames in the host window and its width: the setting, what
// a drag or a width button asks for, and the room the page keeps.

#include <cstdint>

#include "platform/platform.h"
#include "win/app/app.h"

namespace orvel::win {

inline constexpr double kSideHeaderHeight = 44;
inline constexpr uint32_t kSideDefaultWidth = 380;

// In window points, for the active window.
struct SideFrames {
  platform::RectPt header;
  platform::RectPt app;
  double header_height = kSideHeaderHeight;
};
SideFrames side_panel_frames(const App& app);

// The width a drag or a width command stores for `width` points in a
// window `window_width` points wide: rounded, then kept between 320 and
// what leaves the page 360 points (at most 720).
uint32_t side_width_for(double width, double window_width);

// The width button's cycle 380, 460, 560.
uint32_t next_side_width(uint32_t width);

// Resizes the panel of the active window; `done` ends a drag, and the
// width is then saved and shown on the settings pages. Nothing for a
// width that is not a number or when the panel is not here.
void set_side_panel_width(App& app, double width, bool done);

}  // namespace orvel::win
