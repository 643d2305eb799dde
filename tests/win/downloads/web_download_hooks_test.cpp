// The views' download hooks: where a page's file goes and under what name,
// the save panel, and how the engine's ends reach the browser by id.

#include "win/downloads/download_hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "win/content/content_registry.h"
#include "win/downloads/downloads_fixture.h"
#include "win/downloads/web_downloads.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

using platform::DownloadEnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using WebDownloadHooks = testing::DownloadWindow;

// Calls download() on the view instead of begin(), so the events stay in the queue for posted() to
// read as text and the browser never handles them.
TEST_F(WebDownloadHooks, AServersNameIsMadeSafeAndFree) {
  struct Case {
    const char* suggested;
    const char* saved;
  };
  const Case cases[] = {
      {"12:30 báo cáo.bin", "12_30 báo cáo.bin"},
      {"con.txt", "_con.txt"},
      {"a:b?c", "a_b_c"},
      {"invoice\u202Efdp.exe", "invoicefdp.exe"},
      {"   ", "tệp tải xuống"},
      {"", "tệp tải xuống (1)"},
      {"../../etc/passwd", "passwd"},
      {"clip.mp4", "clip (2).mp4"},  // clip.mp4 and clip (1).mp4 are there
  };
  fs::create_directories(folder);
  write(folder / "clip.mp4", "mine");
  write(folder / "clip (1).mp4", "mine too");
  const uint64_t t = open("https://files.vn/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suggested);
    const auto target = page(t)->download("https://files.vn/x", c.suggested);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->path, (folder / c.saved).string());
    // file_size throws when the file is missing, so this also proves that the empty file was
    // created before any bytes came.
    EXPECT_EQ(fs::file_size(target->path), 0u);  // reserved for this download
    // Reading the events empties the queue, so each row sees just its own start.
    EXPECT_THAT(posted(), ElementsAre(fmt::format("DownloadStarted {} https://files.vn/x", t)));
  }
  EXPECT_EQ(read(folder / "clip.mp4"), "mine");
  EXPECT_EQ(read(folder / "clip (1).mp4"), "mine too");
}

TEST_F(WebDownloadHooks, TheFolderIsTheSettingWhenAbsoluteElseTheUsersDownloads) {
  // Both folders lie under the HOME that the fixture points into its temporary directory, so the
  // user's real folders are not touched.
  const fs::path home_downloads = dir.path() / "home" / "Downloads";
  const fs::path xdg_folder = dir.path() / "home" / "Tệp";
  struct Case {
    std::string setting;
    bool xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {(dir.path() / "a" / "b").string(), false, dir.path() / "a" / "b"},  // made with its parents
      {"   ", false, home_downloads},
      {"tương đối", false, home_downloads},
      {"", true, xdg_folder},
  };
  // One tab for every case: a download reads the folder when it starts,
  // whatever it was when the tab opened.
  const uint64_t t = open("https://files.vn/");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // A fresh name for each row: two rows share the home folder, and a repeated name would come
    // back with "(1)" and miss the expected path.
    const std::string name = fmt::format("r{}.pdf", ++n);
    std::error_code ignored;
    // Removes the user-dirs file an earlier row may have left, so that only rows with xdg set see
    // one.
    fs::remove_all(dir.path() / "config", ignored);
    if (c.xdg) {
      fs::create_directories(dir.path() / "config");
      // $HOME inside the file has to be expanded, giving home/Tệp as the expected folder.
      write(dir.path() / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Tệp\"\n");
    }
    app.content->shared.download_dir = c.setting;
    const auto target = page(t)->download("https://files.vn/r.pdf", name);
    ASSERT_TRUE(target);
    EXPECT_EQ(fs::path(target->path), c.expected / name);
    EXPECT_TRUE(fs::is_regular_file(target->path));
    (void)posted();
  }
}

TEST_F(WebDownloadHooks, TheSavePanelDecidesWhenTheSettingAsksForAPath) {
  // Page downloads take this setting from the state shared with the views, while the image saves'
  // test sets app.settings.
  app.content->shared.ask_download = true;
  const uint64_t t = open("https://files.vn/");
  const fs::path other = dir.path() / "khác" / "chọn.pdf";
  // The answers are used up in order, one for each download below: cancelled, another path, the
  // proposed path.
  desktop.answer_pick(platform::Platform::Pick::Save, std::nullopt);
  desktop.answer_pick(platform::Platform::Pick::Save, other.string());
  desktop.answer_pick(platform::Platform::Pick::Save, (folder / "r.pdf").string());

  // Cancelled: refused, and no trace stays.
  EXPECT_EQ(page(t)->download("https://files.vn/r.pdf", "r.pdf"), std::nullopt);
  // A refused download posts no start, so the browser makes no record for it.
  EXPECT_THAT(posted(), IsEmpty());
  EXPECT_THAT(files(), IsEmpty());
  EXPECT_THAT(app.content->downloads.entries, IsEmpty());
  // Another path: the reservation goes, the chosen path is used.
  auto target = page(t)->download("https://files.vn/r.pdf", "r.pdf");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, other.string());
  // The chosen path's parent did not exist before; it is created for the download.
  EXPECT_TRUE(fs::is_directory(other.parent_path()));
  EXPECT_THAT(files(), IsEmpty());
  // The proposed path itself: it stays reserved.
  target = page(t)->download("https://files.vn/r.pdf", "r.pdf");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, (folder / "r.pdf").string());
  EXPECT_THAT(files(), ElementsAre("r.pdf"));
  std::vector<std::string> picks = ops("desktop");
  std::erase_if(picks, [](const std::string& op) { return !op.starts_with("pick "); });
  // All three panels propose plain r.pdf. Had the first or second download left its reservation
  // behind, the next proposal would be "r (1).pdf".
  EXPECT_THAT(picks, ElementsAre("pick save | 0 | Lưu tệp tải xuống | " + (folder / "r.pdf").string(),
                                 "pick save | 0 | Lưu tệp tải xuống | " + (folder / "r.pdf").string(),
                                 "pick save | 0 | Lưu tệp tải xuống | " + (folder / "r.pdf").string()));
}

// Each end names its transfer: two transfers of one address end on their
// own entries, whatever the order.
TEST_F(WebDownloadHooks, EndsReachTheirOwnTransferByIdAndSettleItsFile) {
  // The events are only read as text here, not handled, so entries of ended transfers stay listed
  // until forget_web_download; in the running browser, handling the end removes them.
  const uint64_t t = open("https://files.vn/");
  const auto first = page(t)->download("https://files.vn/same", "same.bin");
  const auto second = page(t)->download("https://files.vn/same", "same.bin");
  const auto third = page(t)->download("https://files.vn/other", "other.bin");
  const auto fourth = page(t)->download("https://files.vn/late", "late.bin");
  ASSERT_TRUE(first && second && third && fourth);
  // The first transfer's reserved file already holds same.bin, so the second gets another name
  // although both have one address.
  EXPECT_EQ(fs::path(second->path).filename(), "same (1).bin");
  (void)posted();

  // The bytes must be on disk before the end is reported, since the size of a finished transfer is
  // read from its file: "second!" gives the 7 expected below.
  write(second->path, "second!");
  ASSERT_TRUE(desktop.end_download(second->id, DownloadEnd::Done));
  ASSERT_TRUE(desktop.end_download(first->id, DownloadEnd::Failed));
  // The end of a cancelled transfer arrives only with finish_pending(), which is why its state
  // comes last.
  desktop.cancel_download(third->id);
  desktop.finish_pending();
  // The success posts a progress event ahead of its state; the failure and the cancel post their
  // state alone.
  EXPECT_THAT(posted(),
              ElementsAre("DownloadProgress", "DownloadState done", "DownloadState failed", "DownloadState cancelled"));
  EXPECT_EQ(read(second->path), "second!");
  EXPECT_FALSE(fs::exists(first->path));  // what was reserved for it goes
  EXPECT_FALSE(fs::exists(third->path));
  // Only the failure is warned about; a cancel is the user's own choice and leaves no warning.
  EXPECT_THAT(warnings(), ElementsAre(fmt::format("tải xuống {} (tab {}) không thành công", first->id, t)));

  // Listed: engine bytes while running, the disk once ended.
  ASSERT_TRUE(desktop.download_progress(fourth->id, 40, 100));
  // The list follows the order in which the transfers began, not the order in which they ended.
  const auto listed = list_web_downloads(app.content->downloads, desktop);
  ASSERT_EQ(listed.size(), 4u);
  const auto poll = [&](size_t i) { return listed[i].second; };
  EXPECT_EQ(listed[0].first, first->id);
  EXPECT_EQ(poll(0), (downloads::WebDownloadPoll{.path = first->path, .state = "failed", .reason = 12}));
  // Received and total are both the file's 7 bytes, though the engine reported no progress for
  // this transfer.
  EXPECT_EQ(poll(1), (downloads::WebDownloadPoll{.path = second->path, .state = "done", .received = 7, .total = 7}));
  EXPECT_EQ(poll(2), (downloads::WebDownloadPoll{.path = third->path, .state = "cancelled"}));
  EXPECT_EQ(poll(3),
            (downloads::WebDownloadPoll{.path = fourth->path, .state = "progress", .received = 40, .total = 100}));

  // Forgetting by id drops that one entry, leaving three of the four.
  forget_web_download(app.content->downloads, first->id);
  EXPECT_EQ(app.content->downloads.entries.size(), 3u);
}

}  // namespace
}  // namespace orvel::win
