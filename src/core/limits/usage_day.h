#pragma once

// The changes of the usage record: every one of them first switches the
// record to the date it is given, so that extra time and skips never
// outlive their day.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/nested.h"
#include "core/sideapps/usage.h"

namespace orvel::limits {

// Dates kept besides the current one.
inline constexpr std::size_t kKeptUsageDays = 14;
// The most a single extension grants.
inline constexpr std::uint32_t kMostExtensionMinutes = 240;

// Makes `date` the record's day: another date (also an earlier one, when the
// clock was set back) empties the extra time and the skips and drops the
// oldest dates until kKeptUsageDays remain. The new date itself enters
// `days` with its first counted second.
void set_usage_day(sideapps::Usage& usage, std::string_view date);

void add_usage_seconds(sideapps::Usage& usage, std::string_view date, std::string_view host, std::uint64_t seconds);

void skip_limit_today(sideapps::Usage& usage, std::string_view date, std::string_view host);

// Grants `minutes` (at most kMostExtensionMinutes) beyond whichever is
// later, the time already used or the allowance so far: a site over its
// limit gets them from now, one with time left gets them added.
void extend_limit(sideapps::Usage& usage, std::string_view date, const TimeLimit& limit, std::uint32_t minutes);

// The seconds counted for `host` on `date`; 0 when there are none.
std::uint64_t seconds_used(const sideapps::Usage& usage, std::string_view date, std::string_view host);

// The extra seconds granted to `host` on the record's day; 0 when none.
std::uint64_t extra_seconds(const sideapps::Usage& usage, std::string_view host);

// a + b, held at the largest value instead of wrapping: the figures come
// from a file and may be anything.
std::uint64_t add_capped(std::uint64_t a, std::uint64_t b);

}  // namespace orvel::limits
