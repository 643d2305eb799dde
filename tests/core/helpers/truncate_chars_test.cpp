/*
 * Checks the helper that collapses each run of whitespace, Unicode spaces and line separators
 * included, into one space, trims both ends and then cuts by characters. Cutting comes last, so
 * six characters of "Nơi này có anh" give "Nơi nà".
 */
#include <gtest/gtest.h>

#include "core/helpers/helpers.h"

namespace orvel {
namespace {

TEST(TruncateChars, JoinsPiecesWithOneSpaceAndCutsCharacters) {
  struct Case {
    std::optional<std::string> text;
    std::size_t n;
    std::string result;
  };
  const Case cases[] = {
      {std::nullopt, 10, ""},
      {"", 10, ""},
      {" \t\n\r ", 10, ""},
      {"  Sơn   Tùng\tM-TP \n ", 100, "Sơn Tùng M-TP"},
      {"Nơi này có anh", 6, "Nơi nà"},
      {"Nơi này có anh", 4, "Nơi "},  // the cut may end on the joining space
      {"Chạy\u00A0ngay\u3000đi", 100, "Chạy ngay đi"},
      {"Hà Nội", 0, ""},
      {"😀 😀", 2, "😀 "},
      {"a\u2028\u2029b", 5, "a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(truncate_chars(c.text, c.n), c.result) << c.text.value_or("<none>");
}

}  // namespace
}  // namespace orvel
