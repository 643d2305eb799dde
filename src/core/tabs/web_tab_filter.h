#pragma once

// Which tabs may give their site the icon their page showed.

#include <cstddef>

#include "core/tabs/tab.h"

namespace orvel::tabs {

// `tab` (the tab an icon came for, null when the window has none of that
// id) when the icon of `icon_bytes` bytes may be kept on disk as the icon of
// its site: the tab is not private, its address begins with exactly
// "http" and the icon is not empty. Null otherwise.
const Tab* web_tab_filter(const Tab* tab, size_t icon_bytes);

}  // namespace orvel::tabs
