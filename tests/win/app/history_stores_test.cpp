#include "win/app/history_stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/history/history_queries.h"
#include "core/paths/paths.h"
#include "support/data_key.h"
#include "support/files.h"
#include "win/app/tab_fixture.h"
#include "win/mod/tab_event_services.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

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

// Damaged bytes (seen without a key: they are no sealed image) are set
// aside once; the run goes on with a new history, whose visits reach the
// disk, and no later use reads the files again.
TEST_F(HistoryStores, AHistoryThatDoesNotOpenIsSetAsideOnceAndTheRunsVisitsAreKept) {
  const std::string damaged = "không phải cơ sở dữ liệu, chỉ là chữ cho đủ dài";
  orvel::testing::write_bytes(folder("default") / "history.orvel", damaged);
  history::HistoryStore* store = open_history_store(app, "default");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(orvel::testing::read_bytes(folder("default") / "history.bad"), damaged);
  EXPECT_EQ(logs.messages(log::Level::Warn).size(), 1u);
  ASSERT_TRUE(history::record_visit(*store, "https://a.vn/", "A", 1000).ok());
  EXPECT_EQ(open_history_store(app, "default"), store);
  EXPECT_EQ(logs.messages(log::Level::Warn).size(), 1u);

  flush_all_history(app);
  app.history_stores.clear();
  store = open_history_store(app, "default");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(history::first_history_page(*store)->size(), 1u);
}

// The opening runs on a worker: until it is done the store is not at hand,
// the visits and titles asked for wait in order, and nothing is lost.
TEST_F(HistoryStores, TheHistoryOpensOnAWorkerAndTheVisitsMeanwhileWaitForIt) {
  hold_history_work();
  EXPECT_EQ(open_history_store(app, "default"), nullptr);
  EXPECT_TRUE(history_coming(app, "default"));
  record_visit(app, "default", "https://a.vn/", "");
  update_history_title(app, "default", "https://a.vn/", "Trang A");
  record_visit(app, "default", "https://a.vn/", "");
  EXPECT_EQ(held_history_work.size(), 1u);
  EXPECT_TRUE(app.history_stores.empty());
  EXPECT_TRUE(history_poll_due(app).has_value());

  finish_history_work();
  history::HistoryStore* store = open_history_store(app, "default");
  ASSERT_NE(store, nullptr);
  const std::vector<history::HistoryRow> rows = history::first_history_page(*store).value();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "Trang A");
  EXPECT_EQ(rows[0].visit_count, 2);
  EXPECT_FALSE(history_coming(app, "default"));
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

// A history that cannot be written is told as every stored file is, and a
// later write that goes through takes it off the list of what is unsaved.
TEST_F(HistoryStores, AWriteThatFailsIsToldUntilOneGoesThrough) {
  history::HistoryStore* store = open_history_store(app, "default");
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(history::record_visit(*store, "https://a.vn/", "A", 1000).ok());
  // The image's place taken by a folder: the write's rename fails.
  fs::create_directories(folder("default") / "history.orvel" / "x");
  flush_all_history(app);
  ASSERT_EQ(app.save_failures.unsaved().size(), 1u);
  EXPECT_EQ(app.save_failures.unsaved()[0].data, "lịch sử duyệt web");
  EXPECT_TRUE(store->dirty);

  fs::remove_all(folder("default") / "history.orvel");
  flush_all_history(app);
  EXPECT_TRUE(app.save_failures.unsaved().empty());
  EXPECT_TRUE(fs::is_regular_file(folder("default") / "history.orvel"));
}

}  // namespace
}  // namespace orvel::win
