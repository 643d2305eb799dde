#pragma once

// Addresses an app view wanted to open elsewhere: they open as tabs of
// the first profile in the panel's host window.

#include <string>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// Whether an app view may open the address in a tab: web addresses only,
// never the browser's own pages, files or scripts.
bool side_link_may_open(std::string_view url);

// Opens the address as a new active tab of the first profile, in the host
// window when it is still there.
void open_side_link_in_tab(App& app, std::string url);

}  // namespace orvel::win
