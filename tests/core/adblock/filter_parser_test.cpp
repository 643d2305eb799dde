/*
 * Single lines are given to parse_filter_line, and whole list texts to FilterSet::add_list. The
 * parser sorts a line into a LineKind and fills the network or cosmetic filter handed to it;
 * add_list also deals with line ends and "!#if" blocks, and counts what it met by kind. A line
 * with a part that cannot be honoured must come out as kUnsupported, since applying it without
 * that part could make it match more than it says.
 */
#include <gtest/gtest.h>

#include "core/adblock/filter_parser.h"
#include "core/adblock/filter_set.h"

namespace orvel::adblock {
namespace {

TEST(FilterParser, LineKinds) {
  struct Case {
    const char* line;
    LineKind kind;
  };
  // The "$" in "/regex[0-9]$/" belongs to the regex and starts no options, and the lone "#" in
  // "/page#section" makes no cosmetic rule. $generichide is accepted only with "@@". A rule that
  // negates one type after another until nothing is left to match is unsupported as well.
  const Case cases[] = {
      {"", LineKind::kComment},
      {"! comment", LineKind::kComment},
      {"[Adblock Plus 2.0]", LineKind::kComment},
      {"||ads.net^", LineKind::kNetwork},
      {"@@||ads.net^$script", LineKind::kNetwork},
      {"$ping,third-party", LineKind::kNetwork},
      {"/regex[0-9]$/", LineKind::kNetwork},
      {"||ads.net^$badfilter", LineKind::kBadfilter},
      {"||ads.net^$csp=default-src 'self'", LineKind::kUnsupported},
      {"||ads.net^$redirect-rule=noopjs", LineKind::kUnsupported},
      {"||ads.net^$removeparam=utm", LineKind::kUnsupported},
      {"||ads.net^$unknown-option", LineKind::kUnsupported},
      {"||ads.net^$domain=/regex/", LineKind::kUnsupported},
      {"||ads.net^$~script,~image,~stylesheet,~xhr,~subdocument,~document,~font,~media,~websocket,~ping,~other,"
       "~object",
       LineKind::kUnsupported},
      {"||ads.net^$generichide", LineKind::kUnsupported},
      {"@@||ads.net^$generichide", LineKind::kNetwork},
      {"##.ad", LineKind::kCosmetic},
      {"example.com,~a.example.com#@#.ad", LineKind::kCosmetic},
      {"example.*##.ad", LineKind::kCosmetic},
      {"example.com##+js(aopr, x)", LineKind::kUnsupported},
      {"example.com##^script", LineKind::kUnsupported},
      {"example.com##.ad:has-text(x)", LineKind::kUnsupported},
      {"example.com#?#.ad", LineKind::kUnsupported},
      {"example.com#$#.ad { color: red }", LineKind::kUnsupported},
      {"example.com#%#//scriptlet('x')", LineKind::kUnsupported},
      {"example.com$$script[tag-content=\"ad\"]", LineKind::kUnsupported},
      {"||example.com/#anchor", LineKind::kNetwork},
      {"/page#section", LineKind::kNetwork},
  };
  // Both filters are reused for each row, and only the returned kind is looked at.
  NetworkFilter net;
  CosmeticFilter cosmetic;
  for (const Case& c : cases) EXPECT_EQ(parse_filter_line(c.line, net, cosmetic), c.kind) << c.line;
}

TEST(FilterParser, NetworkRuleFields) {
  NetworkFilter net;
  CosmeticFilter cosmetic;
  ASSERT_EQ(
      parse_filter_line("@@|HTTPS://Ads.Net/x*^|$3p,script,~image,domain=a.com|~b.a.com|c.*,important", net, cosmetic),
      LineKind::kNetwork);
  // Without match-case the pattern is lower-cased. "@@", the outer "|" signs and the options are
  // cut off, while the "^" before the closing "|" stays.
  EXPECT_EQ(net.pattern, "https://ads.net/x*^");
  // kBothParties in the mask makes the check fail if "3p" left the rule open to first-party
  // requests too.
  EXPECT_EQ(net.flags & (kException | kLeftAnchor | kRightAnchor | kImportant | kBothParties),
            kException | kLeftAnchor | kRightAnchor | kImportant | kThirdParty);
  // Naming script already narrows the types to that one, so "~image" has nothing more to take
  // away.
  EXPECT_EQ(net.types, kTypeScript);
  ASSERT_EQ(net.domains.size(), 3u);
  EXPECT_EQ(net.domains[1].name, "b.a.com");
  EXPECT_TRUE(net.domains[1].negated);
  EXPECT_TRUE(net.domains[2].entity);

  ASSERT_EQ(parse_filter_line("||Tracker.Example.com^", net, cosmetic), LineKind::kNetwork);
  // Here the closing "^" is not part of the pattern; the kPureHost flag marks the rule as a plain
  // host.
  EXPECT_EQ(net.pattern, "tracker.example.com");
  EXPECT_TRUE(net.flags & kPureHost);

  ASSERT_EQ(parse_filter_line("/Ads/x$match-case", net, cosmetic), LineKind::kNetwork);
  // With match-case the capitals stay, and a slash at the start alone does not make a regex.
  EXPECT_EQ(net.pattern, "/Ads/x");
  // Slashes at both ends make a regex.
  ASSERT_EQ(parse_filter_line("/Ads/$match-case", net, cosmetic), LineKind::kNetwork);
  EXPECT_EQ(net.pattern, "Ads");
  EXPECT_TRUE(net.flags & kRegex);
}

TEST(FilterParser, BadfilterNamesTheRuleItCancels) {
  NetworkFilter rule, cancel;
  CosmeticFilter cosmetic;
  ASSERT_EQ(parse_filter_line("||ads.net^$script,domain=a.com", rule, cosmetic), LineKind::kNetwork);
  ASSERT_EQ(parse_filter_line("||ads.net^$script,domain=a.com,badfilter", cancel, cosmetic), LineKind::kBadfilter);
  // The badfilter option is left out of the identity, so the two rules compare equal. The domain
  // list is part of it, so the next line, which lacks domain=a.com, cancels a different rule.
  EXPECT_EQ(rule.identity, cancel.identity);
  ASSERT_EQ(parse_filter_line("||ads.net^$script,badfilter", cancel, cosmetic), LineKind::kBadfilter);
  EXPECT_NE(rule.identity, cancel.identity);
}

TEST(FilterParser, ListCountsAndConditionalBlocks) {
  FilterSet set;
  // Both c.net and d.net are excluded: env_safari holds, but its block sits inside an env_firefox
  // block that does not. The text has one "!#endif" too many, which must not swallow the f.net
  // line after it.
  set.add_list(
      "[Adblock Plus 2.0]\r\n! Title: x\r\n  ||a.net^  \r\n##.ad\r\n||b.net^$csp=x\r\n"
      "!#if env_firefox\n||c.net^\n!#if env_safari\n||d.net^\n!#endif\n!#endif\n"
      "!#if !cap_html_filtering\n||e.net^\n!#endif\n!#endif\n||f.net^$badfilter\n");
  EXPECT_EQ(set.counts().network, 2u);  // a.net, e.net
  EXPECT_EQ(set.counts().cosmetic, 1u);
  EXPECT_EQ(set.counts().unsupported, 1u);
  EXPECT_EQ(set.counts().excluded, 2u);
  EXPECT_EQ(set.counts().badfilter, 1u);
  EXPECT_TRUE(set.network_texts().empty());

  FilterSet texts(true);
  texts.add_list("  ||a.net^  \n##.ad\n");
  // Only the network rule's text is kept, trimmed of its spaces; the cosmetic line adds none.
  ASSERT_EQ(texts.network_texts().size(), 1u);
  EXPECT_EQ(texts.network_texts()[0], "||a.net^");
}

}  // namespace
}  // namespace orvel::adblock
