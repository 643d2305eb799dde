/*
 * Checks how saved blocking counters are read back for a given moment in milliseconds. The three
 * totals carry over, while the two daily counters survive only when the stored day number equals
 * the day of that moment.
 */
#include "core/filters/privacy_stats.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::filters {
namespace {

constexpr std::int64_t kDay = 86'400'000;

TEST(LoadPrivacyStats, TodayCountersStartAfreshOnAnotherDay) {
  testing::TempDir dir;
  testing::write_bytes(dir / "stats.json", R"({"totalBlocked":50,"totalCookiesBlocked":5,"totalHttpsUpgrades":2,)"
                                           R"("day":20000,"todayBlocked":7,"todayCookiesBlocked":3})");

  PrivacyStats same = load_privacy_stats(dir / "stats.json", 20000 * kDay + 5);
  EXPECT_EQ(same, (PrivacyStats{50, 5, 2, 20000, 7, 3}));

  // The first millisecond of day 20001 already counts as another day, so 7 and 3 fall to 0.
  PrivacyStats next = load_privacy_stats(dir / "stats.json", 20001 * kDay);
  EXPECT_EQ(next, (PrivacyStats{50, 5, 2, 20001, 0, 0}));
}

TEST(LoadPrivacyStats, MissingFileGivesZeroCountersForToday) {
  testing::TempDir dir;
  EXPECT_EQ(load_privacy_stats(dir / "stats.json", 3 * kDay), (PrivacyStats{0, 0, 0, 3, 0, 0}));
}

}  // namespace
}  // namespace orvel::filters
