#pragma once

// What the recovery page shows after a run that did not end cleanly: the
// features turned off, the crash report, the tabs that can come back.

#include <cstdint>
#include <span>

#include "core/json/value.h"
#include "core/tabs/session.h"
#include "win/app/app.h"

namespace orvel::win {

// The tabs of the session, in every window, that a restore brings back:
// addresses that begin with "http", the browser's own pages aside.
uint64_t restorable_tabs(const tabs::SavedSession& session);

// {type:"recovery", version, crashed, safeMode, disabled, report,
// restorable, features, logDir}; `restorable` counts the tabs of
// session.crashed.json in the data directory, 0 when it is missing or
// cannot be read.
json::Value recovery_page_data(const App& app);

// Sends the recovery page data anew to every open page of the browser's
// own, after something it shows changed.
void reenable_feature(App& app);

}  // namespace orvel::win
