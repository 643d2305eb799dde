/*
 * Maps the blocking counters to and from their JSON file, and resets the daily ones on loading
 * when the stored day is not the current one. The reset changes only the returned value; the file
 * keeps the old day until the next save.
 */
#include "core/filters/privacy_stats.h"

#include "core/paths/stored_json.h"

namespace orvel::filters {
namespace {

constexpr json::Field<PrivacyStats> fields[] = {
    json::defaulted<&PrivacyStats::total_blocked>("totalBlocked"),
    json::defaulted<&PrivacyStats::total_cookies_blocked>("totalCookiesBlocked"),
    json::defaulted<&PrivacyStats::total_https_upgrades>("totalHttpsUpgrades"),
    json::defaulted<&PrivacyStats::day>("day"),
    json::defaulted<&PrivacyStats::today_blocked>("todayBlocked"),
    json::defaulted<&PrivacyStats::today_cookies_blocked>("todayCookiesBlocked"),
};
constexpr json::Record<PrivacyStats> record{"struct PrivacyStats", fields};

}  // namespace

const json::Record<PrivacyStats>& json_record(json::Tag<PrivacyStats>) {
  return record;
}

PrivacyStats load_privacy_stats(const std::filesystem::path& path, std::int64_t now_ms) {
  auto stats = paths::load_json<PrivacyStats>(path);
  // Whole days, rounded down: 90,000,000 ms gives day 1. A clock at or before the epoch gives day
  // 0, since casting a negative value would yield an enormous day.
  std::uint64_t today = now_ms > 0 ? static_cast<std::uint64_t>(now_ms) / 86'400'000 : 0;
  if (stats.day != today) {
    stats.day = today;
    stats.today_blocked = 0;
    stats.today_cookies_blocked = 0;
  }
  return stats;
}

Status save_privacy_stats(const std::filesystem::path& path, const PrivacyStats& stats) {
  return paths::save_json(path, stats);
}

}  // namespace orvel::filters
