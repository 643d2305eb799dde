#pragma once

#include "core/settings/settings.h"
#include "win/app/app.h"

namespace orvel::win {

// The room the chrome page takes before it reports its own: the tab strip
// and toolbar above, or the tab sidebar at the left, and a small margin.
Insets initial_insets(const Settings& settings);

}  // namespace orvel::win
