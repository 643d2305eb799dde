/*
 * Checks the Vietnamese duration wording and the scripts that put the cover on a page and take it
 * off again.
 */
#include "core/limits/limit_cover.h"

#include <gtest/gtest.h>

#include "core/limits/duration_text.h"

namespace orvel::limits {
namespace {

TEST(DurationText, MinutesHoursOrBoth) {
  // A zero part is left out, so 60 gives hours alone, but 0 itself still needs a text.
  const std::pair<std::uint64_t, std::string_view> cases[] = {
      {0, "0 phút"},        {1, "1 phút"},         {59, "59 phút"}, {60, "1 giờ"},
      {61, "1 giờ 1 phút"}, {90, "1 giờ 30 phút"}, {120, "2 giờ"},  {720, "12 giờ"},
  };
  for (const auto& [minutes, text] : cases) EXPECT_EQ(duration_text(minutes), text) << minutes;
}

TEST(LimitCover, TheCoverShowsTheStartedMinutesUsedAndTheLimitAsSet) {
  // 2341 s is 39 minutes and one second, shown as 40. The limit text comes from the 30 minutes
  // set, not from the 2300 s allowed.
  const LimitUsage over{.host = "a.vn", .used = 2341, .allowed = 2300, .limit = 30, .status = LimitStatus::Over};
  EXPECT_EQ(limit_cover_script(over),
            R"(window.__orvelLimit && window.__orvelLimit({"host":"a.vn","limit":"30 phút","over":true,)"
            R"("used":"40 phút"});)");
  EXPECT_EQ(limit_uncover_script(), R"(window.__orvelLimit && window.__orvelLimit({"over":false});)");
}

}  // namespace
}  // namespace orvel::limits
