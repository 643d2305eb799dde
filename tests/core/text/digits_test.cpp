/*
 * Checks two ways of taking ASCII digits from text: the run at the very start, and all digits with
 * everything else removed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/digits.h"

namespace orvel::text {
namespace {

TEST(Digits, LeadingRunAndAllDigits) {
  struct Case {
    std::string text;
    std::string leading;
    std::string all;
  };
  // For 1.234.567 the run stops at the first dot, and a leading space leaves it empty. Leading
  // zeros are kept.
  const Case cases[] = {
      {"", "", ""},    {"12 tin", "12", "12"}, {"007+", "007", "007"},   {"1.234.567", "1", "1234567"},
      {" 3", "", "3"}, {"a1b2", "", "12"},     {"\u0663\uFF14", "", ""},  // digits of other scripts are not ASCII
                                                                          // digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leading_digits(c.text), c.leading) << c.text;
    EXPECT_EQ(digits_only(c.text), c.all) << c.text;
  }
}

}  // namespace
}  // namespace orvel::text
