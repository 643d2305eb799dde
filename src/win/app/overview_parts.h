#pragma once

// What the tab overview asks of window parts that come later: the side
// panel and the floating toolbar window. Each does nothing until its part
// lands; the overview already calls them where they belong. The stored
// thumbnails of tabs come from tab_thumbnails.h.

#include <cstdint>

#include "win/app/app.h"
#include "win/app/tab_thumbnails.h"

namespace orvel::win {

// Shows or hides the side panel's views as the panel and the overview require.
void sync_side_view_visibility(App& app);
// Puts the floating toolbar window over the window's top edge again.
void place_toolbar_window(App& app);

}  // namespace orvel::win
