/*
 * Element-hiding rules are built into an Engine, and its two cosmetic queries are checked.
 * page_cosmetics gives the selectors known from the address alone, together with the page's
 * exceptions; class_id_selectors adds the generic selectors for classes and ids found in the page,
 * and takes those exceptions so as to leave them out. The tests share kRules, so a line changed
 * there can move the expectations of several.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/adblock/engine.h"

namespace orvel::adblock {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Engine engine_of(std::string_view rules) {
  // The set is destroyed on return, so the engine must not refer to it.
  FilterSet set;
  set.add_list(rules);
  return Engine::build(set);
}

constexpr const char* kRules =
    "##.ad-banner\n"
    "###sidebar-ad\n"
    "##div[data-ad-slot]\n"
    "##.sponsored > a\n"
    "##.a, .b\n"
    "example.com##.local-ad\n"
    "~shop.example.com,example.com##.not-on-shop\n"
    "news.example.com#@#div[data-ad-slot]\n"
    "news.example.com#@#.ad-banner\n"
    "example.*##.entity-ad\n"
    "~other.org##.almost-everywhere\n"
    "#@#.a, .b\n"
    "example.com##:has-text(Ad)\n"
    "example.com##.x:upward(2)\n"
    "example.com##+js(set-constant, a, 1)\n"
    "example.com##^script:has-text(ad)\n"
    "example.com#?#.y:-abp-has(.z)\n"
    "example.com#$#.z { display: none }\n"
    "example.com##.hasnative:has(> .ad)\n";

TEST(Cosmetics, PageQueryJoinsGenericAndSpecificAndHonoursExceptions) {
  Engine engine = engine_of(kRules);
  PageCosmetics page = engine.page_cosmetics("https://news.example.com/a");
  EXPECT_THAT(page.hide,
              ElementsAre(".almost-everywhere", ".entity-ad", ".hasnative:has(> .ad)", ".local-ad", ".not-on-shop"));
  EXPECT_THAT(page.exceptions, ElementsAre(".ad-banner", "div[data-ad-slot]"));
  EXPECT_FALSE(page.generichide);
  EXPECT_TRUE(page.script.empty());

  // No exception applies to this host, yet ".ad-banner" and the other generic selectors that begin
  // with a class or id are missing: those come from class_id_selectors.
  PageCosmetics shop = engine.page_cosmetics("https://shop.example.com/");
  EXPECT_THAT(shop.hide, ElementsAre(".almost-everywhere", ".entity-ad", ".hasnative:has(> .ad)", ".local-ad",
                                     "div[data-ad-slot]"));

  // "example.*" also covers a public suffix of two labels such as "co.uk".
  PageCosmetics entity = engine.page_cosmetics("https://www.example.co.uk/");
  EXPECT_THAT(entity.hide, ElementsAre(".almost-everywhere", ".entity-ad", "div[data-ad-slot]"));

  PageCosmetics other = engine.page_cosmetics("https://other.org/");
  EXPECT_THAT(other.hide, ElementsAre("div[data-ad-slot]"));
}

TEST(Cosmetics, ClassAndIdQueryLeavesOutThePageExceptions) {
  Engine engine = engine_of(kRules);
  std::vector<std::string> classes{"ad-banner", "sponsored", "unrelated", "a"};
  std::vector<std::string> ids{"sidebar-ad", "ad-banner"};
  // The class "a" finds nothing, because "#@#.a, .b" names no site and so cancels that rule
  // everywhere.
  EXPECT_THAT(engine.class_id_selectors(classes, ids, {}), ElementsAre("#sidebar-ad", ".ad-banner", ".sponsored > a"));
  PageCosmetics page = engine.page_cosmetics("https://news.example.com/a");
  EXPECT_THAT(engine.class_id_selectors(classes, ids, page.exceptions), ElementsAre("#sidebar-ad", ".sponsored > a"));
  EXPECT_THAT(engine.class_id_selectors({}, {}, {}), IsEmpty());
}

TEST(Cosmetics, DocumentSwitchesTurnHidingOff) {
  std::string rules = std::string(kRules) +
                      "@@||example.com^$generichide\n"
                      "@@||nohide.org^$elemhide\n"
                      "@@||specific.example.com^$specifichide\n";
  Engine engine = engine_of(rules);
  // ".almost-everywhere" goes as well: a rule that only excludes domains counts as generic.
  PageCosmetics generic_off = engine.page_cosmetics("https://www.example.com/");
  EXPECT_TRUE(generic_off.generichide);
  EXPECT_THAT(generic_off.hide, ElementsAre(".entity-ad", ".hasnative:has(> .ad)", ".local-ad", ".not-on-shop"));

  // $elemhide turns off generic and specific hiding together, and is reported through generichide
  // too.
  PageCosmetics all_off = engine.page_cosmetics("https://nohide.org/");
  EXPECT_TRUE(all_off.generichide);
  EXPECT_THAT(all_off.hide, IsEmpty());

  // Two rules meet here: $generichide on example.com covers its subdomain, and $specifichide takes
  // away what is left.
  PageCosmetics specific_off = engine.page_cosmetics("https://specific.example.com/");
  EXPECT_TRUE(specific_off.generichide);
  EXPECT_THAT(specific_off.hide, IsEmpty());

  EXPECT_THAT(engine.page_cosmetics("not an address").hide, IsEmpty());
}

TEST(Cosmetics, UnsupportedFormsAreCountedNotApplied) {
  FilterSet set;
  set.add_list(kRules);
  // :has-text, :upward, +js, ^ (HTML), #?# and #$# give nothing.
  EXPECT_EQ(set.counts().unsupported, 6u);
  // The "#@#" exceptions count as cosmetic rules too; 13 and the 6 above make up the 19 lines of
  // kRules.
  EXPECT_EQ(set.counts().cosmetic, 13u);
}

}  // namespace
}  // namespace orvel::adblock
