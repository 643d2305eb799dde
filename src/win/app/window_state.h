#pragma once

// The active window's appearance and the place of its chrome page.

#include "win/app/app.h"

namespace orvel::win {

// The window's theme from the `theme` setting (system: follow the
// desktop), then apply_theme_to_views.
void apply_window_state(App& app);
// The application's appearance from the `theme` setting; the chrome and
// popup pages follow it.
void apply_theme_to_views(App& app);
// Puts the chrome page where the layout wants it. No window has a floating
// toolbar, so the chrome page stays in the browser window.
void set_chrome_mode(App& app);

}  // namespace orvel::win
