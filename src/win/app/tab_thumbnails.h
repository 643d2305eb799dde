#pragma once

// The tabs' pictures on disk: the latest snapshot of a tab's web page is
// written off the main thread, at most once every 20 s per tab, so that the
// tab still has a picture after a restart or while it sleeps. Private tabs
// and the browser's own pages never reach the disk.

#include <cstdint>
#include <optional>
#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// Whether a tab last written at `last` may be written at `now`: never
// written, or 20 s or more ago. A clock that went back is "too soon".
bool thumbnail_write_due(std::optional<Instant> last, Instant now);

// Writes the snapshot of the active window's tab to its file on a worker
// of `app.thumbnail_writers`, when the tab is a normal tab showing a web
// page and its last write is not too recent.
void save_thumbnail(App& app, uint64_t tab, const std::vector<uint8_t>& image);

// Puts the tab's stored picture into the image cache, once per tab per run:
// with thumbnails on and outside safe mode, for a normal tab of the active
// window that has no picture yet.
void load_tab_thumbnail(App& app, uint64_t tab);

}  // namespace orvel::win
