/*
 * Binds the limit matching and the usage figures to the application's settings, usage record and
 * today's local date; the status lookup builds on the limit lookup.
 */
#include "win/limits/limit_rules.h"

#include "core/limits/limit_match.h"
#include "core/limits/local_date.h"

namespace orvel::win {

std::optional<TimeLimit> limit_for_url(const App& app, std::string_view url) {
  return limits::limit_for_address(app.settings.time_limits, app.settings.time_limits_on, url);
}

std::optional<limits::LimitUsage> limit_status_for_url(const App& app, std::string_view url) {
  const std::optional<TimeLimit> limit = limit_for_url(app, url);
  if (!limit) return std::nullopt;
  return limits::limit_status(app.usage_tracker.usage, limits::local_date_text(), *limit);
}

}  // namespace orvel::win
