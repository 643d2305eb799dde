#pragma once

#include <span>
#include <vector>

#include "core/tabs/session.h"
#include "core/tabs/store.h"

namespace orvel::tabs {

// The saved form of each tab: profile, address, title, pin, group, space.
std::vector<SavedTab> saved_tab_records(std::span<const Tab> tabs);

// What a window's store leaves in the session file: its non-private tabs,
// `active` and `split` as indexes among them (none when a tab of theirs is
// private), its non-private groups and its folded profile keys. `windows`
// stays empty; a SavedWindow takes these five fields and its frame.
SavedSession snapshot_window_session(const TabStore& store);

}  // namespace orvel::tabs
