/*
 * Follows the floating player from request to closed window: a command notes that it is wanted,
 * the loop's follow-up step creates the window and then its page, and the page gets no state until
 * it sends "ready". From then on a push goes out only when something besides the clock has
 * changed. Most checks read the desktop's journal, which runs on across closed and reopened
 * players until it is cleared. The end covers where the window is placed, first as a plain
 * function over a table, then through a real opening.
 */
#include "win/media/mini_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "win/cmd/set_setting.h"
#include "win/media/media_fixture.h"
#include "win/media/mini_player_place.h"
#include "win/mod/browser_loop.h"

namespace orvel::win {
namespace {

using platform::Screen;
using platform::WindowEvent;
using ::testing::Contains;
using ::testing::ElementsAre;

class MiniPlayer : public testing::MediaWindow {};

TEST_F(MiniPlayer, OpensAsAFloatingWindowWithItsOwnPageOnly) {
  // Opened without "ready", so the window is seen as the loop made it, before its page has said
  // anything.
  platform::HeadlessWindow& window = open_mini(false);
  EXPECT_EQ(window.kind, platform::WindowSpec::Floating);
  EXPECT_EQ(window.title, "Orvel — Đang phát");
  EXPECT_EQ(window.class_name, "orvel-mini");
  EXPECT_EQ(window.inner_w(), 384);
  EXPECT_EQ(window.inner_h(), 132);
  // In front, but the browser keeps the keyboard.
  EXPECT_TRUE(window.is(platform::Window::Visible));
  EXPECT_FALSE(window.is(platform::Window::Key));
  EXPECT_THAT(ops("window " + std::to_string(window.id())), Contains("show"));
  EXPECT_EQ(infos().back(), "mở trình phát nổi");
  EXPECT_TRUE(app.win.state_dirty);

  platform::HeadlessView* page = desktop.view("mini");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(&page->window(), &window);
  EXPECT_EQ(page->spec().url, "orvel://localhost/mini");
  // A query may differ, but host and path must both match: another internal page is refused, and
  // so is "/mini" on a web host.
  EXPECT_TRUE(page->decide_navigation("orvel://localhost/mini?x=1"));
  EXPECT_FALSE(page->decide_navigation("orvel://localhost/settings"));
  EXPECT_FALSE(page->decide_navigation("https://example.com/mini"));
  EXPECT_FALSE(page->request_window("https://example.com/", std::nullopt));
}

TEST_F(MiniPlayer, ThePageIsClearOnlyWhereTheDesktopShowsThrough) {
  open_mini(false);
  // The journal keeps the ops of both pages under the same name, so this absence has to be checked
  // before the second opening.
  EXPECT_THAT(ops("view mini"), ::testing::Not(Contains(::testing::StartsWith("set_background"))));
  send_mini(R"({"cmd":"miniPlayer","action":"close"})");

  desktop.set_composited(false);
  app.settings.theme = Theme::Dark;
  open_mini(false);
  EXPECT_THAT(ops("view mini"), Contains("set_background 161a1fff"));
}

TEST_F(MiniPlayer, ToggledTwiceBeforeTheWindowExistsOpensOne) {
  // Called directly instead of through send(), so no follow-up step runs in between. Each toggle
  // finds no window and asks for one; the second does not cancel the first.
  mini_player_command(app, "toggle");
  mini_player_command(app, "toggle");
  EXPECT_EQ(floating_windows_made(), 0u);
  // A deadline of now wakes the loop at once, so the window does not wait for some later event.
  EXPECT_EQ(app.win.deadline, desktop.now());
  // This event carries no command, so the window it brings can only come from the request the
  // toggles left behind.
  send(platform::AllHandled{});
  EXPECT_EQ(floating_windows_made(), 1u);
  EXPECT_TRUE(app.media.mini_window);
  // "open" of an open player does nothing; "toggle" closes it.
  send_mini(R"({"cmd":"miniPlayer","action":"open"})");
  EXPECT_EQ(floating_windows_made(), 1u);
  send_mini(R"({"cmd":"miniPlayer","action":"toggle"})");
  EXPECT_FALSE(app.media.mini_window);
}

TEST_F(MiniPlayer, ClosingDropsThePageAndTheWindow) {
  // The id is copied because the window may be gone after the close, and a reference to it with
  // it.
  const uint64_t native = open_mini().id();
  app.win.state_dirty = false;
  send_mini(R"({"cmd":"miniPlayer","action":"close"})");
  // The desktop may forget a closed window or keep it marked as closed; either will do.
  EXPECT_TRUE(desktop.window(native) == nullptr || desktop.window(native)->closed());
  EXPECT_EQ(desktop.view("mini"), nullptr);
  EXPECT_FALSE(app.media.mini_window);
  // Left set, this would let a push go to the next page before that page has said "ready".
  EXPECT_FALSE(app.media.mini_ready);
  EXPECT_TRUE(app.win.state_dirty);
  // Closing a closed player is harmless.
  close_mini_player(app);
}

TEST_F(MiniPlayer, PushesOnlyWhenReadyAndOnlyWhatChanged) {
  const uint64_t tab = add_tab("https://music.example/song");
  report(tab, "Bài hát thử");
  open_mini(false);
  // A push before "ready" is dropped, not queued: one message follows "ready", not two.
  push_media_state(app);
  EXPECT_TRUE(mini_messages().empty()) << "nothing before the page is ready";

  send_mini(R"({"cmd":"miniPlayer","action":"ready"})");
  ASSERT_EQ(mini_messages().size(), 1u);
  const json::Value first = mini_messages().back();
  EXPECT_EQ(first["type"], "media");
  EXPECT_EQ(first["accent"], "#3A7BD5");
  EXPECT_EQ(first["motion"], true);
  EXPECT_EQ(first["mini"], true);
  EXPECT_EQ(first["current"], tab);
  EXPECT_EQ(first["sources"][0]["title"], "Bài hát thử");
  EXPECT_GT(first["now"].get<uint64_t>(), 0u);

  // Only the clock moved: nothing goes out.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  // The pause above has moved the millisecond clock, so an unchanged count shows that "now" is
  // left out of the comparison.
  push_media_state(app);
  EXPECT_EQ(mini_messages().size(), 1u);

  // No explicit push here: a report that changes the player sends the message itself.
  report(tab, "Bài khác");
  ASSERT_EQ(mini_messages().size(), 2u);
  EXPECT_EQ(mini_messages().back()["sources"][0]["title"], "Bài khác");

  // A page loaded again asks for everything once more.
  send_mini(R"({"cmd":"miniPlayer","action":"ready"})");
  EXPECT_EQ(mini_messages().size(), 3u);
  // Only the sources are compared, since "now" may differ between the two messages.
  EXPECT_EQ(mini_messages()[2]["sources"], mini_messages()[1]["sources"]);
}

TEST_F(MiniPlayer, AReopenedPlayerGetsAWholeMessageOnItsFirstReady) {
  const uint64_t tab = add_tab("https://music.example/song");
  report(tab, "Bài hát thử");
  open_mini();
  ASSERT_EQ(mini_messages().size(), 1u);
  send_mini(R"({"cmd":"miniPlayer","action":"close"})");
  // mini_messages() would otherwise still count the message the first page received.
  desktop.clear_journal();
  open_mini(false);
  push_media_state(app);
  EXPECT_TRUE(mini_messages().empty());
  send_mini(R"({"cmd":"miniPlayer","action":"ready"})");
  // The state is just what the old page was last sent, so this message shows that a new page is
  // not held back by what its predecessor already knew.
  ASSERT_EQ(mini_messages().size(), 1u);
  EXPECT_EQ(mini_messages()[0]["sources"][0]["title"], "Bài hát thử");
}

TEST_F(MiniPlayer, AccentAndMotionChangesReachThePage) {
  open_mini();
  ASSERT_EQ(mini_messages().size(), 1u);
  // The settings are changed in the shell's name; the mini player's own page is refused
  // setSetting, as a later test shows.
  CommandEnv env{app, services.commands(), ipc::IpcSource::shell()};
  // The bookmarks bar has no part in the message, so the count stays at 1.
  set_setting(env, "showBookmarksBar", json::Value(true));
  EXPECT_EQ(mini_messages().size(), 1u);
  set_setting(env, "accent", json::Value("#FF8800"));
  ASSERT_EQ(mini_messages().size(), 2u);
  EXPECT_EQ(mini_messages().back()["accent"], "#FF8800");
  set_setting(env, "motion", json::Value(false));
  ASSERT_EQ(mini_messages().size(), 3u);
  EXPECT_EQ(mini_messages().back()["motion"], false);
}

TEST_F(MiniPlayer, MovesAreRememberedAndACloseRequestCloses) {
  const uint64_t native = open_mini().id();
  // Cleared so that the flag tells of the move alone; the same move sent again below must leave it
  // clear, as nothing new needs saving.
  app.settings_dirty = false;
  // The window id in the event is what leads it to the player instead of the browser window.
  send(WindowEvent{.window = native, .kind = WindowEvent::Moved, .pos = {100, 200}});
  EXPECT_EQ(app.settings.mini_player_pos, PositionPair(100, 200));
  EXPECT_TRUE(app.settings_dirty);
  app.settings_dirty = false;
  send(WindowEvent{.window = native, .kind = WindowEvent::Moved, .pos = {100, 200}});
  EXPECT_FALSE(app.settings_dirty);
  // The browser window's own handling sees none of it.
  EXPECT_THAT(infos(), ::testing::Not(Contains(::testing::HasSubstr("cửa sổ di chuyển"))));

  send(WindowEvent{.window = native, .kind = WindowEvent::Focused, .flag = true});
  send(WindowEvent{.window = native, .kind = WindowEvent::Resized});
  EXPECT_TRUE(app.media.mini_window);
  send(WindowEvent{.window = native, .kind = WindowEvent::CloseRequested});
  EXPECT_FALSE(app.media.mini_window);
  EXPECT_FALSE(app.close_pending);
}

TEST_F(MiniPlayer, DragsFromThePagesPress) {
  // With no window there is nothing to drag. The press must also leave no request behind, or the
  // toggle that follows would not act on a clean start.
  send_mini(R"({"cmd":"miniPlayer","action":"drag"})");
  const uint64_t native = open_mini().id();
  send_mini(R"({"cmd":"miniPlayer","action":"drag"})");
  EXPECT_THAT(ops("window " + std::to_string(native)), Contains("begin_move_drag"));
  // A desktop that cannot drag leaves it where it is.
  desktop.fail_next("begin_move_drag", 1, "no window manager");
  send_mini(R"({"cmd":"miniPlayer","action":"drag"})");
  EXPECT_TRUE(app.media.mini_window);
}

TEST_F(MiniPlayer, FailuresToOpenAreLogged) {
  desktop.fail_next("create_window", 1, "no display");
  // Sent directly because open_mini() expects a window and dereferences it, which a failed opening
  // cannot give.
  send_mini(R"({"cmd":"miniPlayer","action":"toggle"})");
  EXPECT_FALSE(app.media.mini_window);
  EXPECT_THAT(errors(), ElementsAre("không mở được trình phát nổi: no display"));
  EXPECT_EQ(desktop.view("mini"), nullptr);

  // This time the window is made and only its page fails, so the opening has something to undo.
  desktop.fail_next("create_view", 1, "no web process");
  send_mini(R"({"cmd":"miniPlayer","action":"open"})");
  EXPECT_EQ(errors().back(), "không tạo được giao diện trình phát nổi: no web process");
  EXPECT_FALSE(app.media.mini_window);
  // The window made for the page that could not be is closed again.
  std::string made;
  // The last match wins, which is the window of this second attempt.
  for (const auto& e : desktop.journal())
    if (e.op == "create" && e.args == "Orvel — Đang phát") made = e.target;
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(ops(made).back(), "close");
  // The window is shown only once its page exists, so a failed opening never appears on screen.
  EXPECT_THAT(ops(made), ::testing::Not(Contains("show")));
}

TEST_F(MiniPlayer, ItsPageMaySendOnlyMediaCommands) {
  const uint64_t tab = add_tab("https://a.example/");
  // A copy of all settings, so a change to any of them would be noticed, not just to the homepage.
  const Settings before = app.settings;
  open_mini();
  send_mini(R"({"cmd":"setSetting","key":"homepage","value":"https://evil.example/"})");
  send_mini(R"({"cmd":"closeTab","id":)" + std::to_string(tab) + "}");
  send_mini(R"({"cmd":"newTab"})");
  EXPECT_EQ(app.settings, before);
  // A closed tab and a new one would cancel out at 1, so the warnings below are what tell that
  // each command was refused.
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
  EXPECT_THAT(logs.messages(log::Level::Warn), ElementsAre("lệnh không được phép từ trình phát nổi: setSetting",
                                                           "lệnh không được phép từ trình phát nổi: closeTab",
                                                           "lệnh không được phép từ trình phát nổi: newTab"));
  // Its own commands run.
  send_mini(R"({"cmd":"uiError","message":"boom"})");
  send_mini(R"({"cmd":"miniPlayer","action":"close"})");
  EXPECT_FALSE(app.media.mini_window);
}

TEST_F(MiniPlayer, QuitClosesIt) {
  open_mini();
  BrowserLoop loop;
  // The step taken on quitting is called by itself; no loop has to run for it.
  loop.close_background_views(app);
  EXPECT_FALSE(app.media.mini_window);
}

// A stored position holds when the window's centre, 192 px right and 66 px down from its corner,
// lies on a screen. Otherwise the window goes to the bottom right of the home screen, 28 px from
// the side and 84 px from the bottom, times the scale: 1920 - 28 - 384 = 1508 and 1080 - 84 - 132
// = 864.
TEST(MiniPlayerPlace, StoredPositionsNeedTheWindowsCentreOnAScreen) {
  const std::vector<Screen> one = {{{0, 0, 1920, 1080}, 1}};
  // The second screen starts where the first ends and has scale 2, so its margins double to 56 and
  // 168 px while the window's size stays 384 by 132.
  const std::vector<Screen> two = {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 2880, 1800}, 2}};
  constexpr int32_t w = 384, h = 132;
  struct Case {
    std::string name;
    std::optional<PositionPair> stored;
    std::vector<Screen> screens;
    // Index into screens of the one the browser window is on; without it the first screen is used.
    std::optional<size_t> home;
    std::optional<platform::PointPx> at;
  };
  // Right and bottom edges are exclusive: x 1727 puts the centre at 1919, inside, while 1728 puts
  // it at 1920, outside. An x of -21 is turned down although its centre, 171, is on the screen,
  // because the corner may lie at most 20 px before the origin. Near 2147483647, adding half the
  // width no longer fits 32 bits, so the sum needs a wider type.
  const std::vector<Case> cases = {
      {"nothing stored: bottom right of the main screen", std::nullopt, one, 0, platform::PointPx{1508, 864}},
      {"stored and on screen", PositionPair{100, 200}, one, 0, platform::PointPx{100, 200}},
      {"20 px before the origin", PositionPair{-20, -20}, one, 0, platform::PointPx{-20, -20}},
      {"21 px before the origin", PositionPair{-21, 0}, one, 0, platform::PointPx{1508, 864}},
      {"centre just inside", PositionPair{1920 - 193, 1080 - 67}, one, 0, platform::PointPx{1727, 1013}},
      {"centre on the edge", PositionPair{1920 - 192, 100}, one, 0, platform::PointPx{1508, 864}},
      {"a screen that is gone", PositionPair{5000, 5000}, one, 0, platform::PointPx{1508, 864}},
      {"on the second screen", PositionPair{3000, 900}, two, 0, platform::PointPx{3000, 900}},
      {"corner of the active window's screen, at its scale", PositionPair{9000, 0}, two, 1,
       platform::PointPx{1920 + 2880 - 56 - w, 1800 - 168 - h}},
      {"the main screen when the window's is unknown", std::nullopt, two, std::nullopt, platform::PointPx{1508, 864}},
      {"far outside the 32-bit range of sums", PositionPair{2147483647, 2147483647}, one, 0,
       platform::PointPx{1508, 864}},
      {"no screen at all", std::nullopt, {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(mini_player_position(c.stored, c.screens, c.home, w, h), c.at) << c.name;
}

TEST_F(MiniPlayer, OpensWhereItWasLeftElseInTheCornerOfTheBrowsersScreen) {
  desktop.set_screens({{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 1}});
  // An x of 2000 puts the browser on the second screen, which makes that one the home screen.
  app.win.window->set_outer_pos({2000, 100});
  // This point is on neither screen, so the corner rule applies: 1920 + 1508 = 3428.
  app.settings.mini_player_pos = PositionPair{5000, 5000};
  EXPECT_EQ(open_mini().outer_pos(), platform::PointPx(1920 + 1508, 864));
  send_mini(R"({"cmd":"miniPlayer","action":"close"})");

  // A usable position wins even though it is on the other screen than the browser.
  app.settings.mini_player_pos = PositionPair{300, 400};
  EXPECT_EQ(open_mini().outer_pos(), platform::PointPx(300, 400));
}

}  // namespace
}  // namespace orvel::win
