// The characters a regex rule needs in an address rule it out before the
// regex runs; a character wrongly counted as needed would lose matches.
#include <gtest/gtest.h>

#include "core/adblock/engine.h"
#include "core/adblock/hash.h"
#include "core/adblock/regex_tokens.h"

namespace orvel::adblock {
namespace {

uint64_t set_of(std::string_view chars) {
  uint64_t set = 0;
  for (unsigned char c : chars) set |= char_bit(c);
  return set;
}

TEST(RegexChars, OnlyCharactersEveryMatchHolds) {
  struct Case {
    const char* regex;
    bool match_case;
    const char* needed;
  } cases[] = {
      {"^https?:\\/\\/[a-z]{8,15}\\.xyz\\/", true, "http:/.xyz"},
      {"ab?c", true, "ac"},
      {"ab*c+d{0,3}e{2}f{1,}g{,2}", true, "acef"},
      {"a(b|c)d(e)", true, "ad"},
      {"a(?:b)+d", true, "ad"},
      {"[xyz]q[^]w]r[\\]]t", true, "qrt"},
      {"\\.\\d+\\w\\s\\b\\/x", true, "./x"},
      {"\\-?\\_", true, "_"},
      {"AbC", true, "abc"},  // lower-cased, as the address it is checked against
      {"Kiss", true, "kis"},
      {"Kiss", false, "i"},  // without case, "k" and "s" match letters beyond ASCII
      {"(?i)Kiss", true, "i"},
      {"a.b^c$", true, "abc"},
      {"abc|def", true, ""},
      {"x\\.js|(y)\\.js?|z\\.jsx", true, ".j"},  // what every alternative needs
      {"a(b|c)|a", true, "a"},
      {"x$/opt,to=a|~ab\\.c|~ac\\.c", true, "~a.c"},  // the first alternative cannot match
      {"a$b?|a", true, "a"},
      {"a$(b)|a", true, "a"},
      {"(?m)a$b|a", true, "a"},
      // Nothing read for sure: the empty set.
      {"a\\x41", true, ""},
      {"a\\Q|\\E", true, ""},
      {"a\\pLb", true, ""},
      {"caf\xc3\xa9?", true, ""},
      {"a)b", true, ""},
      {"(ab", true, ""},
      {"[ab", true, ""},
      {"ab\\", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(regex_chars(c.regex, c.match_case), set_of(c.needed)) << c.regex;
  // No alternative can match: nothing an address holds lets it through.
  EXPECT_EQ(regex_chars("a$b|c$d", true), ~uint64_t{0});
}

TEST(RegexChars, LongestRunEveryMatchHolds) {
  struct Case {
    const char* regex;
    bool match_case;
    const char* needle;  // empty: none
    bool exact;
  } cases[] = {
      {"^https?:\\/\\/[a-z]{5,15}\\.[a-z]{2,3}\\/5\\/\\d{6}", true, "/5/", true},  // not "http": every address has it
      {"\\/z-\\d{8}\\.JS$", true, "/z-", true},
      {"\\/z-\\d{8}\\.JS$", false, "/z-", false},
      {"\\/kit\\.jsx", false, "it.j", false},  // "k" and "s" may match letters beyond ASCII
      {"\\/ad-?img\\.gif", true, "img.gif", true},
      {"abc+d", true, "abc", true},  // "c" may repeat: the run ends with it
      {"xab{2}cd", true, "xab", true},
      {"(abcdef)gh", true, "gh", true},
      {"ab[cd]efg\\.(?:x)", false, "efg.", false},  // "(?" may change case: found lower-cased
      {"a.b", true, "", false},
      {"abc|abd", true, "", false},
      {"ab(c", true, "", false},
      {"ab\\x41cd", true, "", false},
  };
  for (const auto& c : cases) {
    RegexNeedle needle = regex_needle(c.regex, c.match_case);
    EXPECT_EQ(needle.text, c.needle) << c.regex;
    if (*c.needle) {
      EXPECT_EQ(needle.exact, c.exact) << c.regex;
    }
  }
}

// What the engine does with those sets: a rule is searched for only when
// the address holds them, and an alternative that cannot match does not
// keep a regex from matching through the others.
TEST(RegexChars, RulesStillMatchThroughTheirOtherAlternatives) {
  FilterSet set;
  set.add_list("/x$\\/opt|~ab\\.c/\n/never$here/\n");
  Engine engine = Engine::build(set);
  Request request;
  auto blocked = [&](std::string_view url) {
    return request.assign(url, "https://page.example/", kTypeImage, kMethodGet) && engine.check(request).matched;
  };
  EXPECT_TRUE(blocked("https://a.example/~ab.c"));
  EXPECT_TRUE(blocked("https://a.example/p?~ab.c=1"));
  EXPECT_FALSE(blocked("https://a.example/x/opt"));
  EXPECT_FALSE(blocked("https://a.example/never$here"));
}

}  // namespace
}  // namespace orvel::adblock
