#pragma once

// The settings and profiles as every open internal page keeps them.

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// {type:"settings", settings, profiles}.
json::Value settings_message(const App& app);

// Sends the settings message to the browser's own pages in every window,
// the active window's first.
void push_settings(App& app);

}  // namespace orvel::win
