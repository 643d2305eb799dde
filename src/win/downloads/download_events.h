#pragma once

// The download list's side of the engine's reports and the finish notice
// every producer of downloads gives after each change of state. Main
// thread, from the application event dispatcher.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// A transfer began: a record "progress" at the front of the list (private
// when its tab is); a tab opened only for it closes, a tab whose page
// turned into it shows its page's address again; a retry it fulfils
// replaces the old record; the chrome page is told and the snapshot goes
// out at once.
void track_new_download(App& app, const AppEvent::DownloadStarted& event);

// Bytes of a running transfer.
void on_download_progress(App& app, uint64_t id, int64_t received, int64_t total);

// The engine's end of a transfer. A record the user cancelled stays
// cancelled unless the transfer had succeeded; an equal state changes
// nothing. The engine's entry goes once the record is finished.
void on_download_state(App& app, const AppEvent::DownloadState& event);

// After every change of a record's state: a finished record's engine entry
// is forgotten, a finished download is announced to the chrome page and a
// failed one logged; kept pages are released and the list is due to be
// saved and shown.
void notify_download_finished(App& app, uint64_t id);

}  // namespace orvel::win
