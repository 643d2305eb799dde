#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/nested.h"
#include "core/sideapps/usage.h"

namespace orvel::limits {

// How far a site has got through its daily allowance.
enum class LimitStatus { Within, Warning, Over, Skipped };

// The figures of one host's limit on one date.
struct LimitUsage {
  std::string host;
  std::uint64_t used = 0;     // seconds counted on the date
  std::uint64_t allowed = 0;  // the limit plus, on the record's own day, the extra time
  std::uint32_t limit = 0;    // minutes, as the user set them
  LimitStatus status = LimitStatus::Within;

  bool operator==(const LimitUsage&) const = default;
};

// The figures and state of `limit` on `date`. Extra time and skipping
// belong to the record's own day and are ignored for any other date. The
// state turns to Warning when a tenth of the allowance plus a minute is
// left, but never earlier than five minutes before the end.
LimitUsage limit_status(const sideapps::Usage& usage, std::string_view date, const TimeLimit& limit);

// "Within", "Warning", "Over", "Skipped": the names in log lines.
std::string_view limit_status_name(LimitStatus status);

// "within", "warning", "over", "skipped": the words the pages receive.
std::string_view limit_status_word(LimitStatus status);

// The allowance not yet used, never below 0.
std::uint64_t seconds_left(const LimitUsage& usage);

// The minutes left, a started minute counting whole.
std::uint64_t minutes_left(const LimitUsage& usage);

}  // namespace orvel::limits
