#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/tabs/session.h"

namespace orvel::tabs {

// Leaves out every saved tab of `profile`, at the root and in each window,
// with its groups; a window left without tabs goes too. `active` and the
// split pair are renumbered to the tabs that stay, and one that named a
// dropped tab reads as none.
void drop_profile_tabs(SavedSession& session, std::string_view profile);

// Keeps the tabs of one window's record at the `kept` indexes, in that
// order (an index past the end is ignored, one given twice kept once), and
// renumbers `active` and the split pair to them; one that named a tab left
// out reads as none.
void keep_saved_tabs(std::vector<SavedTab>& tabs, std::optional<std::uint64_t>& active,
                     std::optional<SavedSplit>& split, std::span<const std::size_t> kept);

// True when no window of the session holds a tab.
bool session_is_empty(const SavedSession& session);

}  // namespace orvel::tabs
