#pragma once

// The rules of the list of time limits: each host once, in its normal form,
// with minutes from five to twelve hours, and at most forty limits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/nested.h"

namespace orvel::limits {

inline constexpr std::size_t kMaxTimeLimits = 40;
inline constexpr std::uint32_t kFewestLimitMinutes = 5;
inline constexpr std::uint32_t kMostLimitMinutes = 720;

std::uint32_t clamp_limit_minutes(std::uint32_t minutes);

// Sets the limit of the host that `text` names (an address or a host as the
// user typed it) to `minutes`, clamped: an existing limit of that host
// changes, otherwise a new one is appended. Returns the host, or nothing
// (and no change) when the text names no host or the list is full.
std::optional<std::string> put_time_limit(std::vector<TimeLimit>& limits, std::string_view text, std::uint32_t minutes);

// Removes every limit of exactly `host`; the others keep their order.
void remove_time_limit(std::vector<TimeLimit>& limits, std::string_view host);

}  // namespace orvel::limits
