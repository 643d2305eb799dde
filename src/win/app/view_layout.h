#pragma once

// Placing the active window's views after a change of its size or scale:
// the chrome page over the whole window, the shown tab's page in the room
// the chrome page and the side panel leave, and the side panel's views.

#include "win/app/app.h"

namespace orvel::win {

// Frames every view of the active window anew.
void relayout(App& app);

}  // namespace orvel::win
