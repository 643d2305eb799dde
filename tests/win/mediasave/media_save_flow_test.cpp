/*
 * Exercises the saving of media files that a page has reported, from the report to the finished
 * file, over a stub HTTP server and a simulated desktop. A report puts an address into the tab's
 * media list, and a save request for a listed address adds a record to app.downloads. The transfer
 * goes on after the request returns, with an entry in app.saves.active_saves while it runs, so the
 * tests call settle() before they check an outcome. New records stand at the front of
 * app.downloads, which is why index 0 is the latest save.
 */
#include "win/mediasave/media_save_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "win/downloads/save_window.h"
#include "win/mod/page_message_services.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MediaSaves : public SaveWindow {
 protected:
  // An answer of `size` bytes in `chunks` pieces `gap` apart, while the
  // client listens.
  void slow(const std::string& target, size_t size, int chunks, std::chrono::milliseconds gap) {
    // The handler captures by copy because it runs later, after slow() has returned and its
    // arguments are gone.
    server.set(target, [=](const auto&, orvel::testing::StubHttpServer::Connection& c) {
      c.send(orvel::testing::StubHttpServer::head(200, "Content-Length: " + std::to_string(size) + "\r\n"));
      for (int i = 0; i < chunks; ++i) {
        // The division drops any remainder, so size must be a multiple of chunks or the body falls
        // short of the announced Content-Length: 300,000 in 6 chunks gives 50,000 bytes each. A
        // failed send means the client has gone and ends the answer early.
        if (!c.send(std::string(size / static_cast<size_t>(chunks), 'v'))) return;
        std::this_thread::sleep_for(gap);
      }
    });
  }
};

TEST_F(MediaSaves, AReportFillsTheTabsListWhileTheSettingIsOn) {
  const uint64_t tab = open(url("/trang"));
  app.win.state_dirty = false;
  on_media_found(app, tab, url("/clip-720p.webm"), "video", 8.0, "", 0, {});
  on_media_found(app, tab, url("/clip-1080p.webm"), "video", 8.0, "", 0, {});
  // Both reports fold into one media file with several variants, and the 1080p one comes first
  // although it was reported second. The call needs this-> because the local id hides the
  // fixture's tab().
  ASSERT_EQ(this->tab(tab)->media_files.size(), 1u);
  EXPECT_EQ(this->tab(tab)->media_files[0].variants[0].label, "1080p");
  EXPECT_TRUE(app.win.state_dirty);

  app.settings.media_download = false;
  on_media_found(app, tab, url("/other.webm"), "video", 8.0, "", 0, {});
  on_media_found(app, tab + 100, url("/other.webm"), "video", 8.0, "", 0, {});
  EXPECT_EQ(this->tab(tab)->media_files.size(), 1u);
}

TEST_F(MediaSaves, TwoSavesOfOneFileAtOnceTakeTwoNamesAndBothFinishWhole) {
  const std::string body(300'000, 'v');
  // Six chunks 50 ms apart keep the first transfer running for about 300 ms, so the second save
  // starts while the first still holds its name.
  slow("/clip.webm", body.size(), 6, 50ms);
  const uint64_t tab = page_playing(url("/trang"), url("/clip.webm"));
  save(tab, url("/clip.webm"));
  save(tab, url("/clip.webm"), ipc::IpcSource::shell());
  ASSERT_EQ(app.downloads.size(), 2u);
  // The first save has the older record at index 1 and gets the plain name; the second must avoid
  // a name whose file is not complete yet.
  EXPECT_EQ(app.downloads[1].path, (folder / "clip.webm").string());
  EXPECT_EQ(app.downloads[0].path, (folder / "clip (1).webm").string());
  EXPECT_EQ(app.downloads[0].state, downloads::kProgress);
  EXPECT_EQ(shell_messages("downloadStarted"), 2u);
  EXPECT_THAT(infos(), ::testing::Contains("lưu tệp video của tab " + std::to_string(tab)));

  settle();
  EXPECT_THAT(files(), ElementsAre("clip (1).webm", "clip.webm"));
  for (const auto& d : app.downloads) {
    EXPECT_EQ(d.state, downloads::kDone) << d.path;
    EXPECT_EQ(d.received, 300'000) << d.path;
    EXPECT_EQ(read(d.path), body) << d.path;
  }
  EXPECT_THAT(app.saves.active_saves, IsEmpty());
  EXPECT_EQ(shell_messages("downloadDone"), 2u);
}

TEST_F(MediaSaves, OnlyWhatThePageReportedIsSavedAndOnlyAtTheBrowsersAsking) {
  const uint64_t tab = page_playing(url("/trang"), url("/clip.webm"));
  // Each of the three requests breaks one condition: an address the page never reported, a tab
  // that reported nothing, and a request that comes from the page itself.
  save(tab, url("/secret.webm"));
  save(tab + 1, url("/clip.webm"));
  save(tab, url("/clip.webm"), ipc::IpcSource::page(tab));
  EXPECT_THAT(app.downloads, IsEmpty());
  // Refusal happens before any work begins, so there is neither a record nor a running worker.
  EXPECT_EQ(app.saves.workers.running(), 0u);
}

TEST_F(MediaSaves, AChosenSourceIsNamedAfterItsOwnAddress) {
  server.set("/v-hd.webm", 200, "", "hd");
  const uint64_t tab = open(url("/trang"));
  on_media_found(app, tab, url("/v.webm"), "video", 1.0, "", 0, {{url("/v-hd.webm"), "1080p"}});
  save(tab, url("/v-hd.webm"));
  settle();
  // The name comes from the chosen variant's address, not from v.webm, the address of the media
  // file it belongs to.
  EXPECT_THAT(files(), ElementsAre("v-hd.webm"));
}

TEST_F(MediaSaves, ANotFoundFileEndsAsANetworkFailureWithNothingOnDisk) {
  server.set("/clip.webm", 404, "", "không có");
  const uint64_t tab = page_playing(url("/trang"), url("/clip.webm"));
  save(tab, url("/clip.webm"));
  settle();
  ASSERT_EQ(app.downloads.size(), 1u);
  EXPECT_EQ(app.downloads[0].state, downloads::kFailed);
  // The record carries only a general network error; the HTTP status goes to the log.
  EXPECT_EQ(app.downloads[0].error, "Lỗi mạng");
  EXPECT_THAT(files(), IsEmpty());
  EXPECT_THAT(warnings(), ::testing::Contains("không tải được tệp media: HTTP 404"));
}

TEST_F(MediaSaves, CancelStopsARunningSaveAndPauseChangesNothing) {
  // 100 chunks 30 ms apart last about three seconds, long enough for the commands below to reach a
  // running save.
  slow("/clip.webm", 2'000'000, 100, 30ms);
  const uint64_t tab = page_playing(url("/trang"), url("/clip.webm"));
  save(tab, url("/clip.webm"));
  const uint64_t id = app.downloads.at(0).id;
  while (server.requests().empty()) std::this_thread::sleep_for(10ms);

  // The loop above has waited for the request to reach the server, so the commands meet a transfer
  // that has really begun.
  command(ipc::cmd::DownloadAction{.id = id, .action = "pause"});
  command(ipc::cmd::DownloadAction{.id = id, .action = "resume"});
  EXPECT_EQ(record(id)->state, downloads::kProgress);
  // Pause must not be turned into a stop request, since a stopped save would end as cancelled and
  // resume could not bring it back.
  EXPECT_FALSE(app.saves.active_saves.at(id).stop_requested());

  command(ipc::cmd::DownloadAction{.id = id, .action = "cancel"});
  // The record waits for the thread to stop.
  EXPECT_EQ(record(id)->state, downloads::kProgress);
  settle(5s);
  EXPECT_EQ(record(id)->state, downloads::kCancelled);
  // A cancelled save leaves no partial file behind, although chunks had been arriving.
  EXPECT_THAT(files(), IsEmpty());
  EXPECT_THAT(app.saves.active_saves, IsEmpty());
}

TEST_F(MediaSaves, WithTheSavePanelTheUsersAnswerDecides) {
  server.set("/clip.webm", 200, "", "tệp");
  app.settings.ask_download = true;
  const uint64_t tab = page_playing(url("/trang"), url("/clip.webm"));

  // The answer is set before the save because the panel is asked during save(). An empty answer
  // stands for a dismissed panel and leaves no record at all, not a cancelled one.
  desktop.answer_pick(platform::Platform::Pick::Save, std::nullopt);
  save(tab, url("/clip.webm"));
  EXPECT_THAT(app.downloads, IsEmpty());
  EXPECT_THAT(files(), IsEmpty());

  const fs::path chosen = dir.path() / "phim của tôi.webm";
  desktop.answer_pick(platform::Platform::Pick::Save, chosen.string());
  save(tab, url("/clip.webm"));
  settle();
  ASSERT_EQ(app.downloads.size(), 1u);
  EXPECT_EQ(app.downloads[0].path, chosen.string());
  EXPECT_EQ(app.downloads[0].state, downloads::kDone);
  EXPECT_EQ(read(chosen), "tệp");
  // The chosen path lies outside the usual download folder, so that folder stays empty even though
  // the save succeeded.
  EXPECT_THAT(files(), IsEmpty());
}

TEST_F(MediaSaves, APublicPagesMediaOnTheLocalNetworkFails) {
  server.set("/clip.webm", 200, "", "tệp");
  const uint64_t tab = page_playing("http://pub.test/xem", url("/clip.webm"));
  save(tab, url("/clip.webm"));
  settle();
  EXPECT_EQ(app.downloads.at(0).state, downloads::kFailed);
  // The failure comes before any request is sent; the server never hears of the refused save.
  EXPECT_THAT(server.requests(), IsEmpty());

  // The same file address passes when the page itself is on nas.test, so the page's host decides
  // and not the file's address alone.
  const uint64_t nas = page_playing("http://nas.test/xem", url("/clip.webm"));
  save(nas, url("/clip.webm"));
  settle();
  EXPECT_EQ(app.downloads.at(0).state, downloads::kDone);
  EXPECT_THAT(files(), ElementsAre("clip.webm"));
}

}  // namespace
}  // namespace orvel::win::testing
