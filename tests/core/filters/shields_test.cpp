/*
 * Exercises the path from user settings to shield decisions. Settings become a ShieldConfig, whose
 * exception set decides whether a host is shielded. Separately, filter lists compiled into an
 * engine answer whether a pop-up target is an ad and which elements a page should hide.
 */
#include "core/filters/shields.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings/settings.h"

namespace orvel::filters {
namespace {

// Each call compiles a fresh engine from the list text alone, so rules of one case cannot leak
// into the next.
adblock::Engine engine_of(std::string_view list) {
  adblock::FilterSet set;
  set.add_list(list);
  return adblock::Engine::build(set);
}

TEST(ShieldPolicy, ExceptionsLoseEveryLeadingWww) {
  Settings settings;
  settings.shield_exceptions = {"www.www.a.vn", "b.vn", "www.c.vn", "m.d.vn"};
  EXPECT_EQ(shield_policy(settings).exceptions, (std::set<std::string, std::less<>>{"a.vn", "b.vn", "c.vn", "m.d.vn"}));
}

TEST(ShieldPolicy, CosmeticNeedsHidingAndOneKindOfBlocking) {
  struct Case {
    bool cosmetic_filtering, adblock, cookie_banners, cosmetic;
  };
  // With hiding on, ad blocking or cookie banners alone is enough; with hiding off, neither helps.
  const Case cases[] = {
      {true, true, true, true},    {true, true, false, true},  {true, false, true, true},
      {true, false, false, false}, {false, true, true, false}, {false, false, false, false},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.cosmetic_filtering = c.cosmetic_filtering;
    settings.adblock = c.adblock;
    settings.block_cookie_banners = c.cookie_banners;
    ShieldConfig config = shield_policy(settings);
    EXPECT_EQ(config.cosmetic, c.cosmetic) << c.cosmetic_filtering << c.adblock << c.cookie_banners;
    EXPECT_EQ(config.adblock, c.adblock);
  }
}

TEST(ShieldsApplyToHost, ExceptedSiteWithAndWithoutWwwOnly) {
  Settings settings;
  settings.shield_exceptions = {"www.site.vn"};
  const ShieldConfig config = shield_policy(settings);
  struct Case {
    std::string_view host;
    bool applies;
  };
  const Case cases[] = {
      {"site.vn", false},  {"www.site.vn", false}, {"www.www.site.vn", false},
      {"m.site.vn", true}, {"othersite.vn", true}, {"site.vn.evil", true},
      {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(shields_apply_to_host(config, c.host), c.applies) << c.host;
  EXPECT_TRUE(shields_apply_to_host(ShieldConfig{}, "site.vn"));
}

TEST(EngineBlocksRequest, PopUpIsAnAdWhenEitherQuestionBlocks) {
  struct Case {
    std::string_view list;
    std::string_view target;
    bool ad;
  };
  // A $popup rule answers only the pop-up question and a plain rule the ordinary one; either makes
  // the target an ad unless its exception cancels it. A $script rule answers neither. The
  // third-party row matches because the opener is on news.example. A target that is no address is
  // not an ad.
  const Case cases[] = {
      {"||ads.example^$popup", "https://ads.example/landing", true},
      {"||ads.example^", "https://ads.example/landing", true},
      {"||ads.example^$popup\n@@||ads.example^$popup", "https://ads.example/landing", false},
      {"||ads.example^\n@@||ads.example^", "https://ads.example/landing", false},
      {"||ads.example^$script", "https://ads.example/landing", false},
      {"||ads.example^$popup", "https://news.example/story", false},
      {"||ads.example^$popup,third-party", "https://ads.example/x", true},
      {"||ads.example^$popup", "not an address", false},
      {"||ads.example^$popup", "", false},
  };
  for (const Case& c : cases) {
    adblock::Engine engine = engine_of(c.list);
    EXPECT_EQ(engine_blocks_request(engine, c.target, "https://news.example/page"), c.ad) << c.list << " " << c.target;
  }
}

TEST(CosmeticResourcesForUrl, SortedSelectorsGenericHideAndExceptions) {
  adblock::Engine engine = engine_of(
      "page.example##.z-ad\npage.example###a-ad\npage.example##.b-ad\n##.generic\npage.example#@#.generic\n"
      "@@||quiet.example^$generichide\n");
  CosmeticResources page = cosmetic_resources_for_url(engine, "https://page.example/a");
  // Byte order puts "#" before ".", so the result differs from the order of the list. The excepted
  // ".generic" is reported under exceptions instead.
  EXPECT_EQ(page.hide, (std::vector<std::string>{"#a-ad", ".b-ad", ".z-ad"}));
  EXPECT_FALSE(page.generichide);
  EXPECT_EQ(page.exceptions, std::vector<std::string>{".generic"});
  EXPECT_TRUE(page.script.empty());

  // No rule names this host and its $generichide exception holds back ".generic", which leaves
  // nothing to hide.
  CosmeticResources quiet = cosmetic_resources_for_url(engine, "https://quiet.example/");
  EXPECT_TRUE(quiet.generichide);
  EXPECT_TRUE(quiet.hide.empty());
}

}  // namespace
}  // namespace orvel::filters
