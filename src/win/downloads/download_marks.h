#pragma once

// What a change of the download list leaves due: the list file, the
// downloads pages and the chrome pages' snapshot.

#include "win/app/app.h"

namespace orvel::win {

// A record was added, removed or changed state (or found missing): the
// file and the pages are behind, and the snapshot is due.
void mark_list_changed(App& app);

// Bytes of a running record moved: the pages are behind, and the snapshot
// is due at most every 300 ms for progress alone.
void mark_progress(App& app);

}  // namespace orvel::win
