// A page's download through the browser: the record it makes, the tab it
// leaves, its progress, its end, a cancel that really stops it, the tick's
// polls and the page kept while its tab is closed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/downloads/downloads_file.h"
#include "win/downloads/downloads_fixture.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using platform::DownloadEnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using DownloadEvents = testing::DownloadWindow;

TEST_F(DownloadEvents, AStartedDownloadIsRecordedAndAnnounced) {
  const uint64_t t = open("https://files.vn/page");
  page(t)->commit("https://files.vn/page");
  app.win.state_dirty = false;
  const auto target = begin(t, "https://files.vn/file.bin", "file.bin");
  ASSERT_TRUE(target);
  const downloads::Download* d = record(target->id);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->state, "progress");
  EXPECT_EQ(d->url, "https://files.vn/file.bin");
  EXPECT_EQ(d->path, target->path);
  EXPECT_EQ(d->file, "file.bin");
  EXPECT_EQ(d->tab, t);
  EXPECT_FALSE(d->incognito);
  EXPECT_EQ(shell_messages(fmt::format(R"({{"id":{},"type":"downloadStarted"}})", target->id)), 1u);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_TRUE(app.downloads_save.need_save);
  EXPECT_EQ(app.win.deadline, desktop.now());
  EXPECT_THAT(infos(), ::testing::Contains("bắt đầu tải một tệp"));
}

// A link that opened a tab of its own only to download closes that tab;
// a page whose navigation became the download keeps its tab, which shows
// the page's address again.
TEST_F(DownloadEvents, TheTabADownloadCameFromIsSettled) {
  const uint64_t first = open("https://files.vn/list");
  page(first)->commit("https://files.vn/list");
  const uint64_t opened = open("https://files.vn/a.zip");
  ASSERT_TRUE(begin(opened, "https://files.vn/a.zip", "a.zip"));
  EXPECT_EQ(tab(opened), nullptr);
  EXPECT_EQ(app.kept_pages.size(), 1u);  // its download runs on

  tabs::Tab* list = tabs::tab_by_id(app.win.tabs, first);
  list->url = "https://files.vn/b.zip";
  list->loading = true;
  ASSERT_TRUE(begin(first, "https://files.vn/b.zip", "b.zip"));
  ASSERT_NE(tab(first), nullptr);
  EXPECT_EQ(tab(first)->url, "https://files.vn/list");
  EXPECT_FALSE(tab(first)->loading);
  EXPECT_EQ(tab(first)->security, tabs::SecurityLevel::Secure);

  // The only tab of a window stays, blank or not.
  ASSERT_TRUE(begin(first, "https://files.vn/c.zip", "c.zip"));
  EXPECT_NE(tab(first), nullptr);
}

TEST_F(DownloadEvents, AProgressStormAsksForOneSnapshotPer300Ms) {
  const uint64_t t = open("https://files.vn/");
  const auto target = begin(t, "https://files.vn/big", "big.iso");
  ASSERT_TRUE(target);
  int snapshots = 0;
  for (int i = 1; i <= 10; ++i) {
    app.win.state_dirty = false;
    browser.user_event(app, AppEvent{AppEvent::DownloadProgress{.id = target->id, .received = i * 100, .total = 1000}});
    snapshots += app.win.state_dirty;
    desktop.advance(50ms);
  }
  EXPECT_EQ(snapshots, 2);  // at 0 and 300 ms
  EXPECT_EQ(record(target->id)->received, 1000);
  EXPECT_TRUE(app.tick.downloads_changed);
}

TEST_F(DownloadEvents, TheEnginesEndFinishesTheRecord) {
  const uint64_t t = open("https://files.vn/");
  const auto ok = begin(t, "https://files.vn/ok", "ok.txt");
  const auto bad = begin(t, "https://files.vn/bad", "bad.txt");
  ASSERT_TRUE(ok && bad);
  end(ok->id, DownloadEnd::Done, "xin chào");
  end(bad->id, DownloadEnd::Failed);

  EXPECT_EQ(record(ok->id)->state, "done");
  EXPECT_EQ(record(ok->id)->received, 9);
  EXPECT_EQ(record(ok->id)->total, 9);
  EXPECT_EQ(record(bad->id)->state, "failed");
  EXPECT_EQ(record(bad->id)->error, "Lỗi mạng");
  EXPECT_EQ(shell_messages(fmt::format(R"({{"id":{},"type":"downloadDone"}})", ok->id)), 1u);
  EXPECT_EQ(shell_messages(fmt::format(R"({{"id":{},"type":"downloadDone"}})", bad->id)), 0u);
  EXPECT_THAT(warnings(), ElementsAre(fmt::format("tải xuống {} (tab {}) không thành công", bad->id, t),
                                      "tải không thành công: Lỗi mạng"));
  EXPECT_THAT(files(), ElementsAre("ok.txt"));
  EXPECT_THAT(app.content->downloads.entries, IsEmpty());  // the engine's entries are done with
}

// A cancel stops the transfer: the record is cancelled at once and stays
// so, and nothing of the file stays; only a transfer that had already
// succeeded wins over it.
TEST_F(DownloadEvents, ACancelStopsTheTransferUnlessItHadSucceeded) {
  const uint64_t t = open("https://files.vn/");
  const auto slow = begin(t, "https://files.vn/slow", "slow.bin");
  const auto quick = begin(t, "https://files.vn/quick", "quick.bin");
  ASSERT_TRUE(slow && quick);

  command(ipc::cmd::DownloadAction{.id = slow->id, .action = "cancel"});
  EXPECT_EQ(record(slow->id)->state, "cancelled");
  EXPECT_THAT(ops("desktop"), ::testing::Contains(fmt::format("cancel_download {}", slow->id)));
  desktop.finish_pending();
  pump();
  EXPECT_EQ(record(slow->id)->state, "cancelled");
  EXPECT_FALSE(fs::exists(slow->path));

  // The engine's success was already on its way when the user cancelled.
  write(quick->path, "done");
  ASSERT_TRUE(desktop.end_download(quick->id, DownloadEnd::Done));
  command(ipc::cmd::DownloadAction{.id = quick->id, .action = "cancel"});
  EXPECT_EQ(record(quick->id)->state, "cancelled");
  pump();
  EXPECT_EQ(record(quick->id)->state, "done");
  EXPECT_EQ(read(quick->path), "done");

  // An engine failing the transfer it was told to stop changes nothing.
  const auto stopped = begin(t, "https://files.vn/stopped", "stopped.bin");
  ASSERT_TRUE(stopped);
  command(ipc::cmd::DownloadAction{.id = stopped->id, .action = "cancel"});
  end(stopped->id, DownloadEnd::Failed);
  EXPECT_EQ(record(stopped->id)->state, "cancelled");
  EXPECT_EQ(record(stopped->id)->error, "");

  tick_after(10s);
  EXPECT_EQ(record(slow->id)->state, "cancelled");
  EXPECT_THAT(app.content->downloads.entries, IsEmpty());
}

// Without a size the engine's bytes only stop growing: once the whole file
// lies at the destination for two polls after 3 s, the record is done.
TEST_F(DownloadEvents, TheTickSettlesATransferWithoutASize) {
  const uint64_t t = open("https://files.vn/");
  const auto target = begin(t, "https://files.vn/stream", "stream.bin");
  ASSERT_TRUE(target);
  ASSERT_TRUE(desktop.download_progress(target->id, 5, 0));
  tick_after(500ms);
  EXPECT_EQ(record(target->id)->received, 5);
  write(target->path, "12345");
  // It last grew over 3 s ago (the list keeps wall-clock times).
  downloads::find_download(app.downloads, target->id)->last_progress_at -= 3100;
  tick_after(500ms);
  EXPECT_EQ(record(target->id)->state, "progress");
  tick_after(500ms);
  EXPECT_EQ(record(target->id)->state, "done");
  EXPECT_EQ(shell_messages("downloadDone"), 1u);
  EXPECT_THAT(infos(), ::testing::Contains("tải xong một tệp"));
}

TEST_F(DownloadEvents, AClosedTabsPageIsKeptSilentUntilItsDownloadEnds) {
  const uint64_t idle = open("https://a.vn/");
  const uint64_t t = open("https://files.vn/");
  platform::HeadlessView* kept = page(t);
  const auto target = begin(t, "https://files.vn/f", "f.bin");
  ASSERT_TRUE(target);
  close_tab(app, t);
  ASSERT_EQ(app.kept_pages.size(), 1u);
  EXPECT_EQ(page(t), kept);
  EXPECT_TRUE(kept->hidden());
  EXPECT_TRUE(kept->muted());
  EXPECT_EQ(kept->url(), "about:blank");
  EXPECT_THAT(infos(), ::testing::Contains(
                           fmt::format("tab {} đã đóng nhưng còn đang tải tệp: giữ trang ở nền tới khi tải xong", t)));

  // A tab without a download goes at once.
  close_tab(app, idle);
  EXPECT_EQ(page(idle), nullptr);

  end(target->id, DownloadEnd::Done, "x");
  EXPECT_THAT(app.kept_pages, IsEmpty());
  EXPECT_EQ(page(t), nullptr);
  EXPECT_EQ(read(target->path), "x");
}

TEST_F(DownloadEvents, APrivateTabsDownloadIsShownButNeverStored) {
  const uint64_t normal = open("https://a.vn/");
  const uint64_t secret = open("https://b.vn/", true);
  const auto seen = begin(normal, "https://a.vn/a", "a.bin");
  const auto hidden = begin(secret, "https://b.vn/b", "b.bin");
  ASSERT_TRUE(seen && hidden);
  EXPECT_TRUE(record(hidden->id)->incognito);
  tick_after(3s);
  const downloads::DownloadList stored = downloads::load_downloads();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].id, seen->id);
  EXPECT_EQ(stored[0].error, "Orvel đã đóng khi đang tải");  // read back as a later run does
}

}  // namespace
}  // namespace orvel::win
