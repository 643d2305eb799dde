/*
 * Fixes the table of side app presets: its order, names and categories, the form of its addresses
 * and the lookup by id. The default apps are checked against the same table, so the two cannot
 * drift apart. A change to the table's order, ids, names or categories has to be repeated in the
 * expected rows here.
 */
#include "core/sideapps/presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sideapps/side_url.h"

namespace orvel {
namespace {

TEST(SideAppPresets, SixteenInOrderWithTheirKinds) {
  // One string per preset lets a single comparison cover content, order and count.
  std::vector<std::string> rows;
  for (const SideAppPreset& p : side_app_presets())
    rows.push_back(std::string(p.id) + "|" + std::string(p.name) + "|" + std::string(p.category));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "messenger|Messenger|chat",
                      "zalo|Zalo|chat",
                      "telegram|Telegram|chat",
                      "whatsapp|WhatsApp|chat",
                      "discord|Discord|chat",
                      "spotify|Spotify|music",
                      "ytmusic|YouTube Music|music",
                      "soundcloud|SoundCloud|music",
                      "zingmp3|Zing MP3|music",
                      "facebook|Facebook|social",
                      "instagram|Instagram|social",
                      "tiktok|TikTok|social",
                      "x|X|social",
                      "gmail|Gmail|work",
                      "calendar|Lịch Google|work",
                      "notion|Notion|work",
                  }));
}

// A preset's address must survive the cleaning stored apps go through, or
// a pinned preset would vanish from the settings on the next start.
TEST(SideAppPresets, AddressesAreCleanHttpsWithAPath) {
  for (const SideAppPreset& p : side_app_presets()) {
    EXPECT_TRUE(std::string_view(p.url).starts_with("https://")) << p.id;
    // The address must come back unchanged, so a new preset has to be written in its normalised
    // form already.
    EXPECT_EQ(normalize_side_url(p.url), std::string(p.url)) << p.id;
    EXPECT_FALSE(side_app_host_key(p.url).empty()) << p.id;
  }
}

TEST(SideAppPresets, FoundByExactIdAndCopiedIntoTheDefaults) {
  // Has to stop the test if nothing is found, since the next line dereferences the result.
  ASSERT_TRUE(side_app_preset("zalo"));
  EXPECT_EQ(side_app_preset("zalo")->name, "Zalo");
  EXPECT_FALSE(side_app_preset("Zalo"));
  EXPECT_FALSE(side_app_preset(""));
  EXPECT_FALSE(side_app_preset("zalo "));

  std::vector<SideApp> expected;
  // Expected apps are copied from the presets and not spelt out, so a changed preset address needs
  // no edit here.
  for (const char* id : {"messenger", "zalo", "telegram", "spotify"}) {
    const auto p = side_app_preset(id);
    expected.push_back({std::string(p->id), std::string(p->name), std::string(p->url)});
  }
  EXPECT_EQ(default_side_apps(), expected);
}

}  // namespace
}  // namespace orvel
