// The characters a regex rule needs in an address rule it out before the
// regex runs; a character wrongly counted as needed would lose matches.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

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

Engine engine_of(std::string_view list) {
  FilterSet set;
  set.add_list(list);
  return Engine::build(set);
}

// Whether the engine blocks an image at `url` on a page of another site.
bool blocks(const Engine& engine, std::string_view url) {
  Request request;
  return request.assign(url, "https://page.example/", kTypeImage, kMethodGet) && engine.check(request).matched;
}

TEST(RegexChars, OnlyCharactersEveryMatchHolds) {
  struct Case {
    const char* regex;
    bool match_case;
    const char* needed;
  } cases[] = {
      {"^https?:\\/\\/[a-z]{8,15}\\.xyz\\/", true, "http:/.xyz"},
      {"ab?c", true, "ac"},
      {"ab*c+d{0,3}e{2}f{1,}", true, "acef"},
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
      {"g{,2}", true, ""},  // not a repeat: the engine reads "{,2}" as it stands
      {"xy{|z", true, ""},
      {"[[:digit:]]+x", true, ""},  // the named class holds a "]"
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
      {"[[:alpha:]]ad", true, "", false},
      {"ab{,2}cd", true, "", false},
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
  Engine engine = engine_of("/x$\\/opt|~ab\\.c/\n/never$here/\n");
  auto blocked = [&](std::string_view url) { return blocks(engine, url); };
  EXPECT_TRUE(blocked("https://a.example/~ab.c"));
  EXPECT_TRUE(blocked("https://a.example/p?~ab.c=1"));
  EXPECT_FALSE(blocked("https://a.example/x/opt"));
  EXPECT_FALSE(blocked("https://a.example/never$here"));
}

// An address shorter than the fewest bytes a regex matches is ruled out
// unrun: a length counted too high would lose matches.
TEST(RegexChars, FewestBytesEveryMatchSpans) {
  struct Case {
    const char* regex;
    size_t shortest;
  } cases[] = {
      {"^https?:\\/\\/[a-z]{8,15}\\.xyz\\/", 20},
      {"ab?c*d+e{3}f{2,}g{0,4}h{1,2}?", 8},
      {"a(?:bc|d)(ef)?(g|hij)+", 3},
      {"(?i)ab(?i:cd)", 4},
      {"[%0-9a-z]{170,}$", 170},
      {"\\.\\d\\w\\s\\b\\B\\/x", 6},  // "\b" and "\B" match between characters
      {"[]a]x[^]]", 3},
      {"^$", 0},
      {"abc|de|f", 1},
      {"(a{2}){3}", 6},
      // Nothing read for sure: 0.
      {"a\\x41bc", 0},
      {"a\\pLbc", 0},
      {"abc\\Qdef\\E", 0},
      {"caf\xc3\xa9", 0},  // without case, a character may match one of another length
      {"(?P<n>abc)", 0},
      {"x[[:alpha:]]yz", 0},
      {"ab{x}cd", 0},
      {"(abc", 0},
      {"abc)", 0},
      {"a**", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(regex_min_length(c.regex), c.shortest) << c.regex;
  // Groups nested deeper than lists nest them are left unread.
  EXPECT_EQ(regex_min_length(std::string(10, '(') + "ab" + std::string(10, ')')), 2u);
  EXPECT_EQ(regex_min_length(std::string(5000, '(') + "ab" + std::string(5000, ')')), 0u);
}

// Addresses exactly as long as the shortest match still reach the regex.
TEST(RegexChars, AddressesAsLongAsTheShortestMatchStillMatch) {
  Engine engine = engine_of("/^https:\\/\\/a\\.b\\/[0-9a-f]{20}\\.js$/\n/^https:\\/\\/a\\.b\\/(?:x|yy)\\.png$/\n");
  auto blocked = [&](std::string_view url) { return blocks(engine, url); };
  EXPECT_TRUE(blocked("https://a.b/0123456789abcdef0123.js"));
  EXPECT_FALSE(blocked("https://a.b/0123456789abcdef012.js"));
  EXPECT_TRUE(blocked("https://a.b/x.png"));  // the shorter alternative is enough
  EXPECT_TRUE(blocked("https://a.b/yy.png"));
}

// Each alternative that can match gives all its runs; one that needs a
// character after "$" gives none, and one without a run leaves the regex
// with nothing to search for.
TEST(RegexChars, RunsOfEachAlternativeThatCanMatch) {
  using Runs = std::vector<std::vector<std::string>>;
  struct Case {
    const char* regex;
    bool match_case;
    Runs any;
  } cases[] = {
      {"ab\\.cd|x[0-9]yz", true, {{"ab.cd"}, {"yz"}}},
      {"\\.js$/$script,to=a.com|~b\\.net", true, {{"~b.net"}}},
      {"\\.JS$/opt|~AB(?:c)DE", false, {{"~ab", "de"}}},
      {"(a|b)cd|ef", true, {{"cd"}, {"ef"}}},
      {"ab|c", true, {}},
      {"ab$c|d$e", true, {}},
      {"(?m)ab$cd|ef", true, {}},  // "$" may end a line
      {"(?i)ab|cd", true, {}},
  };
  for (const auto& c : cases) {
    RegexNeedle needle = regex_needle(c.regex, c.match_case);
    EXPECT_EQ(needle.text, "") << c.regex;
    EXPECT_EQ(needle.any, c.any) << c.regex;
    if (!c.any.empty()) {
      EXPECT_EQ(needle.exact, c.match_case) << c.regex;
    }
  }
}

TEST(RegexChars, AlternativesMatchThroughTheirOwnRuns) {
  Engine engine = engine_of("/\\.js$\\/x|~ab\\.c|q-(?:r)-t/\n");
  auto blocked = [&](std::string_view url) { return blocks(engine, url); };
  EXPECT_TRUE(blocked("https://a.example/~ab.c"));
  EXPECT_TRUE(blocked("https://a.example/q-r-t"));
  EXPECT_FALSE(blocked("https://a.example/q-t-r"));
  EXPECT_FALSE(blocked("https://a.example/y.js/x"));
}

// Regexes whose classes or braces the engine reads otherwise than a quick
// look would still reach it.
TEST(RegexChars, NamedClassesAndPlainBracesStillMatch) {
  Engine engine = engine_of("/[[:digit:]]+\\.gif/\n/xy{|zq/\n/ab{,2}cd/\n");
  const std::pair<std::string_view, bool> cases[] = {
      {"https://a.org/1.gif", true},    {"https://a.org/zq", true},    {"https://a.org/xy{", true},
      {"https://a.org/ab{,2}cd", true}, {"https://a.org/abcd", false},
  };
  for (const auto& [url, blocked] : cases) EXPECT_EQ(blocks(engine, url), blocked) << url;
}

// Every run a regex needs is looked for before it runs, not only the
// longest: one missing rules the address out, and the case of a rule's
// runs follows the rule.
TEST(RegexChars, EveryRunARegexNeedsIsLookedFor) {
  Engine engine = engine_of(
      "/^https:\\/\\/cdn\\.site\\.net\\/npm\\/[-a-z_]{4,22}@latest\\/dist\\/script\\.min\\.js$/\n"
      "/Ab\\/[0-9]+\\/Cd/$match-case\n/ef\\/[0-9]+\\/gh/\n");
  const std::pair<std::string_view, bool> cases[] = {
      {"https://cdn.site.net/npm/some-name@latest/dist/script.min.js", true},
      {"https://cdn.site.net/npm/some-name@2.1.0/dist/market.min.js", false},
      {"https://cdn.site.net/npm/some-name@latest/dist/other.min.js", false},
      {"https://a.example/Ab/12/Cd", true},
      {"https://a.example/Ab/12/cd", false},
      {"https://a.example/EF/12/GH", true},
  };
  for (const auto& [url, blocked] : cases) EXPECT_EQ(blocks(engine, url), blocked) << url;
}

}  // namespace
}  // namespace orvel::adblock
