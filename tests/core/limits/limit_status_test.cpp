/*
 * Checks how limit_status turns a usage record, a date and a limit into seconds used, seconds
 * allowed and a state. Extra time and skips belong to the record's own day, while used seconds are
 * looked up by date. minutes_left then works on that result.
 */
#include "core/limits/limit_status.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel::limits {
namespace {

constexpr std::string_view kDay = "2026-03-10";

// Builds a record whose current day is kDay, with a.vn as its single counted host.
sideapps::Usage used_today(std::uint64_t seconds) {
  sideapps::Usage usage;
  usage.today = kDay;
  usage.days[std::string(kDay)]["a.vn"] = seconds;
  return usage;
}

TEST(LimitStatus, WarnsATenthPlusAMinuteBeforeTheEndButNeverMoreThanFiveMinutes) {
  struct Case {
    std::uint32_t minutes;
    std::uint64_t used;
    LimitStatus expected;
  };
  // The warning starts when the time left is at most allowed / 10 + 60 s, capped at 300 s. For 30
  // minutes that is 180 + 60 = 240, so 1800 - 240 = 1560 is the first warning second. For 60
  // minutes 420 is capped to 300, giving 3300. Using up the allowance exactly is already Over.
  const Case cases[] = {
      {30, 1559, LimitStatus::Within},  {30, 1560, LimitStatus::Warning},  {30, 1799, LimitStatus::Warning},
      {30, 1800, LimitStatus::Over},    {30, 2000, LimitStatus::Over},     {60, 3299, LimitStatus::Within},
      {60, 3300, LimitStatus::Warning}, {720, 42899, LimitStatus::Within}, {720, 42900, LimitStatus::Warning},
      {5, 209, LimitStatus::Within},    {5, 210, LimitStatus::Warning},    {5, 300, LimitStatus::Over},
  };
  for (const auto& c : cases) {
    const LimitUsage status = limit_status(used_today(c.used), kDay, {"a.vn", c.minutes});
    EXPECT_EQ(status, (LimitUsage{"a.vn", c.used, c.minutes * 60ull, c.minutes, c.expected}))
        << c.minutes << " min, " << c.used << " s";
  }
}

TEST(LimitStatus, ExtraTimeAndSkipsCountOnTheRecordsOwnDayOnly) {
  sideapps::Usage usage = used_today(2000);
  usage.extra["a.vn"] = 500;
  const TimeLimit limit{"a.vn", 30};
  EXPECT_EQ(limit_status(usage, kDay, limit).allowed, 2300u);
  EXPECT_EQ(limit_status(usage, kDay, limit).status, LimitStatus::Within);  // 300 s left, warns at 290

  usage.skipped = {"a.vn"};
  EXPECT_EQ(limit_status(usage, kDay, limit).status, LimitStatus::Skipped);  // over, but skipped

  // usage.today is still the day before, so the extra 500 s and the skip must be ignored here:
  // allowed falls back to 1800 and 2000 s used is Over.
  usage.days["2026-03-11"]["a.vn"] = 2000;
  const LimitUsage next_day = limit_status(usage, "2026-03-11", limit);
  EXPECT_EQ(next_day.allowed, 1800u);
  EXPECT_EQ(next_day.status, LimitStatus::Over);
  // A date without an entry counts as nothing used.
  EXPECT_EQ(limit_status(usage, "2026-03-12", limit).used, 0u);
}

TEST(LimitStatus, FiguresFromAFileDoNotWrapAround) {
  sideapps::Usage usage = used_today(10);
  // Adding 1800 to the largest value would wrap to 1799, so the sum has to stop at the maximum
  // instead.
  usage.extra["a.vn"] = std::numeric_limits<std::uint64_t>::max();
  const LimitUsage status = limit_status(usage, kDay, {"a.vn", 30});
  EXPECT_EQ(status.allowed, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(status.status, LimitStatus::Within);
}

TEST(LimitStatus, MinutesLeftCountAStartedMinuteWhole) {
  // The time left is rounded up: after 1 s, 1799 s remain and show as 30 minutes; after 60 s, 1740
  // s are exactly 29. Past the end it stays at 0.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 30},   {1, 30},   {60, 29}, {61, 29},
                                                           {1799, 1}, {1800, 0}, {2500, 0}};
  for (const auto& [used, minutes] : cases)
    EXPECT_EQ(minutes_left(limit_status(used_today(used), kDay, {"a.vn", 30})), minutes) << used;
}

}  // namespace
}  // namespace orvel::limits
