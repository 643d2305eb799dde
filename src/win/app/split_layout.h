#pragma once

// Which tab views the active window shows side by side, and placing them.

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/platform.h"
#include "win/app/app.h"

namespace orvel::win {

// The two panes on screen: the offered pair while a tab is dragged, else
// the window's split pair while its active tab is one of the panes; none
// when split display is off, the overview is open or a page is fullscreen.
std::optional<std::pair<uint64_t, uint64_t>> shown_split_pair(const App& app);

// Whether `tab` is one of the shown panes.
bool is_shown_pane(const App& app, uint64_t tab);

// Whether the active tab is one of the window's own split pair.
bool active_tab_is_pane(const App& app);

// The divider position of the shown panes: the offer's while a tab is
// dragged, else the split's (0.5 without one).
double shown_split_ratio(const App& app);

// Where `tab`'s page sits in the window, in points: its pane while it is
// one of the shown panes, else the whole content rectangle.
platform::RectPt split_pane_frame(const App& app, uint64_t tab);

// Places the shown panes' views side by side, else the active tab's view
// over the content rectangle (building views that are missing), and hides
// every other shown view of the window, except `tab`'s when `keep` is set
// and views whose hiding is scheduled. Nothing while the overview is open.
void layout_split_views(App& app, bool keep, uint64_t tab);

}  // namespace orvel::win
