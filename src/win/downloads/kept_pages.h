#pragma once

// Pages of closed tabs whose downloads still run: kept alive, hidden and
// silent, until none of the tab's downloads is in flight. The engine's
// transfer goes on without the page.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// Whether a download record of `tab` is in progress.
bool tab_downloading(const App& app, uint64_t tab);

// Keeps the page of a closing tab, as belonging to window `window`:
// hidden, muted, showing nothing; a page kept before under that tab goes.
void keep_downloading_page(App& app, uint64_t tab, uint32_t window, TabView view);

// A tab of the active window closes: its page is kept while the tab
// downloads, and dropped otherwise.
void keep_or_drop_page(App& app, uint64_t tab, TabView view);

// Drops every kept page whose tab no longer downloads.
void release_kept_pages(App& app);

}  // namespace orvel::win
