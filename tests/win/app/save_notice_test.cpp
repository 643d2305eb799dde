#include "win/app/save_notice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/bookmarks/bookmark_edit.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "tab_fixture.h"
#include "win/app/bookmark_stores.h"
#include "win/mod/browser_loop.h"
#include "win/mod/quit.h"

namespace orvel::win::testing {
namespace {

class SaveNotice : public TabWindow {
 protected:
  SaveNotice() { orvel::testing::use_data_key(std::nullopt); }

  void add_bookmark(const std::string& url) {
    bookmarks::add_bookmark(*profile_bookmarks(app, "default"), "Trang", url, 1);
    save_bookmarks(app, "default");
  }
  std::vector<std::string> alerts() const { return ops("desktop"); }

  BrowserLoop browser;
};

// A full disk (here: no file may grow) fails every write of the bookmarks:
// the user hears of it once, the list of unsaved data goes with the state
// until a write goes through, and the retries go on meanwhile.
TEST_F(SaveNotice, AFailingWriteIsToldOnceAndListedUntilAWriteGoesThrough) {
  std::optional<orvel::testing::BlockedWrites> blocked(std::in_place);
  app.win.state_dirty = false;
  add_bookmark("https://a.vn/");
  add_bookmark("https://b.vn/");
  const std::string cause = std::string("lỗi khi ghi tệp (") + std::strerror(EFBIG) + ")";
  EXPECT_EQ(shell_messages(R"("type":"saveFailed")"), 1u);
  EXPECT_EQ(shell_messages("dấu trang của hồ sơ “Cá nhân”"), 1u);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_EQ(unsaved_json(app), (json::Value::array({{{"data", "dấu trang của hồ sơ “Cá nhân”"}, {"cause", cause}}})));

  blocked.reset();
  add_bookmark("https://c.vn/");
  EXPECT_EQ(unsaved_json(app), json::Value::array());
  EXPECT_EQ(bookmarks::load_bookmarks(paths::profile_dir("default") / "bookmarks.json").tree.items.size(), 3u);

  // The same cause again later is not told again; another one is.
  blocked.emplace();
  add_bookmark("https://d.vn/");
  EXPECT_EQ(shell_messages(R"("type":"saveFailed")"), 1u);
  EXPECT_EQ(unsaved_json(app).size(), 1u);
  const Status full = fail(std::string("/d/session.json: ") + std::strerror(ENOSPC));
  note_save(app, saved_data::kSession, full);
  note_save(app, saved_data::kSession, full);
  EXPECT_EQ(shell_messages(R"("type":"saveFailed")"), 2u);
  EXPECT_EQ(shell_messages(R"("cause":"ổ đĩa đã đầy")"), 1u);
}

// A quit while a write still fails names the data and its cause, and the
// user may stay; once the disk takes the data again, the quit goes ahead
// without a question, the data written first.
TEST_F(SaveNotice, AQuitThatWouldLoseUnsavedDataAsksFirst) {
  std::optional<orvel::testing::BlockedWrites> blocked(std::in_place);
  add_bookmark("https://a.vn/");
  const std::string cause = std::string("lỗi khi ghi tệp (") + std::strerror(EFBIG) + ")";
  desktop.clear_journal();

  app.quit = app.restart = true;
  desktop.answer_alert(1000);
  EXPECT_FALSE(quit_confirmed(app, browser));
  EXPECT_FALSE(app.quit);
  EXPECT_FALSE(app.restart);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0],
            "alert Chưa lưu được dữ liệu — Orvel Browser | Orvel chưa lưu được dấu trang của hồ sơ “Cá "
            "nhân” (" +
                cause +
                ").\n\nKhởi động lại bây giờ thì các thay đổi chưa lưu sẽ mất. Nếu ở lại, Orvel vẫn thử "
                "lưu lại: hãy giải phóng ổ đĩa hoặc cho phép ghi vào thư mục dữ liệu.\n\nVẫn khởi động "
                "lại Orvel? | 0 | Không, Có");
  EXPECT_EQ(infos().back(), "thoát khi chưa lưu được dấu trang của hồ sơ “Cá nhân” (" + cause + "): ở lại");

  blocked.reset();
  app.quit = true;
  EXPECT_TRUE(quit_confirmed(app, browser));
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_EQ(bookmarks::load_bookmarks(paths::profile_dir("default") / "bookmarks.json").tree.items.size(), 1u);
}

}  // namespace
}  // namespace orvel::win::testing
