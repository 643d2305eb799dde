#pragma once

// What the user does to time limits: a choice in the chrome's limit popup,
// a limit set or removed on the settings page, the switch of the whole
// feature; and the usage message those pages draw from.

#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// "skip", "extend5" or "extend15" for the limit of exactly `host`; any other
// word or host changes nothing.
void run_limit_action(App& app, std::string_view action, std::string_view host);
// The limit of the site `text` names (as the user typed it), minutes
// clamped; false, and no change, when the text names no site or a new one
// would be the forty-first.
bool set_time_limit(App& app, std::string_view text, uint32_t minutes);
void remove_time_limit(App& app, std::string_view host);
// After the list or the switch changed: the covers of `host` (of every
// view when none), the settings and the usage to the pages, and a fresh
// snapshot for every window.
void apply_limit_settings(App& app, const std::optional<std::string>& host);

// {type: "usage", rows, presets, on, day} for today.
json::Value usage_json(const App& app);
// To every settings and privacy page of every window.
void push_usage(App& app);

}  // namespace orvel::win
