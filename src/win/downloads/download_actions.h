#pragma once

// What the user does to one download from the chrome page, the popup layer
// or the downloads page: open it, show it in its folder, cancel, retry or
// remove it. Main thread only.

#include <cstdint>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// "open" (reveal false) opens a finished file, asking first for one that
// could run a program; "show" (reveal true) shows the file in its folder,
// or the folder when a download that did not finish left no file. A
// finished file that has gone is marked missing instead.
void open_download(App& app, uint64_t id, bool reveal);

// Downloads a finished record's address again, over http or https only:
// in the record's own tab while its page lives, else in the active tab
// unless that or the record is private. The record goes once the new
// transfer has begun; with no page for it, it stays.
void retry_download(App& app, uint64_t id);

// "pause" does nothing (no transfer here can be paused); "resume" and
// "retry" retry a record that is not in flight; "cancel" stops a running
// transfer and marks it cancelled at once; "open", "show"; "remove" drops
// the record in any state (a running transfer is stopped first). An
// unknown id changes nothing at all; otherwise the snapshot is due.
void download_action(App& app, uint64_t id, std::string_view action);

}  // namespace orvel::win
