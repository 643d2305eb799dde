#include "win/downloads/image_saving.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/downloads/downloads_file.h"
#include "win/app/tab_lifecycle.h"
#include "win/downloads/download_upkeep.h"
#include "win/downloads/save_window.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The explicit length of 16 keeps the NUL bytes; without it the string would end after the 8 bytes
// before the first one.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// The line breaks and spaces inside the base64 have to be skipped in decoding, since the saved
// file must equal kPng byte for byte.
const std::string kPngAddress = "data:image/png;base64,iVBORw0K\n  GgoAAAAN\r\nSUhEUg==";

using ImageSaving = SaveWindow;

TEST_F(ImageSaving, ADataPictureBecomesAFinishedDownload) {
  const uint64_t tab = open(url("/trang"));
  save_image(app, tab, kPngAddress);
  EXPECT_THAT(infos(), ::testing::Contains("lưu hình ảnh của tab " + std::to_string(tab)));
  settle();
  ASSERT_EQ(app.downloads.size(), 1u);
  const downloads::Download& d = app.downloads[0];
  // The record's address stops before the comma, so the picture's data does not end up in the
  // list.
  EXPECT_EQ(d.url, "data:image/png;base64");
  EXPECT_EQ(d.path, (folder / "hình ảnh.png").string());
  EXPECT_EQ(d.state, downloads::kDone);
  EXPECT_EQ(d.received, static_cast<int64_t>(kPng.size()));
  EXPECT_EQ(d.tab, tab);
  EXPECT_EQ(read(folder / "hình ảnh.png"), kPng);
  EXPECT_EQ(shell_messages("downloadStarted"), 1u);
  EXPECT_EQ(shell_messages("downloadDone"), 1u);
}

TEST_F(ImageSaving, ANotFoundPictureLeavesAFailedRecordWithItsWouldBePath) {
  const uint64_t tab = open(url("/trang"));
  // Nothing is set for this path on the server, which answers 404; the status goes to the log
  // while the record carries the general network error.
  save_image(app, tab, url("/photo.png"));
  settle();
  ASSERT_EQ(app.downloads.size(), 1u);
  EXPECT_EQ(app.downloads[0].state, downloads::kFailed);
  EXPECT_EQ(app.downloads[0].error, "Lỗi mạng");
  EXPECT_EQ(app.downloads[0].path, (folder / "photo.png").string());
  EXPECT_THAT(files(), IsEmpty());
  EXPECT_THAT(warnings(), ::testing::Contains("không tải được ảnh: HTTP 404"));
}

TEST_F(ImageSaving, APublicPagesPictureOnTheLocalNetworkIsNotFetched) {
  server.set("/photo.png", 200, "", kPng);
  save_image(app, open("http://pub.test/xem"), url("/photo.png"));
  save_image(app, 999, url("/photo.png"));  // no tab: no page to vouch for it
  settle();
  ASSERT_EQ(app.downloads.size(), 2u);
  EXPECT_EQ(app.downloads[0].state, downloads::kFailed);
  EXPECT_EQ(app.downloads[1].state, downloads::kFailed);
  EXPECT_THAT(server.requests(), IsEmpty());

  save_image(app, open("http://nas.test/xem"), url("/photo.png"));
  settle();
  // New records go to the front: index 0 is this save, and the two refused ones have moved to 1
  // and 2.
  EXPECT_EQ(app.downloads[0].state, downloads::kDone);
  EXPECT_THAT(files(), ElementsAre("photo.png"));
}

TEST_F(ImageSaving, APrivateTabClosedMeanwhileStillKeepsItsSaveOutOfTheListFile) {
  // The 200 ms delay lets close_tab run before the answer arrives, so the private mark cannot be
  // looked up from the tab at the end.
  server.set("/photo.png", [](const auto&, orvel::testing::StubHttpServer::Connection& c) {
    std::this_thread::sleep_for(200ms);
    c.send(orvel::testing::StubHttpServer::head(200, "Content-Length: 16\r\n"));
    c.send(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  });
  open(url("/trang"));
  const uint64_t secret = open(url("/an"), true);
  save_image(app, secret, url("/photo.png"));
  close_tab(app, secret);
  settle();
  ASSERT_EQ(app.downloads.size(), 1u);
  EXPECT_TRUE(app.downloads[0].incognito);
  EXPECT_EQ(app.downloads[0].state, downloads::kDone);

  save_download_list(app, true);
  EXPECT_THAT(downloads::load_downloads(), IsEmpty());
}

TEST_F(ImageSaving, ACancelledSavePanelDoesNothingAtAll) {
  app.settings.ask_download = true;
  desktop.answer_pick(platform::Platform::Pick::Save, std::nullopt);
  save_image(app, open(url("/trang")), kPngAddress);
  settle();
  EXPECT_THAT(app.downloads, IsEmpty());
  // The log line is checked too: it may be written only once the panel has given a path.
  EXPECT_THAT(infos(), ::testing::Not(::testing::Contains(::testing::HasSubstr("lưu hình ảnh"))));
}

}  // namespace
}  // namespace orvel::win::testing
