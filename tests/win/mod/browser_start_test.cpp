/*
 * Runs create_app with the real BrowserStartWindow on a headless desktop and looks at the windows
 * and web views it leaves behind. The builder makes the main window, its shell view and then a
 * popup window with its own view. A failing shell view is tried again after a pause, while other
 * failures end the start at once. Pauses go to a recording function, so the retry tests take no
 * real time.
 */
#include "win/mod/browser_start.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/files.h"
#include "win/mod/start_fixture.h"

namespace orvel::win {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Start-up with the real window builder over the headless desktop.
class BrowserStart : public ::testing::Test, protected testing::StartFixture {
 protected:
  std::vector<std::chrono::milliseconds> sleeps;
  // The builder takes its sleep function from outside; this one notes each requested duration and
  // returns immediately.
  BrowserStartWindow builder{[this](std::chrono::milliseconds d) { sleeps.push_back(d); }};

  Result<std::unique_ptr<App>> start_real() { return create_app(loop, loop.proxy(), builder, services); }
};

TEST_F(BrowserStart, DefaultSettingsGiveAShownWindowWithItsChromeAndPopup) {
  auto app = start_real();
  ASSERT_TRUE(app) << app.message();
  const App& a = **app;
  auto* window = desktop.window(a.win.window->id());
  EXPECT_EQ(window->title, "Orvel Browser");
  EXPECT_EQ(window->inner_w(), 1280);
  EXPECT_EQ(window->inner_h(), 820);
  EXPECT_TRUE(window->is(platform::Window::Visible));
  EXPECT_TRUE(window->is(platform::Window::Key));
  EXPECT_FALSE(window->is(platform::Window::Maximized));
  // The system placed it: no saved position.
  EXPECT_EQ(window->outer_pos(), (platform::PointPx{0, 0}));
  auto* popup_window = desktop.window(a.win.popup_window->id());
  EXPECT_EQ(popup_window->kind, platform::WindowSpec::Child);
  EXPECT_EQ(popup_window->owner(), a.win.window.get());
  EXPECT_EQ(popup_window->class_name, "orvel-popup");  // desktop tools find it by this name
  auto* shell = desktop.view("shell");
  auto* popup = desktop.view("popup");
  EXPECT_EQ(shell->spec().url, "orvel://localhost/shell");
  // The shell view fills the whole inner area of the window, 1280 by 820, and the insets checked
  // below mark off the room for the chrome within it.
  EXPECT_EQ(shell->spec().frame, (platform::RectPt{0, 0, 1280, 820}));
  EXPECT_EQ(shell->spec().related, nullptr);
  EXPECT_EQ(popup->spec().url, "orvel://localhost/popup");
  // The popup view is created as related to the shell view, so the shell view has to exist first.
  EXPECT_EQ(popup->spec().related, a.win.shell_view.get());
  EXPECT_EQ(&popup->window(), popup_window);
  EXPECT_EQ(a.win.insets, (Insets{6, 90, 6, 6}));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "WebView"));
  // An empty list shows that the first attempt succeeded without a pause.
  EXPECT_THAT(sleeps, IsEmpty());
}

TEST_F(BrowserStart, ASavedPositionIsUsedOnlyOnAScreen) {
  struct Case {
    int32_t x, y;
    platform::PointPx expected;  // where the shown window is
  };
  // The double shows an unplaced window at (0, 0).
  for (const Case c : {Case{-40, 10, {-40, 10}}, Case{5000, 10, {0, 0}}, Case{1820, 10, {0, 0}}}) {
    orvel::testing::write_bytes(dir / "settings.json",
                                fmt::format(R"({{"lastRunVersion":"0.1.29","window":{{"x":{},"y":{},"width":900,)"
                                            R"("height":700,"maximized":true}}}})",
                                            c.x, c.y));
    auto app = start_real();
    ASSERT_TRUE(app) << app.message();
    EXPECT_EQ((*app)->win.window->outer_pos(), c.expected) << c.x;
    // The maximized flag is honoured even when the saved position is thrown away.
    EXPECT_TRUE((*app)->win.window->is(platform::Window::Maximized));
  }
}

TEST_F(BrowserStart, TheChromeViewIsTriedAgainAfterAPause) {
  // Three failures make the fourth attempt the successful one, hence three warnings and three
  // pauses. The attempt number in the log counts from 1.
  desktop.fail_next("create_view", 3, "bộ máy web chưa sẵn sàng");
  auto app = start_real();
  ASSERT_TRUE(app) << app.message();
  EXPECT_THAT(logs.messages(log::Level::Warn),
              ElementsAre("chưa tạo được khung trang (lần 1): bộ máy web chưa sẵn sàng; thử lại",
                          "chưa tạo được khung trang (lần 2): bộ máy web chưa sẵn sàng; thử lại",
                          "chưa tạo được khung trang (lần 3): bộ máy web chưa sẵn sàng; thử lại"));
  EXPECT_EQ(sleeps.size(), 3u);
  EXPECT_EQ(sleeps[0], std::chrono::milliseconds(500));
  EXPECT_TRUE((*app)->win.shell_view);
}

TEST_F(BrowserStart, FifteenFailuresEndTheStartAndLeaveNoWindow) {
  // Fifteen is the limit: attempts 1 to 14 each log a warning and pause, and the fifteenth returns
  // its error as the result, with neither.
  desktop.fail_next("create_view", 15, "không có tiến trình web");
  auto app = start_real();
  ASSERT_FALSE(app);
  EXPECT_EQ(app.message(), "không có tiến trình web");
  EXPECT_EQ(logs.messages(log::Level::Warn).size(), 14u);
  EXPECT_EQ(logs.messages(log::Level::Warn).back(),
            "chưa tạo được khung trang (lần 14): không có tiến trình web; thử lại");
  EXPECT_EQ(sleeps.size(), 14u);
  // The main window was made before its view, so a failed start has to take it down again.
  EXPECT_EQ(desktop.window(1), nullptr);
}

TEST_F(BrowserStart, AFailingPopupViewEndsTheStart) {
  // The last argument lets one create_view call pass, so the shell view succeeds and the popup
  // view fails. Had the shell view failed instead, a retry would have followed and the start would
  // have succeeded.
  desktop.fail_next("create_view", 1, "hỏng", 1);
  auto app = start_real();
  ASSERT_FALSE(app);
  EXPECT_EQ(app.message(), "hỏng");
  EXPECT_THAT(sleeps, IsEmpty());
}

}  // namespace
}  // namespace orvel::win
