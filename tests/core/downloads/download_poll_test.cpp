/*
 * Feeds hand-made poll reports to apply_download_poll and checks the returned PollChange and the
 * record left in the list. Times are plain millisecond counts added to kStart, so waits of seconds
 * or minutes are tested without sleeping. The list keeps its state between calls, so within a test
 * the order of the polls and their times decide the outcome. The first test takes download_stalled
 * by itself, the rule for when a running download has gone quiet or has all its bytes.
 */
#include "core/downloads/download_poll.h"

#include <gtest/gtest.h>

namespace orvel::downloads {
namespace {

constexpr uint64_t kStart = 1'700'000'000'000;

// A total of 0 stands for a size that is not known. The id and path match what progress() reports,
// so its polls rename nothing.
DownloadList one_running(int64_t total = 0) {
  DownloadList list;
  add_download(
      list,
      NewDownload{.id = 1, .url = "https://example.com/f", .path = "/d/f.bin", .total = total, .started = kStart});
  return list;
}

// file_size is the size of the file found on disk, nullopt when there is none, while received and
// total are the engine's counts. Tests make the two sides disagree.
WebDownloadPoll progress(int64_t received, std::optional<uint64_t> file_size = std::nullopt, int64_t total = 0) {
  return WebDownloadPoll{
      .file_size = file_size, .path = "/d/f.bin", .state = "progress", .received = received, .total = total};
}

TEST(DownloadStalled, CompleteBySizeOrQuietForThreeSeconds) {
  struct Case {
    const char* name;
    std::string_view state;
    int64_t received, total;
    uint64_t quiet_ms;
    bool stalled;
  };
  // With no size known the limit is inclusive: 3000 ms counts, 2999 does not. With a known size
  // the bytes decide instead: 10 of 10 is enough at 0 ms, 9 of 10 is not after 500 seconds.
  const Case cases[] = {
      {"no size, quiet 3000 ms", kProgress, 10, 0, 3000, true},
      {"no size, quiet 2999 ms", kProgress, 10, 0, 2999, false},
      {"all bytes of a known size", kProgress, 10, 10, 0, true},
      {"part of a known size, however quiet", kProgress, 9, 10, 500'000, false},
      {"no bytes yet", kProgress, 0, 0, 9000, false},
      {"finished", kDone, 10, 0, 9000, false},
  };
  for (const Case& c : cases) {
    Download d;
    d.state = c.state;
    d.received = c.received;
    d.total = c.total;
    d.last_progress_at = kStart;
    EXPECT_EQ(download_stalled(d, kStart + c.quiet_ms), c.stalled) << c.name;
  }
  // kStart is unsigned, so a plain kStart - (kStart + 10'000) would wrap to a huge number and pass
  // for a very long quiet.
  Download behind;
  behind.state = kProgress;
  behind.received = 10;
  behind.last_progress_at = kStart + 10'000;
  EXPECT_FALSE(download_stalled(behind, kStart)) << "a clock that went back counts as no time";
}

TEST(ApplyDownloadPoll, ASizelessDownloadSettlesOnTheSecondMatchingPoll) {
  DownloadList list = one_running();
  // The bytes rise from 0 to 700 here, so quiet is counted from kStart + 100.
  EXPECT_EQ(apply_download_poll(list, 1, progress(700), kStart + 100), PollChange::progress);
  // Quiet for 2900 ms only: a matching file does not count yet.
  EXPECT_EQ(apply_download_poll(list, 1, progress(700, 700), kStart + 3000), PollChange::progress);  // speed
  EXPECT_EQ(list[0].settle_polls, 0);
  // Now quiet for exactly 3000 ms with 700 bytes on disk: the first match, which must not finish
  // the record yet.
  EXPECT_LE(apply_download_poll(list, 1, progress(700, 700), kStart + 3100), PollChange::progress);
  // A poll in between that finds another size starts the count again.
  EXPECT_LE(apply_download_poll(list, 1, progress(700, 650), kStart + 3200), PollChange::progress);
  // Counts as the first match again after the mismatch at 3200; the poll at 3400 is the second and
  // ends the download.
  EXPECT_LE(apply_download_poll(list, 1, progress(700, 700), kStart + 3300), PollChange::progress);
  EXPECT_EQ(list[0].state, kProgress);
  EXPECT_EQ(apply_download_poll(list, 1, progress(700, 700), kStart + 3400), PollChange::state);
  EXPECT_EQ(list[0].state, kDone);
  // No poll gave a total, so it is filled in from the 700 bytes at the end.
  EXPECT_EQ(list[0].total, 700);
  EXPECT_EQ(list[0].ended, kStart + 3400);
  // Finished: later polls change nothing.
  EXPECT_EQ(apply_download_poll(list, 1, progress(900, 900), kStart + 9000), PollChange::none);
  // A late failure report must not turn a finished record into a failed one.
  EXPECT_EQ(apply_download_poll(list, 1, WebDownloadPoll{.state = "failed", .reason = 12}, kStart + 9000),
            PollChange::none);
  EXPECT_EQ(list[0].received, 700);
}

TEST(ApplyDownloadPoll, AnEmptyFileNeverSettles) {
  DownloadList list = one_running();
  ASSERT_EQ(apply_download_poll(list, 1, progress(1), kStart), PollChange::progress);
  // Five polls, at 4000 to 4400 ms, are all past the three quiet seconds, so it is the 0 bytes on
  // disk against 1 received that keep the record running.
  for (uint64_t at = kStart + 4000; at < kStart + 4500; at += 100)
    EXPECT_NE(apply_download_poll(list, 1, progress(1, 0), at), PollChange::state);
  EXPECT_EQ(list[0].state, kProgress);
}

TEST(ApplyDownloadPoll, AKnownSizeWithoutItsFileFailsAfter120Seconds) {
  DownloadList list = one_running(1000);
  ASSERT_EQ(apply_download_poll(list, 1, progress(1000, std::nullopt, 1000), kStart + 1000), PollChange::progress);
  // The 120 seconds run from the last byte at kStart + 1000, so this poll is 1 ms short of them
  // and the next one is exactly on time. A file of 999 bytes out of 1000 does not settle the
  // record either.
  EXPECT_NE(apply_download_poll(list, 1, progress(1000, 999, 1000), kStart + 120'999), PollChange::state);
  EXPECT_EQ(list[0].state, kProgress);
  EXPECT_EQ(apply_download_poll(list, 1, progress(1000, std::nullopt, 1000), kStart + 121'000), PollChange::state);
  EXPECT_EQ(list[0].state, kFailed);
  EXPECT_EQ(list[0].error, kMissingFileError);
  EXPECT_EQ(list[0].ended, kStart + 121'000);
}

TEST(ApplyDownloadPoll, AKnownSizeWithItsFileIsDoneOnTheSecondPoll) {
  DownloadList list = one_running(1000);
  // A known size needs no three seconds of quiet, but still two matching polls, here 10 ms apart.
  EXPECT_EQ(apply_download_poll(list, 1, progress(1000, 1000, 1000), kStart + 10), PollChange::progress);
  EXPECT_EQ(apply_download_poll(list, 1, progress(1000, 1000, 1000), kStart + 20), PollChange::state);
  EXPECT_EQ(list[0].state, kDone);
}

TEST(ApplyDownloadPoll, TheEnginesEndIsTakenOnceWithItsPathAndReason) {
  struct Case {
    WebDownloadPoll poll;
    std::string_view state, error, path;
  };
  // The failed rows carry no path, so the record keeps its own /d/f.bin; only the first row
  // renames it.
  const Case cases[] = {
      {{.path = "/d/g.bin", .state = "done", .received = 50, .total = 50}, kDone, "", "/d/g.bin"},
      {{.state = "failed", .received = 20, .reason = 12}, kFailed, "Lỗi mạng", "/d/f.bin"},
      {{.state = "failed", .received = 20, .reason = 28}, kFailed, "Không tải được", "/d/f.bin"},
  };
  for (const Case& c : cases) {
    DownloadList list = one_running();
    EXPECT_EQ(apply_download_poll(list, 1, c.poll, kStart + 5), PollChange::state) << c.state;
    EXPECT_EQ(list[0].state, c.state);
    EXPECT_EQ(list[0].error, c.error);
    EXPECT_EQ(list[0].path, c.path);
    EXPECT_GE(list[0].received, 20);
    EXPECT_EQ(apply_download_poll(list, 1, c.poll, kStart + 6), PollChange::none) << "the same report again";
  }
  DownloadList list = one_running();
  EXPECT_EQ(apply_download_poll(list, 2, progress(5), kStart), PollChange::none) << "unknown id";
}

TEST(ApplyDownloadPoll, ANewEnginePathRenamesTheRecord) {
  DownloadList list = one_running();
  WebDownloadPoll poll = progress(0);
  poll.path = "/d/renamed (1).bin";
  // No bytes came in, so the result is none even though the path and the file name change.
  EXPECT_EQ(apply_download_poll(list, 1, poll, kStart + 1), PollChange::none);
  EXPECT_EQ(list[0].path, "/d/renamed (1).bin");
  EXPECT_EQ(list[0].file, "renamed (1).bin");
}

}  // namespace
}  // namespace orvel::downloads
