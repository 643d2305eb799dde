/*
 * Checks which limit applies to a host or to a page address. put_time_limit stores a normalised
 * host, match_time_limit looks for the longest stored host that equals the given one or is a
 * parent domain of it, and limit_for_address adds the conditions that limits are on and that the
 * address is a web page.
 */
#include "core/limits/limit_match.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/limits/time_limit_list.h"

namespace orvel::limits {
namespace {

struct Case {
  std::string_view given;
  std::optional<std::string_view> limited_under;
};

// The view points into the limit passed in, so it is valid only while that limit lives; the tests
// compare it within the same expression.
std::optional<std::string_view> host_of(const std::optional<TimeLimit>& limit) {
  if (!limit) return std::nullopt;
  return limit->host;
}

TEST(LimitMatch, AddressTypedForADomainLimitsItAndItsSubdomainsUnlessOneHasItsOwn) {
  std::vector<TimeLimit> limits;
  ASSERT_TRUE(put_time_limit(limits, " https://WWW.Example.vn:8443/tin/1?x=2#top ", 30));
  ASSERT_EQ(host_of(match_time_limit(limits, "m.example.vn")), "example.vn");
  ASSERT_TRUE(put_time_limit(limits, "s.example.vn", 10));

  // A match has to begin at a dot: ss.example.vn ends with the text "s.example.vn" but falls under
  // example.vn, and notexample.vn matches nothing. A limit never reaches upwards, so vn alone is
  // free.
  const Case cases[] = {
      {"example.vn", "example.vn"},
      {"m.example.vn", "example.vn"},
      {"WWW.example.vn", "example.vn"},
      {" example.vn ", "example.vn"},
      {"s.example.vn", "s.example.vn"},
      {"a.s.example.vn", "s.example.vn"},
      {"www.s.example.vn", "s.example.vn"},
      {"ss.example.vn", "example.vn"},
      {"notexample.vn", std::nullopt},
      {"example.vn.other.com", std::nullopt},
      {"vn", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(host_of(match_time_limit(limits, c.given)), c.limited_under) << c.given;
}

TEST(LimitMatch, TheLongestHostWinsWhereverItStandsAndOfEqualOnesTheLater) {
  // For x.s.a.vn both s.a.vn and a.vn fit; the longer wins although it stands first. The two a.vn
  // entries tie for b.a.vn, and the later one, 30, is taken.
  const std::vector<TimeLimit> limits{{"s.a.vn", 10}, {"a.vn", 20}, {"a.vn", 30}};
  EXPECT_EQ(match_time_limit(limits, "x.s.a.vn"), (TimeLimit{"s.a.vn", 10}));
  EXPECT_EQ(match_time_limit(limits, "b.a.vn"), (TimeLimit{"a.vn", 30}));
}

TEST(LimitMatch, OnlyWebPagesAreLimitedAndOnlyWhileLimitsAreOn) {
  const std::vector<TimeLimit> limits{{"a.vn", 30}};
  // The host is compared without port, letter case or trailing dot. A limited name in a file path,
  // a query or behind view-source: does not count.
  const Case cases[] = {
      {"https://m.a.vn/p", "a.vn"},
      {"http://A.VN.:8080/", "a.vn"},
      {"file:///home/a.vn", std::nullopt},
      {"orvel://settings", std::nullopt},
      {"view-source:https://a.vn/", std::nullopt},
      {"https://b.vn/?u=a.vn", std::nullopt},
      {"https://", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(host_of(limit_for_address(limits, true, c.given)), c.limited_under) << c.given;
  EXPECT_FALSE(limit_for_address(limits, false, "https://a.vn/"));
  EXPECT_FALSE(limit_for_address({}, true, "https://a.vn/"));
}

}  // namespace
}  // namespace orvel::limits
