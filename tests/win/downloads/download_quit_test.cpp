// Quitting while files download, and the list file at its pace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/downloads/downloads_file.h"
#include "support/blocked_writes.h"
#include "win/downloads/downloads_fixture.h"
#include "win/mod/quit.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using platform::DownloadEnd;
using ::testing::Contains;
using ::testing::ElementsAre;

using DownloadQuit = testing::DownloadWindow;

std::string question(const char* verb, const char* verb_lower) {
  return fmt::format(
      "alert Đang tải tệp — Orvel Browser | Orvel đang tải 2 tệp.\n\n{} bây giờ thì việc tải sẽ dừng lại. Lần mở sau, "
      "các tệp dở dang nằm trong trang Tải xuống (Ctrl+J) với nút “Tải lại”.\n\nVẫn {} Orvel? | 0 | Không, Có",
      verb, verb_lower);
}

TEST_F(DownloadQuit, QuittingWhileFilesDownloadAsksFirst) {
  const uint64_t t = open("https://files.vn/");
  const auto a = begin(t, "https://files.vn/a", "a.bin");
  const auto b = begin(t, "https://files.vn/b", "b.bin");
  const auto c = begin(t, "https://files.vn/c", "c.bin");
  ASSERT_TRUE(a && b && c);
  end(c->id, DownloadEnd::Done, "c");
  desktop.clear_journal();

  // "Không" keeps the browser running, a restart asked for included.
  app.quit = true;
  desktop.answer_alert(1000);
  EXPECT_FALSE(quit_confirmed(app, browser));
  app.quit = app.restart = true;
  desktop.answer_alert(1000);
  EXPECT_FALSE(quit_confirmed(app, browser));
  EXPECT_FALSE(app.quit);
  EXPECT_FALSE(app.restart);
  EXPECT_THAT(ops("desktop"), ElementsAre(question("Thoát", "thoát"), question("Khởi động lại", "khởi động lại")));
  EXPECT_EQ(record(a->id)->state, "progress");
  EXPECT_THAT(desktop.running_downloads(), ElementsAre(a->id, b->id));

  app.quit = true;
  desktop.answer_alert(1001);
  EXPECT_TRUE(quit_confirmed(app, browser));
  EXPECT_THAT(infos(), Contains("thoát khi đang tải 2 tệp: ở lại"));
  EXPECT_THAT(infos(), Contains("thoát khi đang tải 2 tệp: đồng ý"));

  // The list is written once more; the next run finds what was running
  // cut off.
  platform::ControlFlow flow;
  run_quit_sequence(app, browser, flow);
  EXPECT_EQ(flow.mode, platform::ControlFlow::Exit);
  const downloads::DownloadList next = downloads::load_downloads();
  ASSERT_EQ(next.size(), 3u);
  EXPECT_EQ(next[0].state, "done");
  for (const downloads::Download& cut : {next[1], next[2]}) {
    EXPECT_EQ(cut.state, "failed");
    EXPECT_EQ(cut.error, "Orvel đã đóng khi đang tải");
  }
  EXPECT_TRUE(app.kept_pages.empty());
}

TEST_F(DownloadQuit, NothingRunningQuitsWithoutAQuestion) {
  app.quit = true;
  EXPECT_TRUE(quit_confirmed(app, browser));
  EXPECT_TRUE(ops("desktop").empty());
}

// A list that cannot be written is tried again at the pace of saves and
// warned about once; the quit's forced save still writes it.
TEST_F(DownloadQuit, AFailedWriteIsRetriedAndTheQuitSavesTheList) {
  std::optional<orvel::testing::BlockedWrites> blocked(std::in_place);
  const uint64_t t = open("https://files.vn/");
  ASSERT_TRUE(begin(t, "https://files.vn/a", "a.bin"));
  for (int i = 0; i < 4; ++i) tick_after(3s);
  EXPECT_TRUE(app.downloads_save.need_save);
  std::vector<std::string> failures = warnings();
  std::erase_if(failures, [](const std::string& w) { return !w.starts_with("không lưu được danh sách tải xuống: "); });
  EXPECT_EQ(failures.size(), 1u);

  blocked.reset();
  tick_after(1s);  // too soon after the last attempt
  EXPECT_FALSE(fs::exists(downloads::downloads_file_path()));
  platform::ControlFlow flow;
  run_quit_sequence(app, browser, flow);
  EXPECT_FALSE(app.downloads_save.need_save);
  EXPECT_EQ(downloads::load_downloads().size(), 1u);
}

}  // namespace
}  // namespace orvel::win
