/*
 * Calls the desktop helpers against a headless platform. The tests with alerts and panels set an
 * answer beforehand, call the helper, then read from the platform's journal what reached the
 * desktop. The theme test uses no platform: it depends on what earlier calls left remembered, so
 * its lines must keep their order.
 */
#include "win/sys/native.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/headless/headless_platform.h"

namespace orvel::win {
namespace {

using platform::HeadlessPlatform;
using platform::JournalEntry;

TEST(NativeHelpers, AlertsAnswerByButtonAndOnlyOnTheMainThread) {
  HeadlessPlatform platform;
  platform.answer_alert(1001);
  auto answer = show_alert(platform, "Tải xuống", "Thoát?", 0, {"Không", "Có"});
  EXPECT_TRUE(answer.shown);
  EXPECT_EQ(answer.response, 1001);

  // Drops the first alert's entry, so the empty journal below speaks for the second thread alone.
  platform.clear_journal();
  ::testing::internal::CaptureStderr();
  // Off the main thread the text goes to stderr with a newline added, and no alert is made.
  // Joining first makes sure the output is complete before it is read.
  std::thread([&] { show_message(platform, "lỗi nghiêm trọng: x"); }).join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "lỗi nghiêm trọng: x\n");
  EXPECT_TRUE(platform.journal().empty());

  platform.answer_alert(1000);
  show_message(platform, "hỏng");
  EXPECT_EQ(platform.journal().back(), (JournalEntry{"desktop", "alert", "Orvel | hỏng | 2 | OK"}));
}

TEST(NativeHelpers, PanelsPassTheirKindAndTexts) {
  HeadlessPlatform platform;
  platform.answer_pick(platform::Platform::Pick::Save, "/home/u/a.zip");
  // Only the save pick was given an answer; the folder and file picks have none and yield nullopt.
  EXPECT_EQ(pick_save_path(platform, "/nowhere/a.zip"), "/home/u/a.zip");
  EXPECT_EQ(pick_folder(platform, "Chọn thư mục", ""), std::nullopt);
  EXPECT_EQ(pick_file(platform, "Chọn tệp"), std::nullopt);
  auto journal = platform.journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].args, "save | 0 | Lưu tệp tải xuống | /nowhere/a.zip");
  EXPECT_EQ(journal[1].args, "folder | 0 | Chọn thư mục | ");
  EXPECT_EQ(journal[2].args, "file | 0 | Chọn tệp | ");
}

TEST(NativeHelpers, WindowThemeChangedRemembersPerWindow) {
  EXPECT_TRUE(window_theme_changed(901, ThemeSeen::Light));
  // A repeated theme is no change, but the same theme in window 902 is, since each id is
  // remembered separately.
  EXPECT_FALSE(window_theme_changed(901, ThemeSeen::Light));
  EXPECT_TRUE(window_theme_changed(902, ThemeSeen::Light));
  EXPECT_TRUE(window_theme_changed(901, ThemeSeen::Dark));
  EXPECT_FALSE(window_theme_changed(901, ThemeSeen::Dark));
}

TEST(NativeHelpers, ADetachedChildWindowIsOffTheScreen) {
  HeadlessPlatform platform;
  auto parent = platform.create_window({});
  auto child = platform.create_window({.kind = platform::WindowSpec::Child, .owner = parent->get()});
  (*child)->show(false);
  detach_child_window(**child);
  EXPECT_FALSE((*child)->is(platform::Window::Visible));
}

TEST(NativeHelpers, DesktopCallsReachThePlatform) {
  HeadlessPlatform platform;
  platform.set_cursor({-3, 40});
  EXPECT_EQ(cursor_position(platform), (platform::PointPx{-3, 40}));
  EXPECT_TRUE(copy_to_clipboard(platform, ""));
  open_path(platform, "/tmp/a b.pdf");
  auto journal = platform.journal();
  // The copy is the first entry, so moving and reading the cursor left none, and an empty text is
  // still passed on.
  EXPECT_EQ(journal[0], (JournalEntry{"desktop", "copy_text", ""}));
  EXPECT_EQ(journal[1], (JournalEntry{"desktop", "open", "/tmp/a b.pdf"}));
}

}  // namespace
}  // namespace orvel::win
