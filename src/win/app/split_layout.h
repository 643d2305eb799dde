#pragma once

// Which tab views the active window shows side by side, and placing them.
// Until split display lands the layout shows the active tab alone; the
// pair tests already answer as the split will.

#include <cstdint>
#include <optional>
#include <utility>

#include "win/app/app.h"

namespace orvel::win {

// The two panes on screen: the offered pair while a tab is dragged, else
// the window's split pair while its active tab is one of the panes; none
// when split display is off, the overview is open or a page is fullscreen.
std::optional<std::pair<uint64_t, uint64_t>> shown_split_pair(const App& app);

// Whether `tab` is one of the shown panes.
bool is_shown_pane(const App& app, uint64_t tab);

// Places the active tab's view over the content rectangle (building it when
// missing) and hides every other shown view of the window, except `tab`'s
// when `keep` is set and views whose hiding is scheduled. Nothing while the
// overview is open.
void layout_split_views(App& app, bool keep, uint64_t tab);

}  // namespace orvel::win
