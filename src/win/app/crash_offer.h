#pragma once

// The crash restore's offer: the session a start after an unclean end set
// aside in session.crashed.json, and how many of its tabs a restore into the
// active window brings back now. The restore panel, the main menu, the
// recovery page and the restore's log line all count through here.

#include <cstdint>
#include <optional>

#include "core/tabs/crash_restore.h"
#include "core/tabs/session.h"
#include "win/app/app.h"

namespace orvel::win {

// session.crashed.json as it lies in the data directory, read without side
// effects (a damaged file is left for the restore to set aside); none when
// it is missing or cannot be read.
std::optional<tabs::SavedSession> read_crashed_session();

// What a restore into the active window follows: the profiles of this run
// and the window's pinned tabs.
tabs::RestoreRules crash_restore_rules(const App& app);

// What a restore into the active window would bring back of
// session.crashed.json now; none when the file is missing or unreadable.
std::optional<uint64_t> restorable_crashed_tabs(const App& app);

// The number of tabs the offer brings back: none without an offer; while
// there is one, counted afresh from session.crashed.json (pinned tabs,
// profiles and the active window change what a restore would add), and the
// number the offer was made with when the file cannot be read.
uint64_t offered_crash_tabs(const App& app);

}  // namespace orvel::win
