#pragma once

// Whether the browser shows its dark appearance: the theme setting, or the
// system's preference when the setting follows the system.

#include "win/app/app.h"

namespace orvel::win {

bool shows_dark(const App& app);

}  // namespace orvel::win
