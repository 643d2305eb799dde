/*
 * Pins the catalogue of filter lists and the steps that narrow a user's settings to the lists in
 * force. Settings become a seed of sorted ids and two switches; a list is then active if the seed
 * names it, the switch of its kind is on, the catalogue knows it and its file exists. Seeds are in
 * byte order, but results that name lists follow the catalogue, so the order of its entries is
 * part of the contract.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/filters/filter_catalogue.h"
#include "core/settings/settings.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using Ids = std::vector<std::string>;

TEST(FilterCatalogue, EightHttpsListsInOrderWithTheirPathsAndKinds) {
  struct Expected {
    std::string_view id;
    std::string_view path;
    FilterListKind kind;
    bool on;
  };
  const Expected expected[] = {
      {"easylist", "/easylist/easylist.txt", FilterListKind::Ads, true},
      {"easyprivacy", "/easylist/easyprivacy.txt", FilterListKind::Privacy, true},
      {"hostwatch", "/adservers/serverlist.php?hostformat=adblockplus&showintro=0&mimetype=plaintext",
       FilterListKind::Ads, true},
      {"ublock", "/uAssets/filters/filters.txt", FilterListKind::Ads, true},
      {"ublock-privacy", "/uAssets/filters/privacy.txt", FilterListKind::Privacy, true},
      {"abpvn", "/filter/abpvn-IPl6HE.txt", FilterListKind::Regional, true},
      {"easylist-cookie", "/brisko-cookiemonster.txt", FilterListKind::Cookies, true},
      {"brisko-annoyance", "/brisko-annoyance.txt", FilterListKind::Annoyances, false},
  };
  auto catalogue = filter_catalogue();
  // Stops here on a different size, because the loop indexes the expected table by the catalogue's
  // length.
  ASSERT_EQ(catalogue.size(), std::size(expected));
  for (size_t i = 0; i < catalogue.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(catalogue[i].id, expected[i].id);
    EXPECT_EQ(catalogue[i].kind, expected[i].kind);
    EXPECT_EQ(catalogue[i].on_by_default, expected[i].on);
    std::string_view url = catalogue[i].url;
    ASSERT_TRUE(url.starts_with("https://"));
    std::string_view rest = url.substr(8);
    EXPECT_EQ(rest.substr(rest.find('/')), expected[i].path);
  }
  // The default settings must name the entries marked on by default, in the same order;
  // brisko-annoyance is the one left out.
  EXPECT_EQ(Settings{}.filter_lists,
            (Ids{"easylist", "easyprivacy", "hostwatch", "ublock", "ublock-privacy", "abpvn", "easylist-cookie"}));
}

TEST(FilterCatalogue, KindNames) {
  EXPECT_EQ(filter_kind_name(FilterListKind::Ads), "ads");
  EXPECT_EQ(filter_kind_name(FilterListKind::Privacy), "privacy");
  EXPECT_EQ(filter_kind_name(FilterListKind::Cookies), "cookies");
  EXPECT_EQ(filter_kind_name(FilterListKind::Regional), "regional");
  EXPECT_EQ(filter_kind_name(FilterListKind::Annoyances), "annoyances");
}

// Settings that differ only in the order or repetition of ids must give the same seed.
TEST(FilterSeed, ListsAreSortedByBytesWithEachIdOnce) {
  struct Case {
    Ids given;
    Ids expected;
  };
  // Comparison is by byte, so "Easylist" is a separate id and sorts before "easylist", which in
  // turn precedes the longer "easylist-cookie". The unknown "nope" is kept at this stage;
  // active_filter_lists is what drops unknown ids.
  const Case cases[] = {
      {{}, {}},
      {{"ublock", "easylist", "ublock", "abpvn", "easylist"}, {"abpvn", "easylist", "ublock"}},
      {{"easylist-cookie", "easylist", "Easylist", "nope"}, {"Easylist", "easylist", "easylist-cookie", "nope"}},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.filter_lists = c.given;
    // The two switches get opposite values, so mixing them up would show.
    settings.adblock = false;
    settings.block_cookie_banners = true;
    FilterSeed seed = filter_seed(settings);
    EXPECT_EQ(seed.lists, c.expected);
    EXPECT_FALSE(seed.adblock);
    EXPECT_TRUE(seed.cookie_banners);
  }
}

TEST(FilterSeed, KindFlagFollowsTheSwitchOfTheKind) {
  FilterSeed ads_only{{}, true, false};
  FilterSeed cookies_only{{}, false, true};
  // The adblock switch governs all kinds but cookies, annoyances and regional lists included.
  for (FilterListKind kind :
       {FilterListKind::Ads, FilterListKind::Privacy, FilterListKind::Regional, FilterListKind::Annoyances}) {
    EXPECT_TRUE(kind_flag(ads_only, kind));
    EXPECT_FALSE(kind_flag(cookies_only, kind));
  }
  EXPECT_FALSE(kind_flag(ads_only, FilterListKind::Cookies));
  EXPECT_TRUE(kind_flag(cookies_only, FilterListKind::Cookies));
}

TEST(ActiveFilterLists, EnabledSwitchedOnAndPresentInCatalogueOrder) {
  testing::TempDir dir;
  // easyprivacy gets no file yet and stranger has a file but no catalogue entry, so each fails a
  // different condition.
  for (std::string_view id : {"ublock", "easylist", "easylist-cookie", "brisko-annoyance", "stranger"})
    testing::write_bytes(dir / (std::string(id) + ".txt"), "||a.example^\n");

  struct Case {
    const char* name;
    FilterSeed seed;
    Ids expected;
  };
  // In the first case easyprivacy drops out for lack of a file and stranger as unknown. ublock
  // moves ahead of easylist-cookie because the result follows the catalogue, not the seed.
  const Case cases[] = {
      {"all on",
       {{"easylist", "easylist-cookie", "easyprivacy", "stranger", "ublock"}, true, true},
       {"easylist", "ublock", "easylist-cookie"}},
      {"adblock off", {{"easylist", "easylist-cookie", "ublock"}, false, true}, {"easylist-cookie"}},
      {"cookies off", {{"easylist", "easylist-cookie", "ublock"}, true, false}, {"easylist", "ublock"}},
      {"unknown id only", {{"stranger"}, true, true}, {}},
      {"nothing enabled", {{}, true, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(active_filter_lists(c.seed, dir.path()), c.expected);
  }

  // An enabled list becomes active once its file is there.
  FilterSeed seed{{"easyprivacy"}, true, true};
  EXPECT_EQ(active_filter_lists(seed, dir.path()), Ids{});
  // An empty file is enough: presence counts, not content.
  testing::write_bytes(dir / "easyprivacy.txt", "");
  EXPECT_EQ(active_filter_lists(seed, dir.path()), Ids{"easyprivacy"});

  // Takes no seed, so brisko-annoyance appears though no seed here enables it; a file outside the
  // catalogue is still left out.
  EXPECT_EQ(cached_filter_list_ids(dir.path()),
            (Ids{"easylist", "easyprivacy", "ublock", "easylist-cookie", "brisko-annoyance"}));
}

TEST(FiltersDir, IsMadeUnderTheDataFolder) {
  testing::TempDir dir;
  // Neither "deep" nor "data" exists yet, so the missing parents have to be made as well.
  testing::ScopedEnv data("ORVEL_DATA_DIR", (dir / "deep" / "data").string());
  // This call creates the folder as a side effect, so it has to come before the directory check.
  EXPECT_EQ(filters_dir(), dir / "deep" / "data" / "Filters");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "deep" / "data" / "Filters"));
}

}  // namespace
}  // namespace orvel
