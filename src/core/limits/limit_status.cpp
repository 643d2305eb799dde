/*
 * Works out where a site stands against its limit from the usage record, then gives the result as
 * words or as time left. limit_status does the reckoning without changing the record; the other
 * functions read only its result, so they agree with one another.
 */
#include "core/limits/limit_status.h"

#include <algorithm>

#include "core/limits/usage_day.h"

namespace orvel::limits {
namespace {

// The warning comes a tenth of the allowance plus a minute before the end,
// and never earlier than this.
constexpr std::uint64_t kMostWarningSeconds = 300;

// An allowance of 1800 seconds warns at 180 + 60 = 240 seconds left. From 2400 seconds up, the cap
// of 300 applies.
std::uint64_t warning_seconds(std::uint64_t allowed) {
  return std::min(allowed / 10 + 60, kMostWarningSeconds);
}

bool skipped(const sideapps::Usage& usage, std::string_view host) {
  return std::find(usage.skipped.begin(), usage.skipped.end(), host) != usage.skipped.end();
}

}  // namespace

LimitUsage limit_status(const sideapps::Usage& usage, std::string_view date, const TimeLimit& limit) {
  const bool today = usage.today == date;
  LimitUsage status{.host = limit.host,
                    .used = seconds_used(usage, date, limit.host),
                    .allowed = std::uint64_t{limit.minutes} * 60,
                    .limit = limit.minutes};
  // The extra time must be added before the state is chosen, since both the Over test and the
  // warning threshold depend on it.
  if (today) status.allowed = add_capped(status.allowed, extra_seconds(usage, limit.host));
  // The order matters. A skip wins even when the time is used up, and testing Over first keeps the
  // subtraction below from wrapping. Using exactly the allowance is already Over.
  if (today && skipped(usage, limit.host))
    status.status = LimitStatus::Skipped;
  else if (status.used >= status.allowed)
    status.status = LimitStatus::Over;
  else if (status.allowed - status.used <= warning_seconds(status.allowed))
    status.status = LimitStatus::Warning;
  return status;
}

std::string_view limit_status_name(LimitStatus status) {
  switch (status) {
    case LimitStatus::Within: return "Within";
    case LimitStatus::Warning: return "Warning";
    case LimitStatus::Over: return "Over";
    case LimitStatus::Skipped: return "Skipped";
  }
  return "Within";
}

std::string_view limit_status_word(LimitStatus status) {
  switch (status) {
    case LimitStatus::Within: return "within";
    case LimitStatus::Warning: return "warning";
    case LimitStatus::Over: return "over";
    case LimitStatus::Skipped: return "skipped";
  }
  return "within";
}

std::uint64_t seconds_left(const LimitUsage& usage) {
  return usage.allowed > usage.used ? usage.allowed - usage.used : 0;
}

std::uint64_t minutes_left(const LimitUsage& usage) {
  // Rounds up: 61 seconds left give 2 minutes, and only 0 seconds give 0.
  const std::uint64_t left = seconds_left(usage);
  return left / 60 + (left % 60 != 0);
}

}  // namespace orvel::limits
