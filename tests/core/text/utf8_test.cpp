#include "core/text/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orvel::text {
namespace {

TEST(TrimUnicodeSpace, CutsWholeSpacesAtBothEndsAndKeepsEverythingElse) {
  const struct {
    std::string_view given, kept;
  } cases[] = {
      {"", ""},
      {" \t\n ", ""},
      {"\u3000\u00a0a b\u2028 ", "a b"},
      {" \u0085x\u205f", "x"},
      {"x\u200b", "x\u200b"},  // a zero-width space is no White_Space
      // Ill-formed bytes are text: kept, and they keep what lies before them.
      {"a\x80", "a\x80"},
      {"a \xE2\x80", "a \xE2\x80"},
      {"a\xE2\x80\xA8", "a"},
      {"a\x80\x80\x80\xA8 ", "a\x80\x80\x80\xA8"},
      {"a\xA8\xE2\x80\xA8", "a\xA8"},
      {"\xE2\x80\xA8\xE2\x80", "\xE2\x80"},
      {"\xC3\xA9\x20\x80\x80 ", "\xC3\xA9\x20\x80\x80"},
      {"(3) Hộp thư\u00a0\u00a0", "(3) Hộp thư"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_space(c.given), c.kept) << c.given;
}

}  // namespace
}  // namespace orvel::text
