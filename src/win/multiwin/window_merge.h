#pragma once

#include "win/app/app.h"

namespace orvel::win {

// The active small or peek window's page becomes a tab of a normal window
// (a peek window's parent when it still exists, else the most recently
// focused one), and the emptied window closes.
void merge_window_into(App& app);

}  // namespace orvel::win
