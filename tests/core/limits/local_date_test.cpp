/*
 * Checks the text form of dates, which the usage record uses as day keys.
 */
#include "core/limits/local_date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace orvel::limits {
namespace {

TEST(LocalDate, PartsAreZeroPaddedSoTextOrderIsTimeOrder) {
  std::tm early{};
  // std::tm counts years from 1900 and months from 0, so tm_mon 10 below is November.
  early.tm_year = 2026 - 1900;
  early.tm_mon = 0;
  early.tm_mday = 5;
  std::tm late = early;
  late.tm_mon = 10;
  late.tm_mday = 12;
  EXPECT_EQ(date_text(early), "2026-01-05");
  EXPECT_EQ(date_text(late), "2026-11-12");
  // Without padding, a February date such as 2026-2-1 would sort after 2026-11-12.
  EXPECT_LT(date_text(early), date_text(late));
}

TEST(LocalDate, TodayIsALocalDate) {
  const std::string today = local_date_text();
  ASSERT_EQ(today.size(), 10u) << today;
  for (std::size_t i = 0; i < today.size(); ++i) EXPECT_EQ(today[i] == '-', i == 4 || i == 7) << today;
  // Taking unsigned char matters, because std::isdigit is undefined for negative values. Eight
  // digits plus the two dashes fill all ten places.
  EXPECT_EQ(std::count_if(today.begin(), today.end(), [](unsigned char c) { return std::isdigit(c); }), 8) << today;
}

}  // namespace
}  // namespace orvel::limits
