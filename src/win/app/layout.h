#pragma once

// Where the active window's views go. The chrome page covers the whole
// window; the tab views fill what its insets leave free, less the side
// panel's room; in fullscreen a page fills the window. Sizes are in window
// points and never below 1, so a window smaller than its insets still
// gives a 1 × 1 content view.
//
// Every function reads the native window's size and scale factor; a scale
// factor that is not a finite number above 0 is a broken invariant and
// stops the event being handled.

#include "platform/platform.h"
#include "win/app/app.h"

namespace orvel::win {

// The window's inner width in points (physical width ÷ scale factor).
double content_scale(const App& app);

// The chrome page's frame: the whole window.
platform::RectPt chrome_frame(const App& app);

// Points between the page and the side panel, and the width the page keeps
// beside the panel in a small window.
inline constexpr double kSidePanelGap = 6;
inline constexpr double kPageKeepsBesideSidePanel = 360;

// The side panel's width in points: its setting, narrowed in a small
// window so the page keeps room.
double side_panel_width(const App& app);

// Whether the side panel shows an open app in the active window, and
// whether it is seen there: not while a page or the window is fullscreen,
// the tab overview is open or in safe mode.
bool side_panel_here(const App& app);
bool side_panel_shown(const App& app);

// The rectangle the shown tab views fill, less the side panel's room while
// it is seen.
platform::RectPt content_rect_points(const App& app);

}  // namespace orvel::win
