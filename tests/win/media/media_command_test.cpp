/*
 * Sends media commands as shell messages from window 0 and checks where they take effect: on the
 * player's tab, on its window or in its page. The fixture puts the player in a tab that is neither
 * in front nor in the window in use, so a command has to find it by id across windows. Muting
 * changes the tab and tells the mini player, focusing moves windows and tabs, and the other
 * actions become a script call in the page. The desktop's journal, emptied once the setup is done,
 * shows what each command touched.
 */
#include "win/media/media_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json/sink.h"
#include "win/media/media_fixture.h"
#include "win/media/media_rows.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// A player in a background tab of a second window, while window 0 is the
// one in use.
class MediaCommand : public testing::MediaWindow {
 protected:
  uint64_t here = 0, there = 0;

  // The order matters: a tab opens in the window in use, so window 1 has to be switched to before
  // its two tabs are made. The background tab gets its view explicitly, because the page commands
  // need one to run in. Clearing the journal last leaves only what a command does.
  MediaCommand() {
    here = open_tab(app, "https://here.example/", std::nullopt, false, std::nullopt, true);
    app.windows.push_back(make_window(1, WindowKind::Normal));
    switch_to_window(app, 1);
    open_tab(app, "https://front.example/", std::nullopt, false, std::nullopt, true);
    there = open_tab(app, "https://there.example/", std::nullopt, false, std::nullopt, false);
    (void)ensure_tab_view(app, there);
    switch_to_window(app, 0);
    app.focus_order = {1, 0};
    report(there, "Bài hát thử");
    desktop.clear_journal();
  }

  // An action without a value leaves the key out of the message altogether; the page is then
  // called with 0. The sender is window 0, never the player's own window.
  void command(const std::string& action, uint64_t key, std::optional<double> value = std::nullopt) {
    send(AppEvent{AppEvent::ShellIpc{
        .text =
            json::write_text(value ? json::Value{{"cmd", "media"}, {"action", action}, {"id", key}, {"value", *value}}
                                   : json::Value{{"cmd", "media"}, {"action", action}, {"id", key}},
                             json::Layout::Compact),
        .window = 0}});
  }

  // Switches to the tab's window and leaves it in use, so later steps in a test run from there.
  // The tab has to exist, as neither lookup is checked.
  const tabs::Tab& tab_anywhere(uint64_t id) {
    switch_to_window(app, *window_of_tab(app, id));
    return *tabs::tab_by_id(app.win.tabs, id);
  }
  // The journal goes by the platform window's id, not by the window's number here. An empty result
  // means that nothing was done to the window.
  std::string window_ops(uint32_t window) const {
    const WindowRecord* w = window_record(app, window);
    std::string all;
    for (const std::string& op : ops("window " + std::to_string(w->window->id()))) all += op + ";";
    return all;
  }
};

TEST_F(MediaCommand, MuteFlipsTheTabsSoundWithoutBringingItsWindowForward) {
  open_mini();
  // Opening the mini player sends messages of its own, so they are counted first and the mute has
  // to add exactly one.
  const size_t pushed = mini_messages().size();
  command("mute", there);
  EXPECT_TRUE(tab_anywhere(there).muted);
  EXPECT_TRUE(desktop.view("tab-" + std::to_string(there))->muted());
  EXPECT_EQ(window_ops(1), "") << "not brought forward";
  EXPECT_EQ(app.focus_order, (std::vector<uint32_t>{1, 0}));
  ASSERT_EQ(mini_messages().size(), pushed + 1);
  EXPECT_EQ(mini_messages().back()["sources"][0]["muted"], true);

  command("mute", there);
  EXPECT_FALSE(tab_anywhere(there).muted);

  // A player that is gone: the unchanged state goes out, nothing else.
  command("mute", 999);
  command("mute", (uint64_t{1} << 48) + 5);
  EXPECT_FALSE(tab_anywhere(there).muted);
}

TEST_F(MediaCommand, FocusBringsTheWindowForwardAndShowsTheTab) {
  // With window 0 in use, the window held in app.windows is the player's, so focusing must also
  // restore it from being minimized.
  app.windows.front().window->set(platform::Window::Minimized, true);
  command("focus", there);
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(app.win.tabs.active, there);
  EXPECT_FALSE(app.win.window->is(platform::Window::Minimized));
  EXPECT_TRUE(app.win.window->is(platform::Window::Key));
  EXPECT_THAT(window_ops(1), HasSubstr("bring_to_front"));
  EXPECT_EQ(app.focus_order.back(), 1u);

  // Nothing there: nothing moves.
  switch_to_window(app, 0);
  desktop.clear_journal();
  command("focus", 999);
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_EQ(window_ops(1), "");
}

TEST_F(MediaCommand, OtherActionsGoToThePage) {
  command("seek", there, 50);
  command("toggle", there);
  // These two ids belong to no player, so they must reach no page; the count of two below covers
  // just the first seek and the toggle.
  command("next", 999);
  command("seek", (uint64_t{1} << 48) + 5, 1);
  const auto page = ops("view tab-" + std::to_string(there));
  EXPECT_THAT(page, Contains(HasSubstr(R"(window.__orvelMedia("seek", 50))")));
  EXPECT_THAT(page, Contains(HasSubstr(R"(window.__orvelMedia("toggle", 0))")));
  EXPECT_EQ(page.size(), 2u);
  // The player's window stays where it is.
  EXPECT_EQ(window_ops(1), "");
}

// A side app's player has a row of its own, under the app's name, and its
// controls reach the app's page.
TEST_F(MediaCommand, ASideAppsPlayerShowsAndIsControlled) {
  app.settings.side_apps = {{"nhac", "Nhạc", "https://nhac.example/"}};
  ASSERT_TRUE(open_side_app(app, "nhac"));
  // The side app's page has a view id that serves as a media id like a tab's, and its journal is
  // also found under "tab-" and that id.
  const uint64_t side = app.side.views.at("nhac").view_id;
  report(side, "Bài trong thanh bên");

  const std::optional<json::Value> row = media_session_json(app, side);
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)["kind"], "side");
  EXPECT_EQ((*row)["name"], "Nhạc");
  EXPECT_EQ((*row)["host"], "nhac.example");
  EXPECT_EQ((*row)["title"], "Bài trong thanh bên");

  command("seekBy", side, -10);
  EXPECT_THAT(ops("view tab-" + std::to_string(side)), Contains(HasSubstr(R"(window.__orvelMedia("seekBy", -10))")));
  // The tab's player is still there, so this shows that the command went to the addressed player
  // alone.
  EXPECT_THAT(ops("view tab-" + std::to_string(there)), Not(Contains(HasSubstr("seekBy"))));
}

}  // namespace
}  // namespace orvel::win
