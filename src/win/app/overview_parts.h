#pragma once

// What the tab overview asks of window parts that come later: the stored
// thumbnails of tabs, the side panel and the floating toolbar window. Each
// does nothing until its part lands; the overview already calls them where
// they belong.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// Puts the tab's stored thumbnail into the image cache, once per tab per run.
void load_tab_thumbnail(App& app, uint64_t tab);
// Shows or hides the side panel's views as the panel and the overview require.
void sync_side_view_visibility(App& app);
// Puts the floating toolbar window over the window's top edge again.
void place_toolbar_window(App& app);

}  // namespace orvel::win
