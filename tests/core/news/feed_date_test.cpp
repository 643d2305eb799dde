/*
 * Checks that feed_date turns mail-style and ISO dates into milliseconds since 1970 in UTC. Text
 * it cannot read gives 0, while times before 1970 are negative and valid. Some damaged parts are
 * tolerated: an unreadable hour counts as 0 and an unreadable zone as UTC.
 */
#include "core/news/feed_date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvel::news {
namespace {

// 2024-01-02 00:00:00 UTC.
constexpr int64_t kJan2 = 1'704'153'600'000;
constexpr int64_t kHour = 3'600'000;

// The zone is subtracted to reach UTC: 07:00 at -0130 is 08:30 UTC, hence 7 hours plus 90 minutes,
// and 07:00 at +0700 is midnight. Day 32 of December runs on into 1 January.
TEST(FeedDate, ReadsMailAndIsoTimesWithTheirZones) {
  const struct {
    std::string in;
    int64_t out;
  } cases[] = {
      {"Tue, 02 Jan 24 07:00:00 +0700", kJan2},
      {"Tue, 02 Jan 2024 07:00:00 GMT", kJan2 + 7 * kHour},
      {"Tue, 02 Jan 2024 07:00:00", kJan2 + 7 * kHour},
      {"02 JANUARY 2024 07:00:00 -0130", kJan2 + 7 * kHour + 90 * 60'000},
      {"Tue,02 Jan 2024 07:00 +0000", kJan2 + 7 * kHour},  // a missing second counts 0
      {"Tue, 02 Jan 2024 xx:30:00 +0000", kJan2 + 30 * 60'000},
      {"Tue, 02 Jan 2024 07:00:00 +ab", kJan2 + 7 * kHour},
      {"Tue, 32 Dec 2023 00:00:00 +0000", kJan2 - 24 * kHour},  // days are not range-checked
      {"2024-01-02T07:00:00.123+07:00", kJan2},
      {"2024-01-02T07:00:00Z", kJan2 + 7 * kHour},
      {"2024-01-02T07:00:00", kJan2 + 7 * kHour},
      {"2024-01-02T07:00:00-0330", kJan2 + 7 * kHour + 210 * 60'000},
      {"2024-01-02T07:00:00+7", 0},  // a zone of one digit
      {"2024-01-0xT07:00:00Z", 0},
      {"1969-12-31T23:59:59Z", -1'000},
      {"Tue, 02 Foo 2024 07:00:00 +0700", 0},
      {"Tue, 02 Jan", 0},
      {"Tue, x2 Jan 2024 07:00:00", 0},
      {"Tue, 02 Jan -24 07:00:00", 0},
      {"hôm qua", 0},
      {"", 0},
      // Beyond 64 bits of milliseconds: unknown rather than wrapped.
      {"Tue, 9223372036854775807 Jan 2024 07:00:00", 0},
      {"Tue, 02 Jan 18446744073709551615 07:00:00", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(feed_date(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace orvel::news
