#include "core/filters/privacy_stats.h"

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

}  // namespace orvel::filters
