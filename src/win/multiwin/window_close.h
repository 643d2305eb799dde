#pragma once

#include "win/app/app.h"

namespace orvel::win {

// Closes the active window. The browser never stays without a normal
// window: closing the last one (or the only window of any kind) asks the
// loop to quit instead, which saves the window with the session.
void close_window(App& app);

}  // namespace orvel::win
