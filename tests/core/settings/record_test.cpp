/*
 * Pins the default record and the order of its members. default_settings() equals a newly built
 * record, while settings_read_base() is the starting point for reading text and differs in two
 * members. The order matters beyond these tests, because the array form of a record is read by
 * position.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include "core/settings/settings_members.h"

namespace orvel {
namespace {

using Strings = std::vector<std::string>;

TEST(SettingsRecord, DefaultsThatComeFromOtherTables) {
  const Settings s = default_settings();
  EXPECT_EQ(s, Settings{});
  EXPECT_EQ(s.filter_lists,
            (Strings{"easylist", "easyprivacy", "hostwatch", "ublock", "ublock-privacy", "abpvn", "easylist-cookie"}));
  ASSERT_EQ(s.side_apps.size(), 4u);
  EXPECT_EQ(s.side_apps[0].id, "messenger");
  EXPECT_EQ(s.side_apps[3].id, "spotify");
  EXPECT_EQ(s.news_sources, (Strings{"vnexpress", "tuoitre", "thanhnien", "dantri"}));
  EXPECT_EQ(s.last_run_version, "0.1.29");
  EXPECT_TRUE(s.float_migrated);
  EXPECT_EQ(s.window, (WindowState{-1, -1, 1280, 820, false}));
  EXPECT_FALSE(s.sync_source);
  EXPECT_FALSE(s.mini_player_pos);
}

TEST(SettingsRecord, ReadBaseDiffersOnlyInTheTwoLateKeys) {
  Settings base = settings_read_base();
  EXPECT_FALSE(base.float_migrated);
  EXPECT_EQ(base.last_run_version, "");
  base.float_migrated = true;
  // last_run_version defaults to ORVEL_VERSION, so the literal in the first test has to change
  // along with it.
  base.last_run_version = ORVEL_VERSION;
  EXPECT_EQ(base, default_settings());
}

TEST(SettingsRecord, KeyIndexFollowsDeclarationOrder) {
  struct Case {
    const char* key;
    std::optional<std::size_t> index;
  };
  // Inserting a member ahead of one of these shifts its index. Keys match exactly, with no case
  // folding, trimming or snake case.
  const Case cases[] = {
      {"tabLayout", 0},
      {"sidebarWidth", 1},
      {"accent", 5},
      {"hiddenElements", 44},
      {"boosts", 45},
      {"miniPlayerPos", 70},
      {"syncSource", 80},
      {"window", 81},
      {"onboarded", 82},
      {"Theme", std::nullopt},
      {"theme ", std::nullopt},
      {"", std::nullopt},
      {"sidebar_width", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(settings_key_index(c.key), c.index) << c.key;
  // Checks every index against its key, which also fails if two members share a key.
  for (std::size_t i = 0; i < kSettingsMemberCount; ++i) EXPECT_EQ(settings_key_index(settings_key(i)), i);
}

}  // namespace
}  // namespace orvel
