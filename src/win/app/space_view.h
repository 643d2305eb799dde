#pragma once

// Showing one profile's tabs, or the private ones, from the profile and
// space switcher.

#include <optional>
#include <string>

#include "win/app/app.h"

namespace orvel::win {

// Shows the newest tab of `profile`, or of the private tabs when none is
// given, and gives it the keyboard; a profile without tabs gets a new tab
// (a private one when none is given). An unknown profile changes nothing.
void switch_space_view(App& app, const std::optional<std::string>& profile);

}  // namespace orvel::win
