#pragma once

// The download list on the downloads pages and in the chrome page's
// snapshot: the pages' message, who gets it and when.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// {type: "downloads", items: every record newest first (private ones too),
// dir: the download folder ("" when there is none), now: wall-clock ms}.
json::Value downloads_page_json(const App& app);

// The records the toolbar's downloads popup shows: at most 12, recent or
// in flight.
json::Value active_downloads_json(const App& app);

// The tabs, active window first, that show the downloads page in a live view.
std::vector<uint64_t> downloads_page_tabs(App& app);

// Sends the list to every downloads page when the pages are behind it,
// at most every 500 ms unless forced.
void refresh_downloads(App& app, bool force);

// Answers a downloads page that asks (`page`: its tab), or the chrome
// page or popup layer (none: every downloads page gets it), after checking
// within 120 ms which finished files are still on disk.
void send_downloads(App& app, std::optional<uint64_t> page);

}  // namespace orvel::win
