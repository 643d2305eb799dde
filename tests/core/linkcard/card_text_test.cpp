/*
 * Checks clean_card_text, which turns arbitrary page text into one trimmed line of limited length.
 * A table pins exact results for small inputs, and a second test feeds long malformed input and
 * checks only what must hold for it: valid UTF-8, the cap and the closing ellipsis.
 */
#include "core/linkcard/card_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/utf8.h"

namespace orvel::linkcard {
namespace {

// The cut falls at exactly the asked length, even inside a word. Character 160 is a space, so the
// cut text keeps 159 characters before its ellipsis.
std::string words(size_t chars) {
  std::string s;
  while (s.size() < chars) s += "word ";
  return s.substr(0, chars);
}

TEST(CleanCardText, CollapsesWhiteSpaceAndCutsWithAnEllipsis) {
  const struct {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"  Tin\tmới\n\r nhất  ", 160, "Tin mới nhất"},
      {"a\u00A0\u3000b\u2028c", 160, "a b c"},
      {"", 160, ""},
      {" \t\n ", 160, ""},
      {"abcde", 5, "abcde"},
      {"abcdef", 5, "abcde\u2026"},
      {"ab cdef", 3, "ab\u2026"},  // no white space before the ellipsis
      {"ééééé", 3, "ééé\u2026"},   // characters, not bytes
      {words(200), 160, words(160).substr(0, 159) + "\u2026"},
      {"bad \xFF\xC0 bytes", 160, "bad \uFFFD\uFFFD bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_card_text(c.in, c.max), c.out) << c.in;
}

TEST(CleanCardText, AlwaysGivesWellFormedTextWithinItsCap) {
  std::string hostile;
  // Every third piece is a three-byte sequence lacking its last byte.
  for (int i = 0; i < 300; ++i) hostile += i % 3 == 0 ? "\xE1\xBB" : "x\xF0\x9F\x98\x80 ";
  const std::string out = clean_card_text(hostile, 60);
  EXPECT_TRUE(text::is_valid_utf8(out));
  size_t chars = 0;
  for (size_t at = 0; at < out.size(); at += text::decode_utf8(out, at)->length) ++chars;
  // 60 characters plus the ellipsis, which is not counted in the cap.
  EXPECT_LE(chars, 61u);
  EXPECT_TRUE(out.ends_with("\u2026"));
}

}  // namespace
}  // namespace orvel::linkcard
