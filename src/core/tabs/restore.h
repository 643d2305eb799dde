#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/tabs/session.h"
#include "core/tabs/store.h"

namespace orvel::tabs {

// The store a saved window comes back as, for the window with `window_id`
// (0 for the first). Kept: tabs of the profiles in `profile_ids` whose
// address begins with "http", "orvel:" or "file:" (only pinned ones when
// `pinned_only`), sleeping, numbered from window_id × kWindowIdSpan + 1;
// the groups of those profiles, with the group counter past the largest
// kept id; the split when both its tabs came back with one key (ratio held
// to 0.05 … 0.95). The saved active tab, else the first tab, is active and
// the only entry of the activation order.
TabStore build_tab_store(const SavedSession& saved, std::span<const std::string> profile_ids, bool pinned_only,
                         std::uint64_t window_id, std::int64_t now_ms);
TabStore build_tab_store(const SavedWindow& saved, std::span<const std::string> profile_ids, bool pinned_only,
                         std::uint64_t window_id, std::int64_t now_ms);

// A web page among saved tabs: its address begins with "http" and is not
// on the internal origin. Which tabs a crash restore brings back is
// crash_restore.h's to say.
bool is_web_address(std::string_view url);

}  // namespace orvel::tabs
