#pragma once

// Which daily time limit applies to a page address now, and how far its
// site has got today, as the browser's settings and usage say.

#include <optional>
#include <string_view>

#include "core/limits/limit_status.h"
#include "win/app/app.h"

namespace orvel::win {

// None while limits are off, without limits, or for an address that is not
// an http(s) page.
std::optional<TimeLimit> limit_for_url(const App& app, std::string_view url);
// The figures of the address's limit for today's local date.
std::optional<limits::LimitUsage> limit_status_for_url(const App& app, std::string_view url);

}  // namespace orvel::win
