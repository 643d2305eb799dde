/*
 * Follows download records from start to removal. add_download puts a running record at the front
 * of the list, update_download_progress feeds it counts, set_download_state ends or resumes it,
 * and the remaining functions select, hide or remove records. They all work on a list owned by the
 * caller and find a single record by its id. Times are passed in as milliseconds, so the tests
 * need no clock and no waiting.
 */
#include "core/downloads/download_list.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::downloads {
namespace {

// Times below are offsets from this: kStart + 1000 is one second after the start.
constexpr uint64_t kStart = 1'700'000'000'000;

NewDownload started(uint64_t id, std::string path = "/home/u/Downloads/a.bin") {
  return NewDownload{.id = id, .url = "https://example.com/a.bin", .path = std::move(path), .started = kStart};
}

// A list of `count` records, ids count..1 (newest first), in `state`.
DownloadList list_of(std::size_t count, std::string_view state) {
  DownloadList list;
  for (uint64_t id = 1; id <= count; ++id) add_download(list, started(id));
  // States are set only after all records are in. Until then every record is running, so none can
  // be dropped while the list is built.
  for (Download& d : list) d.state = state;
  return list;
}

TEST(AddDownload, BuildsARunningRecentRecordAtTheFront) {
  DownloadList list;
  add_download(list, started(1));
  // Leaves out the path and sets the fields that started() does not, to show that they reach the
  // record.
  add_download(list, NewDownload{.id = 2,
                                 .url = "https://example.com/x/report.pdf?a=1",
                                 .total = 500,
                                 .started = kStart + 5,
                                 .tab = 7,
                                 .incognito = true});
  ASSERT_EQ(list.size(), 2u);
  const Download& d = list[0];
  EXPECT_EQ(d.id, 2u);
  EXPECT_EQ(d.file, "report.pdf");  // no path yet: named after the address
  EXPECT_EQ(d.state, kProgress);
  EXPECT_EQ(d.total, 500);
  EXPECT_EQ(d.received, 0);
  EXPECT_EQ(d.sample_at, kStart + 5);
  EXPECT_EQ(d.last_progress_at, kStart + 5);
  EXPECT_EQ(d.ended, 0u);
  EXPECT_TRUE(d.recent);
  EXPECT_FALSE(d.missing);
  EXPECT_EQ(d.tab, 7u);
  EXPECT_TRUE(d.incognito);
  EXPECT_EQ(list[1].file, "a.bin");
}

TEST(AddDownload, DropsTheOldestFinishedRecordOnlyWhenFull) {
  struct Case {
    const char* name;
    DownloadList list;
    std::size_t size_after;
    uint64_t oldest_after;  // id of the last entry
  };
  DownloadList mixed = list_of(400, kDone);
  mixed.back().state = kProgress;  // the oldest runs: the next oldest goes
  // The limit is 400, but only finished records make room. With 400 finished, id 1 goes and id 2
  // becomes the last; with 400 in flight nothing may go and the list grows to 401.
  const Case cases[] = {
      {"400 finished", list_of(400, kDone), 400, 2},
      {"400 in flight", list_of(400, kProgress), 401, 1},
      {"399 finished", list_of(399, kDone), 400, 1},
      {"the oldest in flight", mixed, 400, 1},
  };
  // Copies the case, because add_download changes its list.
  for (Case c : cases) {
    add_download(c.list, started(1000));
    EXPECT_EQ(c.list.size(), c.size_after) << c.name;
    EXPECT_EQ(c.list.front().id, 1000u) << c.name;
    EXPECT_EQ(c.list.back().id, c.oldest_after) << c.name;
  }
  // In the mixed list the second-oldest entry (id 2) went.
  DownloadList list = mixed;
  add_download(list, started(1000));
  EXPECT_EQ(find_download(list, 2), nullptr);
}

TEST(UpdateDownloadProgress, KeepsKnownTotalsAndFollowsTheCount) {
  DownloadList list;
  add_download(list, started(1));
  // An unknown id is reported as false; the updates below return true.
  EXPECT_FALSE(update_download_progress(list, 99, 10, 10, kStart));
  ASSERT_TRUE(update_download_progress(list, 1, 300, 1000, kStart + 100));
  EXPECT_EQ(list[0].total, 1000);
  ASSERT_TRUE(update_download_progress(list, 1, 200, 0, kStart + 200));
  EXPECT_EQ(list[0].total, 1000);                     // 0 keeps the known total
  EXPECT_EQ(list[0].received, 200);                   // a smaller count is taken
  EXPECT_EQ(list[0].last_progress_at, kStart + 100);  // it did not grow
  // A negative count is stored as 0.
  ASSERT_TRUE(update_download_progress(list, 1, -5, -1, kStart + 300));
  EXPECT_EQ(list[0].received, 0);
}

TEST(UpdateDownloadProgress, SmoothsTheSpeedOverSamplesAtLeast900MsApart) {
  // One list runs through all the steps, so each speed builds on the step before and their order
  // matters. The update at 500 ms is no sample and does not move the starting point: at 1000 ms
  // the rate is still 1,000,000 bytes over the full second. The times are unsigned, so for the
  // step back to 1500 a plain subtraction would wrap to a huge interval.
  DownloadList list;
  add_download(list, started(1));
  const struct {
    uint64_t at;
    int64_t received;
    double speed;
  } steps[] = {
      {kStart + 500, 400'000, 0},             // too soon for a sample
      {kStart + 1000, 1'000'000, 1'000'000},  // first sample: the rate itself
      {kStart + 2000, 3'000'000, 1'400'000},  // 0.4 × 2,000,000 + 0.6 × 1,000,000
      {kStart + 1500, 3'000'000, 1'400'000},  // clock went back: no sample
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(update_download_progress(list, 1, s.received, 0, s.at));
    EXPECT_DOUBLE_EQ(list[0].speed, s.speed) << s.at - kStart;
  }
}

TEST(UpdateDownloadProgress, GrowthIsKeptOnAFailedRecord) {
  DownloadList list;
  add_download(list, started(1));
  add_download(list, started(2));
  // The newest record comes first, so list[1] is id 1, the one updated below.
  list[1].state = kFailed;
  ASSERT_TRUE(update_download_progress(list, 1, 70, 0, kStart + 2000));
  EXPECT_EQ(list[1].state, kFailed);
  EXPECT_EQ(list[1].received, 70);
  EXPECT_EQ(list[1].last_progress_at, kStart + 2000);
}

TEST(SetDownloadState, AppliesEachStateWithItsTextAndTimes) {
  struct Case {
    std::string_view state;
    uint32_t reason;
    std::string_view expected_state, error;
    int64_t received, total;
    uint64_t ended;
    double speed;
  };
  const uint64_t now = kStart + 9000;
  // Final states set the end time and reset the speed to 0; running again clears the end time and
  // keeps the speed. An error text goes with failures only: kDone ignores reason 14, which reads
  // "Lỗi mạng" on a failed record.
  const Case cases[] = {
      {kFailed, 28, kFailed, "Không tải được", 5000, 0, now, 0},  // no pausing: a failure like any other
      {kFailed, 0, kFailed, "Không tải được", 5000, 0, now, 0},
      {kFailed, 14, kFailed, "Lỗi mạng", 5000, 0, now, 0},
      {kFailed, 21, kFailed, "Chứng chỉ máy chủ có vấn đề", 5000, 0, now, 0},
      {kFailed, 30, kFailed, "Không tải được", 5000, 0, now, 0},
      {kDone, 14, kDone, "", 5000, 5000, now, 0},  // no total: it is what arrived
      {kCancelled, 0, kCancelled, "", 5000, 0, now, 0},
      {kProgress, 0, kProgress, "", 5000, 0, 0, 123},  // the speed stays
  };
  for (const Case& c : cases) {
    DownloadList list;
    add_download(list, started(1));
    // Starts each case from values that differ from the expected ones, so a field that is not
    // reset shows up: ended 77 must become now or 0, and settle_polls 1 must become 0.
    list[0].received = 5000;
    list[0].speed = 123;
    list[0].ended = 77;
    list[0].settle_polls = 1;
    set_download_state(list, 1, c.state, c.reason, "", now);
    const Download& d = list[0];
    EXPECT_EQ(d.state, c.expected_state) << c.state << " " << c.reason;
    EXPECT_EQ(d.error, c.error) << c.state << " " << c.reason;
    EXPECT_EQ(d.received, c.received) << c.state;
    EXPECT_EQ(d.total, c.total) << c.state;
    EXPECT_EQ(d.ended, c.ended) << c.state;
    EXPECT_DOUBLE_EQ(d.speed, c.speed) << c.state;
    EXPECT_EQ(d.settle_polls, 0) << c.state;
    EXPECT_EQ(d.path, "/home/u/Downloads/a.bin") << "an empty path keeps the old one";
  }
}

TEST(SetDownloadState, DoneTakesTheLargerCountAndAPathRenamesTheFile) {
  DownloadList list;
  add_download(list, started(1));
  // Only 10 of 40 bytes were counted when the download finished, so the count is raised to the
  // total. In the table above it goes the other way: 5000 received and no total gives a total of
  // 5000.
  list[0].received = 10;
  list[0].total = 40;
  set_download_state(list, 1, kDone, 0, "/tmp/other name.zip", kStart + 1);
  EXPECT_EQ(list[0].received, 40);
  EXPECT_EQ(list[0].total, 40);
  EXPECT_EQ(list[0].path, "/tmp/other name.zip");
  EXPECT_EQ(list[0].file, "other name.zip");
  set_download_state(list, 42, kFailed, 0, "", kStart);  // no such record: nothing
  EXPECT_EQ(list[0].state, kDone);
}

TEST(DownloadList, ClearSeenRemoveAndTheActiveRecords) {
  DownloadList list;
  for (uint64_t id = 1; id <= 20; ++id) add_download(list, started(id));
  // ids 20..1 newest first; 20, 19 and 18 run, the rest are done.
  for (Download& d : list) d.state = d.id >= 18 ? kProgress : kDone;

  // All 20 records are still recent, but the result stops at 12, newest first: ids 20 down to 9.
  const auto active = active_downloads(list);
  ASSERT_EQ(active.size(), 12u);
  EXPECT_EQ(active.front()->id, 20u);
  EXPECT_EQ(active.back()->id, 9u);
  EXPECT_EQ(count_in_flight(list), 3u);

  // Only finished records lose their recent mark. The three running ones stay active, and the list
  // itself keeps all 20.
  mark_downloads_seen(list);
  const auto after_seen = active_downloads(list);
  ASSERT_EQ(after_seen.size(), 3u);  // finished ones left the popup
  EXPECT_TRUE(find_download(list, 20)->recent);
  EXPECT_EQ(list.size(), 20u);

  // Removal by id works on a running record too. Clearing then drops ids 17 to 1, which leaves 20
  // and 18.
  remove_download(list, 19);
  EXPECT_EQ(find_download(list, 19), nullptr);
  clear_finished_downloads(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 20u);
  EXPECT_EQ(list[1].id, 18u);
}

}  // namespace
}  // namespace orvel::downloads
