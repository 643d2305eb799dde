#pragma once

// What the recovery page shows after a run that did not end cleanly: the
// features turned off, the crash report, the tabs that can come back.

#include <cstdint>

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// {type:"recovery", version, crashed, safeMode, disabled, report,
// restorable, features, logDir}; `restorable` is what a restore into the
// active window would bring back of session.crashed.json in the data
// directory (crash_offer.h), 0 when it is missing or cannot be read.
json::Value recovery_page_data(const App& app);

// Sends the recovery page data anew to every open page of the browser's
// own, after something it shows changed.
void reenable_feature(App& app);

}  // namespace orvel::win
