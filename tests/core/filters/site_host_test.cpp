/*
 * Covers the cleaning of typed site names, the cleaning of a site's Boost, and the shape of the
 * built-in filter catalogue. The first returns nothing for an unusable host, while the second
 * repairs its argument in place.
 */
#include "core/filters/site_host.h"

#include <gtest/gtest.h>

#include "core/filters/boost_rules.h"
#include "core/filters/filter_catalogue.h"

namespace orvel {
namespace {

TEST(SiteHost, Normalises) {
  struct Case {
    std::string given;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"example.com", "example.com"},
      {"  WWW.Example.COM.. ", "example.com"},
      {"www.www.a.vn", "www.a.vn"},  // one prefix only
      {"localhost:8080", "localhost:8080"},
      {"www.", std::nullopt},
      {"...", std::nullopt},
      {"", std::nullopt},
      {"a b.vn", std::nullopt},
      {"a_b.vn", std::nullopt},
      {"xn--bcher-kva.de", "xn--bcher-kva.de"},
      {"bücher.de", std::nullopt},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'a'), std::nullopt},
      {"www." + std::string(255, 'a'), std::string(255, 'a')},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_site_host(c.given), c.expected) << c.given;
}

TEST(Boost, NormaliseDropsUnknownChoicesAndCutsCss) {
  Boost b{false, "Serif", "warm", std::string(19999, 'x') + "\xC3\xA9"};  // 20001 bytes, "é" across the cut
  // Cutting at 20000 bytes would leave half of the two-byte letter, so the cut moves back to
  // 19999.
  normalize_boost(b);
  EXPECT_FALSE(b.on);
  EXPECT_EQ(b.font, "");
  EXPECT_EQ(b.look, "warm");
  EXPECT_EQ(b.css, std::string(19999, 'x'));

  // Exactly 20000 bytes is still within the limit, so nothing changes.
  Boost kept{true, "mono", "", std::string(20000, 'y')};
  Boost copy = kept;
  normalize_boost(copy);
  EXPECT_EQ(copy, kept);
}

TEST(FilterCatalogue, EightListsTheLastOffByDefault) {
  const auto lists = filter_catalogue();
  ASSERT_EQ(lists.size(), 8u);
  EXPECT_EQ(lists.front().id, "easylist");
  EXPECT_EQ(lists.back().id, "brisko-annoyance");
  EXPECT_FALSE(lists.back().on_by_default);
}

}  // namespace
}  // namespace orvel
