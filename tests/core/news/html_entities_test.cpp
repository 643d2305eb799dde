/*
 * Checks that decode_html_entities() replaces the references it knows and copies everything else
 * through unchanged, in a single pass over the text.
 */
#include "core/news/html_entities.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::news {
namespace {

TEST(DecodeHtmlEntities, ReplacesKnownNamesAndScalarNumbersOnly) {
  // 1114111 is 0x10FFFF, the last Unicode code point, so one more is left alone. 4294967296 is
  // 2^32 and would wrap to 0 in 32 bits.
  const struct {
    std::string in, out;
  } cases[] = {
      {"&lt;b&gt; &amp; &quot;x&quot; &apos;y&apos;", "<b> & \"x\" 'y'"},
      {"a&nbsp;b", "a b"},
      {"&#39;", "'"},
      {"&#x41;&#X42;&#x+43;&#+68;", "ABCD"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#1114111;", "\xF4\x8F\xBF\xBF"},
      {"&#1114112;", "&#1114112;"},
      {"&#xD800;", "&#xD800;"},
      {"&#4294967296;", "&#4294967296;"},
      {"&#-65;", "&#-65;"},
      {"&#x;&#;&;", "&#x;&#;&;"},
      {"&copy; &LT;", "&copy; &LT;"},
      {"AT&T", "AT&T"},
      {"&amp", "&amp"},
      {"&amp;amp;", "&amp;"},
      {"&&lt;", "&<"},
      {"&amp&lt;", "&amp<"},  // the entity runs to the next ';'
      {"&#00000065;", "A"},   // ';' 10 bytes after '&'
      {"&#000000065;", "&#000000065;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_html_entities(c.in), c.out) << c.in;
}

TEST(DecodeHtmlEntities, StaysLinearOnAmpersandsWithoutEnd) {
  const std::string text(512 * 1024, '&');
  EXPECT_EQ(decode_html_entities(text), text);
  // Nothing here contains a ';', so searching to the end of the text from each '&' would take time
  // quadratic in its length.
  const std::string numbers = [] {
    std::string s;
    while (s.size() < 512 * 1024) s += "&#123456789";
    return s;
  }();
  EXPECT_EQ(decode_html_entities(numbers), numbers);
}

}  // namespace
}  // namespace orvel::news
