#pragma once

// Daily time limits: once a second, the sites on screen in the newest
// normal window are charged the time that passed, while the browser is the
// application in front with the keyboard.

#include "win/app/app.h"
#include "win/app/tick_deadline.h"

namespace orvel::win {

// The tick's time-limit step; it does its work at most once a second and
// ends by saving the usage (which throttles itself).
void count_limit_time(App& app);
// When the step next has time to charge.
void offer_limit_count_due(const App& app, NextDue& due);

}  // namespace orvel::win
