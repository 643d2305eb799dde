/*
 * Checks when save_downloads writes the list and what remains to be done after a failed write. A
 * change is marked by setting need_save in the state object; a successful save clears the mark,
 * and a failed or postponed one leaves it for a later call. The time is an argument, so the gap
 * between writes is tested without waiting.
 */
#include "core/downloads/downloads_save.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/downloads/downloads_file.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::downloads {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SaveDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a key the file holds plain text, which saved() can compare directly with
    // downloads_json.
    testing::use_data_key(std::nullopt);
    (void)vault::data_key();  // its loading is logged now, not during a save
    add_download(list_, NewDownload{.id = 1, .url = "https://e.com/a", .path = "/d/a", .started = 5});
  }
  std::filesystem::path file() const { return dir_ / "downloads.json"; }
  std::string saved() const { return testing::read_bytes(file()); }

  testing::TempDir dir_;
  DownloadList list_;
  DownloadsSaveState state_;
  // Read once, so every offset in a test counts from the same moment.
  const Clock::time_point t0_ = Clock::now();
};

TEST_F(SaveDownloads, WritesOnlyWhenNeededAndAtMostEveryThreeSeconds) {
  save_downloads(state_, list_, file(), false, t0_);
  EXPECT_FALSE(std::filesystem::exists(file())) << "nothing changed";

  state_.need_save = true;
  save_downloads(state_, list_, file(), false, t0_);
  EXPECT_EQ(saved(), downloads_json(list_));
  EXPECT_FALSE(state_.need_save);

  list_[0].state = kDone;
  state_.need_save = true;
  // The gap runs from the write at t0_: 2999 ms is still too early, and exactly 3 s is enough.
  for (auto at : {500ms, 2999ms}) {
    save_downloads(state_, list_, file(), false, t0_ + at);
    EXPECT_NE(saved(), downloads_json(list_)) << at.count();
    EXPECT_TRUE(state_.need_save);
  }
  save_downloads(state_, list_, file(), false, t0_ + 3s);
  EXPECT_EQ(saved(), downloads_json(list_));

  list_[0].state = kFailed;
  state_.need_save = true;
  // Just 1 ms after the last write, so it is the force flag that gets this change into the file.
  save_downloads(state_, list_, file(), true, t0_ + 3001ms);  // the last save at quit
  EXPECT_EQ(saved(), downloads_json(list_));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "downloads.json.tmp"));
}

TEST_F(SaveDownloads, AFailedWriteWarnsOnceAndIsRetriedUntilTheForcedSave) {
  std::optional<testing::BlockedWrites> blocked(std::in_place);  // the write cannot go through
  testing::LogCapture logs;
  state_.need_save = true;
  // The calls are three seconds apart, so the gap holds none of them back, and yet the four
  // failures must give a single warning.
  for (auto at : {0s, 3s, 6s, 9s}) save_downloads(state_, list_, file(), false, t0_ + at);
  EXPECT_TRUE(state_.need_save) << "the list still waits for its file";
  EXPECT_FALSE(std::filesystem::exists(file()));
  const auto warnings = logs.messages(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("không lưu được danh sách tải xuống: ")) << warnings[0];

  blocked.reset();
  // Forced, because the time is the same as that of the last failed try.
  save_downloads(state_, list_, file(), true, t0_ + 9s);
  EXPECT_EQ(saved(), downloads_json(list_));
  EXPECT_FALSE(state_.need_save);

  // Writing works again: the next failure is worth a warning of its own.
  blocked.emplace();
  state_.need_save = true;
  save_downloads(state_, list_, file(), true, t0_ + 10s);
  blocked.reset();
  // One warning for each run of failures, with the successful save between them.
  EXPECT_EQ(logs.messages(log::Level::Warn).size(), 2u);
}

}  // namespace
}  // namespace orvel::downloads
