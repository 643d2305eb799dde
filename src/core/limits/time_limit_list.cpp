/*
 * Edits the caller's list of time limits in place, bringing typed hosts to their normal form
 * before they are compared or stored.
 */
#include "core/limits/time_limit_list.h"

#include <algorithm>

#include "core/sideapps/limit_host.h"

namespace orvel::limits {

std::uint32_t clamp_limit_minutes(std::uint32_t minutes) {
  // 0 becomes 5 and 1000 becomes 720.
  return std::clamp(minutes, kFewestLimitMinutes, kMostLimitMinutes);
}

std::optional<std::string> put_time_limit(std::vector<TimeLimit>& limits, std::string_view text,
                                          std::uint32_t minutes) {
  std::optional<std::string> host = normalize_limit_host(text);
  if (!host) return std::nullopt;
  const auto same = std::find_if(limits.begin(), limits.end(), [&](const TimeLimit& l) { return l.host == *host; });
  // Only appending checks for a full list, so a limit already there can still be changed, and it
  // keeps its place.
  if (same != limits.end()) {
    same->minutes = clamp_limit_minutes(minutes);
  } else {
    if (limits.size() >= kMaxTimeLimits) return std::nullopt;
    limits.push_back({.host = *host, .minutes = clamp_limit_minutes(minutes)});
  }
  return host;
}

void remove_time_limit(std::vector<TimeLimit>& limits, std::string_view host) {
  // `host` is compared as given, so it must already be in normal form.
  std::erase_if(limits, [&](const TimeLimit& limit) { return limit.host == host; });
}

}  // namespace orvel::limits
