#pragma once

#include "win/app/app.h"

namespace orvel::win {

// Has the active window's tick come no later than `at`.
inline void bring_deadline_forward(App& app, Instant at) {
  if (app.win.deadline > at) app.win.deadline = at;
}

}  // namespace orvel::win
