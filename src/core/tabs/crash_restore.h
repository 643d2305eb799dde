#pragma once

// Which tabs of a crashed run a restore brings back. The offer's count, the
// recovery page and the restore itself all ask here, so that what is
// offered is what comes back.

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/tabs/session.h"
#include "core/tabs/store.h"

namespace orvel::tabs {

struct RestoreRules {
  // The profiles that exist: a tab of a deleted one has nowhere to go.
  std::vector<std::string> profile_ids;
  // The pinned tabs' addresses of the window the saved root merges into;
  // a saved pinned tab already pinned there is not doubled.
  std::set<std::string, std::less<>> pinned_urls;
};

// The rules for merging into `window`, with the profiles that exist.
RestoreRules restore_rules(std::vector<std::string> profile_ids, const TabStore& window);

// The indexes, in order, of the saved tabs of one window that come back:
// web pages (an address beginning with "http" off the internal origin),
// and new-tab pages that hold something of the window's arrangement: one
// half of its split pair, or the only way back to a space (the first one of
// a space that no other returning tab of the profile is in). Other new-tab
// pages, the browser's other pages, local files, other schemes and tabs of
// deleted profiles stay behind. With `merging`, so do saved pinned tabs
// that the window already has pinned.
std::vector<std::size_t> restorable_tab_indexes(std::span<const SavedTab> tabs, const std::optional<SavedSplit>& split,
                                                const RestoreRules& rules, bool merging);

// The tabs a restore brings back: the root's, merged into the window the
// rules are for, and those of every other window, each reopened as one.
std::size_t count_restorable_tabs(const SavedSession& session, const RestoreRules& rules);

// `window` with only the tabs that come back, its active tab and split
// pair pointing at the same tabs (none when one of theirs stayed behind).
SavedWindow restorable_window(SavedWindow window, const RestoreRules& rules);

}  // namespace orvel::tabs
