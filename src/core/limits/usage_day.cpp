/*
 * Keeps the usage record: seconds per date and host, plus the extra time and skips of the current
 * day. The functions that change it call set_usage_day first, so a new date clears old extras
 * before anything is added. Sums go through add_capped.
 */
#include "core/limits/usage_day.h"

#include <algorithm>
#include <limits>
#include <string>

namespace orvel::limits {

void set_usage_day(sideapps::Usage& usage, std::string_view date) {
  // Without this return, each counted second would wipe the day's extra time and skips.
  if (usage.today == date) return;
  usage.today = std::string(date);
  usage.extra.clear();
  usage.skipped.clear();
  while (usage.days.size() > kKeptUsageDays) usage.days.erase(usage.days.begin());
}

void add_usage_seconds(sideapps::Usage& usage, std::string_view date, std::string_view host, std::uint64_t seconds) {
  set_usage_day(usage, date);
  // The lookups create a missing date or host at 0. Pruning ran before this, so `days` can hold 14
  // earlier dates and the current one.
  std::uint64_t& counted = usage.days[std::string(date)][std::string(host)];
  counted = add_capped(counted, seconds);
}

void skip_limit_today(sideapps::Usage& usage, std::string_view date, std::string_view host) {
  set_usage_day(usage, date);
  if (std::find(usage.skipped.begin(), usage.skipped.end(), host) == usage.skipped.end())
    usage.skipped.emplace_back(host);
}

void extend_limit(sideapps::Usage& usage, std::string_view date, const TimeLimit& limit, std::uint32_t minutes) {
  // Must precede the reads below, or extra time from an earlier day would count towards the
  // allowance.
  set_usage_day(usage, date);
  const std::uint64_t used = seconds_used(usage, date, limit.host);
  const std::uint64_t base = std::uint64_t{limit.minutes} * 60;
  const std::uint64_t allowed = add_capped(base, extra_seconds(usage, limit.host));
  const std::uint64_t granted = std::uint64_t{std::min(minutes, kMostExtensionMinutes)} * 60;
  const std::uint64_t until = add_capped(std::max(used, allowed), granted);
  // Replaces the stored extra, which `until` already includes. With a base of 1800 seconds, 2000
  // used and 5 minutes granted, `until` is 2300 and the extra 500; with 600 used it is 300.
  usage.extra[limit.host] = until > base ? until - base : 0;
}

std::uint64_t seconds_used(const sideapps::Usage& usage, std::string_view date, std::string_view host) {
  const auto day = usage.days.find(std::string(date));
  if (day == usage.days.end()) return 0;
  const auto counted = day->second.find(std::string(host));
  return counted == day->second.end() ? 0 : counted->second;
}

std::uint64_t extra_seconds(const sideapps::Usage& usage, std::string_view host) {
  const auto extra = usage.extra.find(std::string(host));
  return extra == usage.extra.end() ? 0 : extra->second;
}

std::uint64_t add_capped(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // Compares before adding, because the sum itself could wrap.
  return a > most - b ? most : a + b;
}

}  // namespace orvel::limits
