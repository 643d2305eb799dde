#pragma once

#include "win/app/app.h"
#include "win/mod/create_app.h"

namespace orvel::win {

// The first tab (a new tab when nothing of the session is to be shown), the
// recovery page after a troubled end, and the what's-new page after an
// update. `covered`: a tab of the launch follows at once, so the first tab
// waits for its page until it is shown.
void open_first_pages(App& app, StartWindow& window, bool pinned_only, bool covered = false);

}  // namespace orvel::win
