/*
 * Checks how the list of limits is edited. put_time_limit normalises the typed text to a host,
 * clamps the minutes and then changes the entry for that host or appends one, returning the host
 * it stored under or nothing when it refuses. remove_time_limit takes a host in its stored form.
 */
#include "core/limits/time_limit_list.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace orvel::limits {
namespace {

TEST(TimeLimitList, SettingALimitNormalisesTheHostAndClampsTheMinutes) {
  struct Case {
    std::string_view text;
    std::uint32_t minutes;
    std::optional<TimeLimit> kept;
  };
  // Minutes are kept within 5 to 720, so 3 and 0 become 5 and 1000 becomes 720. Out-of-range
  // minutes are corrected, but text that gives no host is refused.
  const Case cases[] = {
      {"https://www.YouTube.com/watch?v=1", 30, TimeLimit{"youtube.com", 30}},
      {"a.vn", 3, TimeLimit{"a.vn", 5}},
      {"a.vn", 1000, TimeLimit{"a.vn", 720}},
      {"a.vn", 0, TimeLimit{"a.vn", 5}},
      {"localhost", 30, std::nullopt},  // no dot
      {"10.0.0.1", 30, std::nullopt},   // digits only
      {"a..vn", 30, std::nullopt},
      {"", 30, std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh list per case, since a.vn appears three times and would otherwise be changed in
    // place.
    std::vector<TimeLimit> limits;
    const std::optional<std::string> host = put_time_limit(limits, c.text, c.minutes);
    EXPECT_EQ(host.has_value(), c.kept.has_value()) << c.text;
    if (c.kept) {
      EXPECT_EQ(host, c.kept->host);
      EXPECT_EQ(limits, std::vector<TimeLimit>{*c.kept}) << c.text;
    } else {
      EXPECT_TRUE(limits.empty()) << c.text;
    }
  }
}

TEST(TimeLimitList, AFortyFirstHostIsRefusedButAKnownHostStillChanges) {
  std::vector<TimeLimit> limits;
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(put_time_limit(limits, fmt::format("site{}.vn", i), 30));
  EXPECT_FALSE(put_time_limit(limits, "new.vn", 30));
  ASSERT_EQ(limits.size(), 40u);
  // The cap of 40 applies to new hosts only. The typed form normalises to site7.vn, whose entry
  // keeps its position 7.
  EXPECT_EQ(put_time_limit(limits, "WWW.site7.vn", 90), "site7.vn");
  EXPECT_EQ(limits[7], (TimeLimit{"site7.vn", 90}));
  EXPECT_EQ(limits.size(), 40u);
}

TEST(TimeLimitList, RemovingTakesExactlyThatHostAndKeepsTheOrder) {
  std::vector<TimeLimit> limits{{"a.vn", 10}, {"b.vn", 20}, {"c.vn", 30}};
  // Removal does not normalise: B.vn differs from the stored b.vn, so nothing is taken out.
  remove_time_limit(limits, "B.vn");
  EXPECT_EQ(limits.size(), 3u);
  remove_time_limit(limits, "b.vn");
  EXPECT_EQ(limits, (std::vector<TimeLimit>{{"a.vn", 10}, {"c.vn", 30}}));
}

}  // namespace
}  // namespace orvel::limits
