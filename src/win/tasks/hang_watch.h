#pragma once

// The watch over the pages of the current window's tabs: each live page
// is asked a trivial question now and then (its answer comes back as
// Responsive), and a page that leaves one unanswered too long is reported
// with Unresponsive. Sleeping and crashed tabs have no page to ask. Runs
// only once start-up has turned the watch on. Main thread only.

#include "win/app/app.h"
#include "win/app/tick_deadline.h"

namespace orvel::win {

void watch_page_hangs(App& app);
// When the watch next has something to do in the current window.
void offer_hang_watch_due(const App& app, NextDue& due);

}  // namespace orvel::win
