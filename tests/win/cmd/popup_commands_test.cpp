/*
 * Checks the commands by which the chrome page opens popups and the popup page reports back. The
 * chrome page sends a popup's kind, anchor and data; the popup page says when it is ready and how
 * large it is, and sends the actions the user picks. Most commands obey just one of these senders,
 * so the tests repeat them from the others and expect no effect. An action is decoded from JSON,
 * checked by popup_may_run and only then run, and the popup closes first unless the action asks to
 * keep it open.
 */
#include "win/cmd/popup_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ipc/cmd_decode.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;
namespace cmd = ipc::cmd;

// Fixture with a popup layer in place and helpers for both sides: open_menu() speaks as the chrome
// page, act() as the popup page.
class PopupCommands : public CommandWindow {
 protected:
  PopupCommands() {
    add_popup_layer();
    // Building the layer may leave entries of its own in the journal; without this they would show
    // up in page().
    desktop.clear_journal();
  }

  // Both options are left absent by default, so a test can check what the command falls back to.
  void open_menu(std::optional<bool> focus = std::nullopt, std::optional<std::string> placement = std::nullopt) {
    run(cmd::Popup{"menu", {10, 10, 30, 30}, json::Value{{"items", 1}}, focus, placement});
  }
  std::vector<std::string> page() const { return ops("view popup"); }
  // The log keeps growing during a test, so a caller that wants only new warnings must note the
  // count beforehand.
  std::vector<std::string> warnings() const { return logs.messages(log::Level::Warn); }

  void act(const json::Value& action, std::optional<bool> keep_open = std::nullopt) {
    run(cmd::PopupAction{action, keep_open}, IpcSource::popup());
  }
};

TEST_F(PopupCommands, OnlyTheChromePageOpensAndUpdatesPopups) {
  // Neither the popup page nor a tab's page can open a popup, so the update that follows has
  // nothing to change either.
  for (const IpcSource source : {IpcSource::popup(), IpcSource::page(3)}) {
    run(cmd::Popup{"menu", {10, 10, 30, 30}, json::Value{{"items", 1}}, std::nullopt, std::nullopt}, source);
    run(cmd::PopupUpdate{json::Value{{"x", 1}}}, source);
    EXPECT_FALSE(app.win.popup.has_value());
  }
  // A leftover from an earlier popup. Opening one through the command must clear it, or the new
  // menu would still be tied to tab 7.
  app.win.popup_tab = 7;
  open_menu();
  ASSERT_TRUE(app.win.popup.has_value());
  EXPECT_FALSE(app.win.popup_tab.has_value());
  EXPECT_TRUE(app.win.popup->focus) << "absent focus means a popup that takes the keyboard";
  EXPECT_EQ(app.win.popup->placement, "below");

  run(cmd::PopupUpdate{json::Value{{"x", 1}}}, IpcSource::popup());
  // The popup page's own update was refused, so the data is still what the popup was opened with.
  EXPECT_EQ(app.win.popup->data, (json::Value{{"items", 1}}));
  run(cmd::PopupUpdate{json::Value{{"x", 2}}});
  // An update replaces the data as a whole; "items" is gone, not merged with the new key.
  EXPECT_EQ(app.win.popup->data, (json::Value{{"x", 2}}));

  // Values that are given win over the defaults checked above, and opening again over an open
  // popup replaces it.
  open_menu(false, "below-end");
  EXPECT_FALSE(app.win.popup->focus);
  EXPECT_EQ(app.win.popup->placement, "below-end");
}

TEST_F(PopupCommands, ForwardsOnlyTheMenuKeysWhileAPopupIsOpen) {
  run(cmd::PopupKey{"Escape"});
  EXPECT_TRUE(page().empty()) << "no popup open";
  open_menu();
  desktop.clear_journal();
  // Seven keys are sent and four pass. The names are compared with their case, so "enter" is
  // dropped while "Enter" goes through.
  for (const char* key : {"Tab", "ArrowLeft", "enter", "Enter", "Escape", "ArrowUp", "ArrowDown"})
    run(cmd::PopupKey{key});
  // The script tests that the handler exists before it calls it, so a key that arrives before the
  // popup page has loaded raises no error there.
  EXPECT_EQ(page(), (std::vector<std::string>{
                        "evaluate window.__popupKey && window.__popupKey(\"Enter\");",
                        "evaluate window.__popupKey && window.__popupKey(\"Escape\");",
                        "evaluate window.__popupKey && window.__popupKey(\"ArrowUp\");",
                        "evaluate window.__popupKey && window.__popupKey(\"ArrowDown\");",
                    }));
}

TEST_F(PopupCommands, TheLoadedPopupPageDrawsTheOpenPopupAgain) {
  // The right sender but no open popup: there is nothing to draw.
  run(cmd::PopupReady{}, IpcSource::popup());
  EXPECT_TRUE(page().empty());
  open_menu();
  desktop.clear_journal();
  run(cmd::PopupReady{});
  EXPECT_TRUE(page().empty()) << "only the popup page reports itself ready";
  run(cmd::PopupReady{}, IpcSource::popup());
  // Exactly one render, which is how a popup opened before its page had loaded still gets drawn.
  ASSERT_EQ(page().size(), 1u);
  EXPECT_NE(page()[0].find("window.__popupRender("), std::string::npos);
}

TEST_F(PopupCommands, TheSizeReportTakesThePageRatioOnlyWithinBounds) {
  struct Case {
    std::optional<double> dpr;
    double scale;
  };
  // The fallback when the page's ratio is absent or out of bounds.
  const double window_scale = app.win.window->scale();
  // The bounds are 0.25 and 8, both included: those two values are taken as reported, while 0.2
  // and 9 give way to the window's scale just as a missing ratio does.
  const Case cases[] = {{2.0, 2.0},          {0.25, 0.25},        {8.0, 8.0},
                        {9.0, window_scale}, {0.2, window_scale}, {std::nullopt, window_scale}};
  for (const Case& c : cases) {
    open_menu();
    // A value that no case reports, so the result must have been written by the size report.
    app.win.popup_scale = 5;
    // The report carries the number of the popup it measured, read here from the one just opened.
    run(cmd::PopupSize{app.win.popup_seq, 300, 200, c.dpr}, IpcSource::popup());
    EXPECT_EQ(app.win.popup_scale, c.scale) << (c.dpr ? *c.dpr : -1);
    EXPECT_TRUE(app.win.popup->shown_at.has_value());
  }
  open_menu();
  // Opening and the earlier reports may have set these, so both are put to known values that a
  // refused report has to leave as they are.
  app.win.popup->shown_at.reset();
  app.win.popup_scale = 5;
  run(cmd::PopupSize{app.win.popup_seq, 300, 200, 2.0});
  EXPECT_EQ(app.win.popup_scale, 5);
  EXPECT_FALSE(app.win.popup->shown_at.has_value()) << "a size report from the chrome page is refused";
}

TEST_F(PopupCommands, AnActionClosesThePopupUnlessKeptOpenThenRunsItsCommand) {
  // A stored tab is enough here, since pinning changes the tab store and needs no page.
  const uint64_t id = add_tab("https://a.example/");
  // With keep_open absent the popup closes, and the command still runs afterwards.
  act(json::Value{{"cmd", "pinTab"}, {"id", id}, {"pinned", true}});
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  EXPECT_TRUE(tab(id).pinned);

  services.calls.clear();
  // With keep_open true the tab is unpinned, and the popup service is not called.
  act(json::Value{{"cmd", "pinTab"}, {"id", id}, {"pinned", false}}, true);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_FALSE(tab(id).pinned);

  // Pins the tab again, so that the unpin sent next would be visible if it were run by mistake.
  act(json::Value{{"cmd", "pinTab"}, {"id", id}, {"pinned", true}}, true);
  services.calls.clear();
  // The same kind of action from the chrome page is dropped whole: it neither closes the popup nor
  // runs its command.
  run(cmd::PopupAction{json::Value{{"cmd", "pinTab"}, {"id", id}, {"pinned", false}}, false});
  EXPECT_TRUE(services.calls.empty()) << "only the popup page sends actions";
  EXPECT_TRUE(tab(id).pinned);
}

TEST_F(PopupCommands, BadNestedAndRefusedActionsOnlyCloseAndWarn) {
  struct Case {
    json::Value action;
    std::string warning;  // empty: dropped without a word
  };
  // Three outcomes. A value that does not decode, such as a bare number or an "ungroup" without
  // its id, is warned about as invalid. An action nested in another is dropped silently. A command
  // that decodes but is not permitted is warned about by name, so it can be found in the log.
  const Case cases[] = {
      {json::Value(3), "popup action không hợp lệ: "},
      {json::Value{{"cmd", "ungroup"}}, "popup action không hợp lệ: "},
      {json::Value{{"cmd", "popupAction"}, {"action", {{"cmd", "popupClose"}}}}, ""},
      {json::Value{{"cmd", "deleteProfile"}, {"id", "default"}}, "popup action không được phép: deleteProfile"},
      {json::Value{{"cmd", "importRun"}, {"browser", "x"}, {"path", "/tmp"}, {"bookmarks", true}, {"history", true}},
       "popup action không được phép: importRun"},
      {json::Value{{"cmd", "clearBrowsingData"}}, "popup action không được phép: clearBrowsingData"},
      {json::Value{{"cmd", "extRemove"}, {"dir", "abc"}}, "popup action không được phép: extRemove"},
      {json::Value{{"cmd", "taskEndProcess"}, {"pid", 1}}, "popup action không được phép: taskEndProcess"},
      {json::Value{{"cmd", "setSetting"}, {"key", "homepage"}, {"value", "https://evil.example/"}},
       "popup action không được phép: setSetting"},
  };
  // Kept for the check after the loop: the refused setSetting must not have changed it.
  const std::string homepage = app.settings.homepage;
  for (const Case& c : cases) {
    services.calls.clear();
    // Marks where this case's warnings begin; if two were logged so far, the new ones start at
    // index 2.
    const size_t before = warnings().size();
    act(c.action);
    // The popup closes even when its action is refused or cannot be read, so a bad item does not
    // leave the menu hanging open.
    EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"}) << c.action.dump();
    const std::vector<std::string> all = warnings();
    const std::vector<std::string> warned(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    if (c.warning.empty()) {
      EXPECT_TRUE(warned.empty()) << c.action.dump();
    } else {
      ASSERT_EQ(warned.size(), 1u) << c.action.dump();
      // Compared by prefix, because the warning for an undecodable action goes on with the
      // decoder's own message.
      EXPECT_TRUE(warned[0].starts_with(c.warning)) << warned[0];
    }
  }
  EXPECT_EQ(app.settings.homepage, homepage);
}

TEST_F(PopupCommands, APopupMaySwitchOnlyTheLayoutAndTheTheme) {
  struct Case {
    const char* action;
    bool allowed;
  };
  // Permission depends on more than the command's name: setSetting passes for tabLayout and theme
  // but not for searchEngine. The refused commands are complete and well formed, so it is the
  // permission that stops them.
  const Case cases[] = {
      {R"({"cmd":"setSetting","key":"tabLayout","value":"vertical"})", true},
      {R"({"cmd":"setSetting","key":"theme","value":"dark"})", true},
      {R"({"cmd":"setSetting","key":"searchEngine","value":"bing"})", false},
      {R"({"cmd":"newTab"})", true},
      {R"({"cmd":"contextAction","index":2})", true},
      {R"({"cmd":"restoreCrashedSession"})", true},
      {R"({"cmd":"popupClose"})", true},
      {R"({"cmd":"popup","kind":"menu","anchor":{"x":0,"y":0,"width":1,"height":1},"data":null})", false},
      {R"({"cmd":"toShell","payload":1})", false},
      {R"({"cmd":"openLogs"})", false},
      {R"({"cmd":"updateProfile","id":"default","name":"x"})", false},
  };
  for (const Case& c : cases) {
    const Result<ipc::Cmd> parsed = ipc::parse_cmd_value(json::Value::parse(c.action));
    // Decoding has to succeed first; otherwise a false below could come from a malformed example
    // and not from a refusal.
    ASSERT_TRUE(parsed) << c.action << ": " << parsed.error().message;
    EXPECT_EQ(popup_may_run(*parsed), c.allowed) << c.action;
  }
}

// Every command the popup page's cards and the chrome page's menus put
// behind an item, as they write it.
TEST_F(PopupCommands, EveryActionTheMenusAndCardsOfferMayRun) {
  // Each entry is the JSON a menu item sends, so the list checks two things at once: the decoder
  // accepts exactly these fields, and popup_may_run lets the command through. A new menu item
  // needs its line here and its permission there, or picking it would only close the popup and log
  // a warning.
  const char* offered[] = {
      R"({"cmd":"activateTab","id":1})",
      R"({"cmd":"allowPopups","host":"a.vn","allow":true})",
      R"({"cmd":"checkUpdate"})",
      R"({"cmd":"clearSiteData","id":1})",
      R"({"cmd":"closeGroup","id":1})",
      R"({"cmd":"closeOtherTabs","id":1})",
      R"({"cmd":"closeTab","id":1})",
      R"({"cmd":"closeTabsToRight","id":1})",
      R"({"cmd":"createGroup","tabIds":[1],"name":""})",
      R"({"cmd":"createProfile","name":"Công việc"})",
      R"({"cmd":"devTools"})",
      R"({"cmd":"downloadAction","id":4,"action":"cancel"})",
      R"({"cmd":"downloadMedia","tab":1,"url":"https://a.vn/v.mp4"})",
      R"({"cmd":"downloads"})",
      R"({"cmd":"downloadsMenu","action":"clear"})",
      R"({"cmd":"duplicateTab","id":1})",
      R"({"cmd":"extInstallStore","input":"abc"})",
      R"({"cmd":"extOpen","dir":"abc","page":"options.html"})",
      R"({"cmd":"find"})",
      R"({"cmd":"limitAction","action":"skip","host":"a.vn"})",
      R"({"cmd":"media","action":"toggle","id":1})",
      R"({"cmd":"miniPlayer","action":"open"})",
      R"({"cmd":"moveTabToNewWindow","id":1})",
      R"({"cmd":"moveTabToProfile","id":1,"profile":"p"})",
      R"({"cmd":"muteTab","id":1,"muted":true})",
      R"({"cmd":"navigate","input":"a.vn"})",
      R"({"cmd":"newTab"})",
      R"({"cmd":"newWindow"})",
      R"({"cmd":"openBlockedPopup","url":"https://a.vn/"})",
      R"({"cmd":"openBoost"})",
      R"({"cmd":"openUrl","url":"orvel://settings"})",
      R"({"cmd":"pinTab","id":1,"pinned":true})",
      R"({"cmd":"popupClose"})",
      R"({"cmd":"print"})",
      R"({"cmd":"reloadTab","id":1})",
      R"({"cmd":"removeBoost","host":"a.vn"})",
      R"({"cmd":"restart"})",
      R"({"cmd":"restoreCrashedSession"})",
      R"({"cmd":"setBoost","host":"a.vn","boost":{}})",
      R"({"cmd":"setSetting","key":"theme","value":"dark"})",
      R"({"cmd":"setTabGroup","id":1,"group":2})",
      R"({"cmd":"shortcut","name":"newTab"})",
      R"({"cmd":"sidePanel","action":"toggle"})",
      R"({"cmd":"sleepTab","id":1})",
      R"({"cmd":"spaceDelete","profile":"p","id":1})",
      R"({"cmd":"spaceEdit","profile":"p","id":1})",
      R"({"cmd":"spaceGo","profile":"p","id":1})",
      R"({"cmd":"spaceNew"})",
      R"({"cmd":"spaceUpdate","profile":"p","id":1,"name":"x"})",
      R"({"cmd":"split","action":"new"})",
      R"({"cmd":"stopTab","id":1})",
      R"({"cmd":"switchSpace"})",
      R"({"cmd":"tabToSpace","id":1,"space":2})",
      R"({"cmd":"toggleProfileCollapsed","profile":"p"})",
      R"({"cmd":"toggleReader"})",
      R"({"cmd":"toggleShield","host":"a.vn"})",
      R"({"cmd":"ungroup","id":1})",
      R"({"cmd":"updateDownloadPage"})",
      R"({"cmd":"updateGroup","id":1,"name":"x"})",
      R"({"cmd":"updateSnooze"})",
      R"({"cmd":"window","action":"fullscreen"})",
      R"({"cmd":"zapReset","host":"a.vn"})",
      R"({"cmd":"zapStart"})",
      R"({"cmd":"zoom","delta":0.1})",
  };
  for (const char* action : offered) {
    const Result<ipc::Cmd> parsed = ipc::parse_cmd_value(json::Value::parse(action));
    // A failed decode ends the test at that entry, while a refused permission below is recorded
    // and the loop goes on to the rest.
    ASSERT_TRUE(parsed) << action << ": " << parsed.error().message;
    EXPECT_TRUE(popup_may_run(*parsed)) << action;
  }
}

TEST_F(PopupCommands, ThePopupPageTalksToTheChromePageThroughToShell) {
  // Sent by the chrome page itself and then by a tab's page; both are dropped, so nothing reaches
  // the chrome page yet.
  run(cmd::ToShell{json::Value{{"k", 1}}});
  run(cmd::ToShell{json::Value{{"k", 2}}}, IpcSource::page(4));
  EXPECT_EQ(shell_messages("popupEvent"), 0u);
  run(cmd::ToShell{json::Value{{"k", 3}}}, IpcSource::popup());
  // The payload is passed on unchanged, wrapped in a message of type popupEvent, and it arrives
  // once.
  EXPECT_EQ(shell_messages(R"({"payload":{"k":3},"type":"popupEvent"})"), 1u);
}

TEST_F(PopupCommands, PopupCloseClosesFromAnySender) {
  // No popup is open at this point, yet the close is still passed to the service for each of the
  // three senders. Closing is the one request here that does not depend on who asks.
  for (const IpcSource source : {IpcSource::shell(), IpcSource::popup(), IpcSource::page(2)}) {
    services.calls.clear();
    run(cmd::PopupClose{}, source);
    EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  }
}

}  // namespace
}  // namespace orvel::win::testing
