/*
 * Applies each action word to a host already past its limit, then judges the changed usage record
 * with limit_status, so the return value and the effect on the figures are checked together.
 */
#include "core/limits/limit_action.h"

#include <gtest/gtest.h>

#include "core/limits/limit_status.h"

namespace orvel::limits {
namespace {

TEST(LimitAction, EachWordOfThePopupAndNothingForAnyOther) {
  struct Case {
    std::string_view action;
    bool known;
    LimitStatus after;
    std::uint64_t allowed;
  };
  // With 2000 s used of 1800 s, extend5 counts from the used time: 2000 + 300 = 2300. Words must
  // match exactly, letter case included, so "Skip" is unknown.
  const Case cases[] = {
      {"extend5", true, LimitStatus::Within, 2300}, {"extend15", true, LimitStatus::Within, 2900},
      {"skip", true, LimitStatus::Skipped, 1800},   {"Skip", false, LimitStatus::Over, 1800},
      {"extend30", false, LimitStatus::Over, 1800}, {"", false, LimitStatus::Over, 1800},
  };
  const TimeLimit limit{"a.vn", 30};
  for (const auto& c : cases) {
    // The record starts a day behind, so a changed today shows that the action moved it to the new
    // date.
    sideapps::Usage usage{
        .days = {{"2026-03-10", {{"a.vn", 2000}}}}, .today = "2026-03-09", .extra = {}, .skipped = {}};
    EXPECT_EQ(apply_limit_action(usage, "2026-03-10", limit, c.action), c.known) << c.action;
    const LimitUsage status = limit_status(usage, "2026-03-10", limit);
    EXPECT_EQ(status.status, c.after) << c.action;
    EXPECT_EQ(status.allowed, c.allowed) << c.action;
    EXPECT_EQ(usage.today, c.known ? "2026-03-10" : "2026-03-09") << c.action;  // an unknown word switches nothing
  }
}

}  // namespace
}  // namespace orvel::limits
