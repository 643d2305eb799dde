/*
 * Checks how the usage record changes as time is counted, limits are extended or skipped, and the
 * date moves on. These operations take a date and first bring the record to that day, which drops
 * extra time and skips from another day and trims old entries. extra_seconds, seconds_used and
 * limit_status read the result back.
 */
#include "core/limits/usage_day.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/limits/limit_status.h"

namespace orvel::limits {
namespace {

constexpr std::string_view kDay = "2026-03-10";
const TimeLimit kLimit{"a.vn", 30};

TEST(UsageDay, TheFirstCountedSecondStartsTheDayAndItsEntry) {
  // today starts out empty, so the first count has to set the date as well as create the day's
  // entry and the host's.
  sideapps::Usage usage;
  add_usage_seconds(usage, kDay, "a.vn", 3);
  add_usage_seconds(usage, kDay, "a.vn", 2);
  add_usage_seconds(usage, kDay, "b.vn", 1);
  EXPECT_EQ(usage.today, kDay);
  EXPECT_EQ(usage.days, (decltype(usage.days){{std::string(kDay), {{"a.vn", 5}, {"b.vn", 1}}}}));
}

TEST(UsageDay, AnotherDateDropsTheExtraTimeAndSkipsButTheSameDateKeepsThem) {
  // Any different date counts as a switch, an earlier one too, as after the clock is set back.
  for (const std::string_view date : {"2026-03-10", "2026-03-11", "2026-03-09"}) {
    sideapps::Usage usage{.days = {}, .today = std::string(kDay), .extra = {{"a.vn", 300}}, .skipped = {"b.vn"}};
    set_usage_day(usage, date);
    EXPECT_EQ(usage.today, date);
    const bool same = date == kDay;
    EXPECT_EQ(usage.extra.empty(), !same) << date;
    EXPECT_EQ(usage.skipped.empty(), !same) << date;
  }
}

TEST(UsageDay, ADaySwitchKeepsTheFourteenNewestDatesAndTheNextCountAddsTheNewOne) {
  sideapps::Usage usage;
  // Zero-padded dates make the map's key order the order of time, so begin() below is the oldest
  // day.
  for (int day = 1; day <= 20; ++day) usage.days[fmt::format("2026-01-{:02}", day)]["a.vn"] = 60;
  usage.today = "2026-01-20";

  set_usage_day(usage, "2026-01-20");
  EXPECT_EQ(usage.days.size(), 20u);  // no switch, no pruning

  // Pruning keeps 2026-01-07 to 2026-01-20, which is 14 dates. The switch adds no entry for the
  // 21st itself; the first count on that day does, which makes 15.
  set_usage_day(usage, "2026-01-21");
  ASSERT_EQ(usage.days.size(), 14u);
  EXPECT_EQ(usage.days.begin()->first, "2026-01-07");
  EXPECT_EQ(usage.days.rbegin()->first, "2026-01-20");

  add_usage_seconds(usage, "2026-01-21", "a.vn", 1);
  EXPECT_EQ(usage.days.size(), 15u);
}

TEST(UsageDay, ExtendingGrantsTheMinutesBeyondTheLaterOfTheTimeUsedAndTheAllowance) {
  struct Case {
    std::uint64_t used;
    std::vector<std::uint32_t> grants;
    std::uint64_t extra;
  };
  // A grant sets the allowance to the larger of used and allowed, plus the minutes, and extra is
  // what exceeds 1800. With 2000 used, 5 minutes give 2000 + 300 - 1800 = 500; a second 5 start
  // from the allowance of 2300, so extra becomes 800.
  const Case cases[] = {
      {2000, {5}, 500},                             // over: five minutes from now
      {1000, {5}, 300},                             // time left: five minutes more
      {1000, {5, 15}, 1200},                        // extensions add up
      {2000, {5, 5}, 800},   {0, {500}, 240 * 60},  // one grant is at most four hours
      {0, {0}, 0},
  };
  for (const auto& c : cases) {
    sideapps::Usage usage;
    add_usage_seconds(usage, kDay, "a.vn", c.used);
    for (std::uint32_t minutes : c.grants) extend_limit(usage, kDay, kLimit, minutes);
    EXPECT_EQ(extra_seconds(usage, "a.vn"), c.extra) << c.used << " s used";
    EXPECT_EQ(limit_status(usage, kDay, kLimit).allowed, 1800 + c.extra);
  }
}

TEST(UsageDay, AnExtensionOnANewDayStartsFromThatDaysFigures) {
  sideapps::Usage usage;
  add_usage_seconds(usage, kDay, "a.vn", 2000);
  extend_limit(usage, kDay, kLimit, 5);
  // The first extension left an extra of 500 s. The new day starts at 1800 with nothing used, so
  // only the new 300 s may remain.
  extend_limit(usage, "2026-03-11", kLimit, 5);  // nothing used yet, yesterday's extra gone
  EXPECT_EQ(usage.today, "2026-03-11");
  EXPECT_EQ(extra_seconds(usage, "a.vn"), 300u);
}

TEST(UsageDay, ASkippedHostIsListedOnceStaysSkippedWhenOverAndIsJudgedAgainTheNextDay) {
  sideapps::Usage usage;
  // Skipping before any time is counted must work too, and the second call must not add a
  // duplicate.
  skip_limit_today(usage, kDay, "a.vn");
  skip_limit_today(usage, kDay, "a.vn");
  EXPECT_EQ(usage.skipped, std::vector<std::string>{"a.vn"});

  add_usage_seconds(usage, kDay, "a.vn", 2000);
  EXPECT_EQ(limit_status(usage, kDay, kLimit).status, LimitStatus::Skipped);

  // Counting on the next date clears the skip by itself, so 1800 s used is judged as Over again.
  add_usage_seconds(usage, "2026-03-11", "a.vn", 1800);
  EXPECT_TRUE(usage.skipped.empty());
  EXPECT_EQ(limit_status(usage, "2026-03-11", kLimit).status, LimitStatus::Over);
}

TEST(UsageDay, CountsStopAtTheLargestFigure) {
  sideapps::Usage usage;
  // One below the maximum plus 5 would wrap to 3, turning a used-up limit into a nearly fresh one.
  // The extension that follows has to stop at the maximum as well.
  add_usage_seconds(usage, kDay, "a.vn", std::numeric_limits<std::uint64_t>::max() - 1);
  add_usage_seconds(usage, kDay, "a.vn", 5);
  EXPECT_EQ(seconds_used(usage, kDay, "a.vn"), std::numeric_limits<std::uint64_t>::max());
  extend_limit(usage, kDay, kLimit, 5);
  EXPECT_EQ(limit_status(usage, kDay, kLimit).allowed, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace orvel::limits
