#pragma once

// Where the keyboard goes in the active window: the address bar of the
// chrome page, or the active tab's page.

#include "win/app/app.h"

namespace orvel::win {

// The chrome page takes the keyboard and its address bar the focus.
void focus_shell_view(App& app);

// The active tab's page takes the keyboard; on the new-tab page the
// address bar does instead.
void focus_content(App& app);

}  // namespace orvel::win
