/*
 * Sends the events that come from the system through the window's dispatcher and checks the
 * outcome: focus changes, menu items, a second launch, a save request. With dispatch(), shortcuts
 * and focus handling go to a fake that lists its calls, so a test can tell which service was asked
 * and in what order. One test calls handle_user_event with the browser's own services instead.
 * Time is the headless desktop's clock and moves only when a test advances it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <variant>

#include "core/crash/breadcrumbs.h"
#include "win/mod/user_event_fixture.h"
#include "win/mod/user_events.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SystemEvents = testing::UserEventWindow;

TEST_F(SystemEvents, APageTakingTheFocusClosesOnlyAPopupThatIsNotNew) {
  const std::string closed = "đóng popup menu: trang web nhận focus";
  struct Case {
    std::optional<std::chrono::milliseconds> age;  // none: opening instant unknown
    bool stays;
  };
  // The limit is 300 ms and is exclusive: at 299 the popup stays, at 300 it closes. A popup with
  // no known opening time counts as old.
  const Case cases[] = {{100ms, true}, {299ms, true}, {300ms, false}, {400ms, false}, {std::nullopt, false}};
  const uint64_t tab = open("https://a.example/");
  for (const auto& c : cases) {
    // Made anew for each case, because the case before may have closed it.
    app.win.popup = PopupState{.kind = "menu", .shown_at = std::nullopt};
    if (c.age) {
      app.win.popup->shown_at = desktop.now();
      desktop.advance(*c.age);
    }
    const size_t closes_before = info_count(closed);
    dispatch(AppEvent::ContentFocused{.tab = tab});
    const size_t closes = info_count(closed) - closes_before;
    EXPECT_EQ(app.win.popup.has_value(), c.stays) << (c.age ? c.age->count() : -1);
    EXPECT_EQ(closes, c.stays ? 0u : 1u);
  }
  // The chrome is told about the focus in all five cases, whether or not the popup survived.
  EXPECT_EQ(shell_messages(R"("type":"contentFocused")"), std::size(cases));
}

TEST_F(SystemEvents, OnlyATabTakingTheFocusMovesItOffTheSidePanelAndOntoItsPane) {
  dispatch(AppEvent::ContentFocused{.tab = 5});
  EXPECT_THAT(fake.calls, ElementsAre("side_panel_lost_focus", "focus_split_pane 5"));
  fake.calls.clear();
  // Ids from 2^48 are not ordinary tabs here: neither service is called, though the chrome still
  // gets its message, the second one in this test.
  dispatch(AppEvent::ContentFocused{.tab = uint64_t{1} << 48});  // a view of the side panel
  EXPECT_THAT(fake.calls, IsEmpty());
  EXPECT_EQ(shell_messages(R"("type":"contentFocused")"), 2u);
}

TEST_F(SystemEvents, ZoomMenuItemsRunTheZoomCommand) {
  struct Case {
    std::string id;
    std::optional<double> delta;
  };
  // Ids are matched exactly, including case: "ZoomIn" is no zoom command. "zoomReset" is one and
  // carries a delta of 0, so a present zero has to be kept apart from no command.
  const Case cases[] = {{"zoomIn", 0.1},          {"zoomOut", -0.1},      {"zoomReset", 0.0},
                        {"ZoomIn", std::nullopt}, {"zoom", std::nullopt}, {"quit", std::nullopt}};
  for (const auto& c : cases) {
    const std::optional<ipc::Cmd> cmd = menu_zoom_command(c.id);
    ASSERT_EQ(cmd.has_value(), c.delta.has_value()) << c.id;
    if (c.delta) {
      EXPECT_EQ(std::get<ipc::cmd::Zoom>(*cmd).delta, *c.delta) << c.id;
    }
  }

  crash::add_breadcrumb("zoom mark");
  dispatch(AppEvent::MenuCommand{.id = "zoomIn"});
  // An unreadable trail becomes an empty list, and the ASSERT below then stops the test before
  // back() is called on it.
  const std::vector<std::string> entries = crash::breadcrumbs().try_entries().value_or(std::vector<std::string>{});
  ASSERT_GE(entries.size(), 2u);
  EXPECT_TRUE(entries.back().ends_with(" Shell Zoom")) << entries.back();
  // The event leaves its crumb before the command it turns into, so the last two entries read
  // "MenuCommand", then "Shell Zoom".
  EXPECT_TRUE(entries[entries.size() - 2].ends_with(" MenuCommand"));
  EXPECT_THAT(fake.calls, IsEmpty());  // not taken for a shortcut
}

TEST_F(SystemEvents, OtherMenuItemsRunTheirShortcutOrQuit) {
  struct Case {
    std::string id;
    std::optional<ShortcutCode> code;
    std::vector<std::string> calls;
    bool quits;
  };
  // "quit" is handled without asking for a shortcut. The others are looked up first, and run only
  // if a code other than None comes back: "tab3" yields index 2, counted from zero, and "nothing"
  // ends after the lookup.
  const Case cases[] = {
      {"quit", std::nullopt, {}, true},
      {"newTab", ShortcutCode{ShortcutAction::NewTab, 0}, {"menu_shortcut_action newTab", "run_shortcut 0 0"}, false},
      {"tab3", ShortcutCode{ShortcutAction::Tab, 2}, {"menu_shortcut_action tab3", "run_shortcut 7 2"}, false},
      {"nothing", ShortcutCode{ShortcutAction::None, 0}, {"menu_shortcut_action nothing"}, false},
      {"unknown", std::nullopt, {"menu_shortcut_action unknown"}, false},
  };
  for (const auto& c : cases) {
    fake.calls.clear();
    // Sets what the fake will answer to the lookup. The calls and the quit flag are reset too,
    // since "quit" comes first and would otherwise mark the later rows.
    fake.menu_code = c.code;
    app.quit = false;
    dispatch(AppEvent::MenuCommand{.id = c.id});
    EXPECT_EQ(fake.calls, c.calls) << c.id;
    EXPECT_EQ(app.quit, c.quits) << c.id;
  }
}

// Ctrl+S and Ctrl+U come as menu items: they act on the active tab's web
// page, and on nothing else.
TEST_F(SystemEvents, TheSaveAndSourceKeysActOnTheActiveWebPage) {
  const uint64_t settings = open("orvel://localhost/settings");
  // Gives the view the internal address as well, so the tab and its view agree on what is being
  // shown.
  view_of(settings)->set_state("orvel://localhost/settings", false, false, false);
  dispatch(AppEvent::MenuCommand{.id = "savePage"});
  dispatch(AppEvent::MenuCommand{.id = "viewSource"});
  EXPECT_THAT(ops("view tab-" + std::to_string(settings)), ::testing::Not(::testing::Contains("save_page")));
  // Still one tab: no source page was opened for the internal page.
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);

  const uint64_t page = open("https://a.example/");
  view_of(page)->set_state("https://a.example/", false, false, false);
  dispatch(AppEvent::MenuCommand{.id = "savePage"});
  EXPECT_THAT(ops("view tab-" + std::to_string(page)), ::testing::Contains("save_page https://a.example/"));
  dispatch(AppEvent::MenuCommand{.id = "viewSource"});
  EXPECT_THAT(ops("view tab-" + std::to_string(page)), ::testing::Contains("page_source https://a.example/"));
  // The settings tab, the web page and the new source page, which is added at the end.
  ASSERT_EQ(app.win.tabs.tabs.size(), 3u);
  EXPECT_THAT(app.win.tabs.tabs.back().url, ::testing::StartsWith("orvel://localhost/source?id="));
  EXPECT_THAT(fake.calls, IsEmpty());  // not taken for a shortcut
}

TEST_F(SystemEvents, TheBrowsersOwnServicesRunAShortcut) {
  const uint64_t shown = open("https://a.example/");
  // Goes past dispatch() and its fake, so the shortcut really opens and closes a tab.
  handle_user_event(app, services, AppEvent::Shortcut{.action = ShortcutAction::NewTab});
  ASSERT_EQ(app.win.tabs.tabs.size(), 2u);
  EXPECT_NE(app.win.tabs.active, shown);
  handle_user_event(app, services, AppEvent::Shortcut{.action = ShortcutAction::CloseTab});
  EXPECT_EQ(tab_ids(), std::vector<uint64_t>{shown});
}

TEST_F(SystemEvents, ASecondLaunchWithLinksForSmallWindowsQueuesThemAndOpensNoTab) {
  open("https://a.example/");
  // Set well ahead so that the deadline being pulled in to the present is visible; that is what
  // makes the queued windows open without waiting.
  app.win.deadline = desktop.now() + 10s;
  desktop.clear_journal();
  dispatch(AppEvent::ExternalOpen{.args = {"https://b.example/", "http://c.example/x"}});

  std::vector<std::string> queued;
  for (const auto& action : app.pending_actions)
    queued.push_back(std::get<PendingWindowAction::SmallWindow>(action.value).url);
  EXPECT_THAT(queued, ElementsAre("https://b.example/", "http://c.example/x"));
  EXPECT_EQ(app.win.deadline, desktop.now());
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
  // The main window is neither shown nor raised when the links go to small windows.
  EXPECT_THAT(ops("window " + std::to_string(app.win.window->id())), IsEmpty());
}

TEST_F(SystemEvents, ASecondLaunchOtherwiseBringsTheWindowBackAndOpensItsArguments) {
  struct Case {
    bool small_window_links;
    std::vector<std::string> args;
    std::vector<std::string> urls;
  };
  const Case cases[] = {
      {false, {"https://b.example/"}, {"https://b.example/"}},
      {true, {"--incognito"}, {"orvel://localhost/newtab"}},  // an option is no link
      {true, {}, {"orvel://localhost/newtab"}},
  };
  for (const auto& c : cases) {
    // Each case starts without tabs or views, so the addresses read below are the ones this launch
    // opened.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.settings.small_window_links = c.small_window_links;
    app.win.window->set(platform::Window::Minimized, true);
    desktop.clear_journal();
    dispatch(AppEvent::ExternalOpen{.args = c.args});

    std::vector<std::string> urls;
    for (const auto& t : app.win.tabs.tabs) urls.push_back(t.url);
    EXPECT_EQ(urls, c.urls);
    // The order counts: the minimized state is lifted first, then the window is shown and
    // activated, then raised.
    EXPECT_THAT(ops("window " + std::to_string(app.win.window->id())),
                ElementsAre("set 2=false", "show activate", "bring_to_front"));
    EXPECT_THAT(app.pending_actions, IsEmpty());
  }
}

TEST_F(SystemEvents, ASaveRequestShowsThePanelOverTheWindow) {
  desktop.clear_journal();
  dispatch(AppEvent::DownloadAsk{.name = "a.zip"});
  // The entry holds the id of the main window as the panel's owner, then the panel's title and the
  // suggested file name.
  EXPECT_THAT(ops("desktop"),
              ElementsAre("pick save | " + std::to_string(app.win.window->id()) + " | Lưu tệp tải xuống | a.zip"));
}

}  // namespace
}  // namespace orvel::win
