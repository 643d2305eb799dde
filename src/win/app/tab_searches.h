#pragma once

// Searches over the tabs of every window for the pages a refresh must
// reach: the task manager, the settings, the downloads and the tabs of a
// site under a time limit. Each visits the active window's tabs in display
// order, then those of each parked window in turn, and gives the first
// match (or all of them).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// A task-manager page with a live view.
std::optional<uint64_t> find_tasks_tab(App& app);
// Every tab, in that order, that shows the browser's page `page` ("tasks",
// "downloads") in a live view.
std::vector<uint64_t> live_page_tabs(App& app, std::string_view page);
// A settings or privacy page.
std::optional<uint64_t> find_settings_tab(App& app);
// A downloads page with a live view.
std::optional<uint64_t> find_downloads_tab(App& app);
// A tab whose address's host is `domain` or lies under it; `domain` is
// compared as given (lower case, no trailing dot).
std::optional<uint64_t> find_limit_tab(App& app, std::string_view domain);

}  // namespace orvel::win
