/*
 * Pins down which page addresses may have a thumbnail and how a thumbnail's file name is built. A
 * name joins a short key for the profile with a key for the page, and the latter depends on the
 * data key, the profile and the address. Fixed expected values guard the exact form, and
 * comparisons show that each input changes the result.
 */
#include "core/thumbs/thumbnail_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/data_key.h"
#include "support/temp_dir.h"

namespace orvel::thumbs {
namespace {

using orvel::testing::test_key;

TEST(ThumbnailNames, OnlyWebPagesOffTheBrowsersOwnOriginAreStorable) {
  struct Case {
    std::string url;
    bool storable;
  };
  const Case cases[] = {
      {"https://a.example/", true},     {"http://127.0.0.1:8080/x", true},
      {"file:///home/u/a.html", false}, {"orvel://localhost/newtab", false},
      {"orvel://localhost", false},     {"about:blank", false},
      {"data:text/html,x", false},      {"HTTP://a.example/", false},  // compared byte for byte
      {"https:/a.example/", false},     {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_storable_thumbnail_url(c.url), c.storable) << c.url;
}

// Files stored by earlier runs are found again only if the names are made
// exactly the same way.
TEST(ThumbnailNames, KeysMatchTheirStoredForm) {
  // The profile key has 8 hex digits and takes no data key. The page key has 24 and differs with
  // and without one.
  EXPECT_EQ(thumbnail_profile_key("default"), "68ccb6f0");
  EXPECT_EQ(thumbnail_profile_key("p2"), "8f5a65d0");
  EXPECT_EQ(thumbnail_page_key(nullptr, "default", "https://a.example/"), "351e307f02f4953ca34e13e8");
  const vault::DataKey key = test_key();
  EXPECT_EQ(thumbnail_page_key(&key, "default", "https://a.example/"), "39c7c74d303798b6228a9a43");
}

TEST(ThumbnailNames, ThePageKeyDependsOnDataKeyProfileAndAddress) {
  const vault::DataKey key = test_key();
  const vault::DataKey other = test_key(0x77);
  const std::string base = thumbnail_page_key(&key, "default", "https://a.example/");
  EXPECT_NE(thumbnail_page_key(nullptr, "default", "https://a.example/"), base);
  EXPECT_NE(thumbnail_page_key(&other, "default", "https://a.example/"), base);
  EXPECT_NE(thumbnail_page_key(&key, "p2", "https://a.example/"), base);
  EXPECT_NE(thumbnail_page_key(&key, "default", "https://a.example/x"), base);
  // The line feed keeps profile and address apart.
  EXPECT_NE(thumbnail_page_key(&key, "a", "bhttps://x/"), thumbnail_page_key(&key, "ab", "https://x/"));
}

TEST(ThumbnailNames, ThePathIsTheProfileKeyAndPageKeyInTheFolder) {
  const vault::DataKey key = test_key();
  // The two halves are the values pinned above for this profile, address and key.
  EXPECT_EQ(thumbnail_path("/data/Thumbnails", "default", "https://a.example/", &key),
            std::filesystem::path("/data/Thumbnails/68ccb6f0-39c7c74d303798b6228a9a43.jpg"));
}

TEST(ThumbnailNames, TheFolderIsInTheDataDirectory) {
  orvel::testing::TempDir dir;
  // The variable must be set before the call, so that the folder is found under the temporary
  // directory.
  orvel::testing::ScopedEnv env{"ORVEL_DATA_DIR", dir.path().string()};
  EXPECT_EQ(thumbnails_dir(), dir / "Thumbnails");
}

}  // namespace
}  // namespace orvel::thumbs
