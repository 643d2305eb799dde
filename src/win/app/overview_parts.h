#pragma once

// What the tab overview asks of window parts that come later: the floating
// toolbar window. It does nothing until its part lands; the overview
// already calls it where it belongs. The stored
// thumbnails of tabs come from tab_thumbnails.h.

#include <cstdint>

#include "win/app/app.h"
#include "win/app/tab_thumbnails.h"

namespace orvel::win {

// Puts the floating toolbar window over the window's top edge again.
void place_toolbar_window(App& app);

}  // namespace orvel::win
