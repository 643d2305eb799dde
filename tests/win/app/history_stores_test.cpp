#include "win/app/history_stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/history/history_queries.h"
#include "core/paths/paths.h"
#include "support/data_key.h"
#include "support/files.h"
#include "win/app/tab_fixture.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class HistoryStores : public testing::TabWindow {
 protected:
  HistoryStores() { orvel::testing::use_data_key(std::nullopt); }

  fs::path folder(std::string_view profile) const { return dir / "Profiles" / std::string(profile); }
};

// Folded to a folder name, an unlisted id could share a listed profile's
// folder, and its flush would write over that profile's image.
TEST_F(HistoryStores, OnlyListedProfilesGetAStoreAndAFolder) {
  for (const char* unlisted : {"def.ault", "", "p9", "../default"}) {
    EXPECT_EQ(open_history_store(app, unlisted), nullptr) << unlisted;
    EXPECT_FALSE(fs::exists(paths::profile_dir(unlisted))) << unlisted;
  }
  EXPECT_NE(open_history_store(app, "default"), nullptr);
  EXPECT_TRUE(fs::is_directory(folder("default")));
  EXPECT_EQ(app.history_stores.size(), 1u);
}

TEST_F(HistoryStores, TheSecondUseGetsTheSameStoreWithoutTouchingAFile) {
  history::HistoryStore* first = open_history_store(app, "default");
  ASSERT_NE(first, nullptr);
  fs::remove_all(folder("default"));
  EXPECT_EQ(open_history_store(app, "default"), first);
  EXPECT_FALSE(fs::exists(folder("default")));
}

TEST_F(HistoryStores, AHistoryThatDoesNotOpenIsLoggedAndTriedAgainAtTheNextUse) {
  orvel::testing::write_bytes(folder("default") / "history.sqlite", "không phải cơ sở dữ liệu, chỉ là chữ cho đủ dài");
  EXPECT_EQ(open_history_store(app, "default"), nullptr);
  EXPECT_EQ(open_history_store(app, "default"), nullptr);
  EXPECT_THAT(errors(), ElementsAre("mở lịch sử default thất bại: file is not a database",
                                    "mở lịch sử default thất bại: file is not a database"));
  EXPECT_TRUE(app.history_stores.empty());

  fs::remove(folder("default") / "history.sqlite");
  EXPECT_NE(open_history_store(app, "default"), nullptr);
}

TEST_F(HistoryStores, AFlushRoundWritesEveryStoreWithChanges) {
  profiles::create_profile(app.profiles, "Công việc", std::nullopt);
  const std::string second = app.profiles.profiles.back().id;
  for (const std::string& profile : {std::string("default"), second}) {
    history::HistoryStore* store = open_history_store(app, profile);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(history::record_visit(*store, "https://a.vn/", "A", 1000).ok());
  }
  flush_all_history(app);
  for (const std::string& profile : {std::string("default"), second}) {
    EXPECT_TRUE(fs::exists(folder(profile) / "history.orvel")) << profile;
    EXPECT_FALSE(app.history_stores.at(profile).dirty) << profile;
  }
}

}  // namespace
}  // namespace orvel::win
