#pragma once

// The panel's header: a view of the browser's own sidepanel page, related
// to the chrome page so the two share a web process. Its messages run as
// the chrome page's do, in the panel's host window.

#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// Builds the header in the active window when there is none; the page is
// not ready until it says so.
Status ensure_side_header(App& app);

}  // namespace orvel::win
