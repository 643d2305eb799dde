#pragma once

// The tick's share of downloads: what the engine says of the running
// transfers goes into the list, and the list reaches downloads.json.

#include <cstdint>
#include <vector>

#include "win/app/app.h"
#include "win/mod/tick_services.h"

namespace orvel::win {

// Applies one look at every engine transfer to its record (`now_ms`: wall
// clock). An entry whose record has gone is forgotten; a record that looks
// stalled has its file measured on disk.
std::vector<DownloadPollOutcome> poll_web_downloads(App& app, uint64_t now_ms);

// Writes downloads.json when the list changed, at most every 3 s unless
// forced (the last write at quit).
void save_download_list(App& app, bool force);

}  // namespace orvel::win
