#pragma once

#include <string_view>

#include "core/tabs/session.h"

namespace orvel::tabs {

// Leaves out every saved tab of `profile`, at the root and in each window,
// with its groups; a window left without tabs goes too. `active` and the
// split pair are renumbered to the tabs that stay, and one that named a
// dropped tab reads as none.
void drop_profile_tabs(SavedSession& session, std::string_view profile);

// True when no window of the session holds a tab.
bool session_is_empty(const SavedSession& session);

}  // namespace orvel::tabs
