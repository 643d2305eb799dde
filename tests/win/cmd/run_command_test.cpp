/*
 * Runs commands through run_command and run_ui_message and checks which breadcrumb each one
 * leaves, which window it runs in and what it does to that window's tabs. Breadcrumbs are read as
 * a difference: a test records a marker, runs a command and compares what follows the marker. The
 * window tests keep window 0 current in app.win and park window 1 in app.windows, then look at
 * which record is current afterwards and which tabs are left. One test passes AppCommandServices
 * instead of the fixture's recording services, so that the native window really changes.
 */
#include "win/cmd/run_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "core/crash/breadcrumbs.h"
#include "core/ipc/cmd_decode.h"
#include "win/cmd/app_services.h"
#include "win/cmd/ui_message.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;

// A log that can't be read counts as empty. The failure still surfaces, because crumbs_since then
// doesn't find its marker.
std::vector<std::string> crumbs() {
  return crash::breadcrumbs().try_entries().value_or(std::vector<std::string>{});
}

// The breadcrumbs left since `marker` was recorded, without their times.
std::vector<std::string> crumbs_since(const std::string& marker) {
  const std::vector<std::string> all = crumbs();
  std::vector<std::string> out;
  bool seen = false;
  for (const std::string& entry : all) {
    // Cuts up to and including the first space, so "<time> Shell Ready" becomes "Shell Ready". An
    // entry without a space stays whole: find gives npos, and npos + 1 wraps to 0.
    const std::string text = entry.substr(entry.find(' ') + 1);
    if (text == marker) {
      seen = true;
      // Each match starts the list again. With marker, X, marker, Y in the log the result is just
      // Y, so a marker text used twice, as in a loop, doesn't bring back the earlier round's
      // entries.
      out.clear();
    } else if (seen) {
      out.push_back(text);
    }
  }
  // Without this check a lost marker would return an empty list and pass for a case that expects
  // no breadcrumb.
  EXPECT_TRUE(seen) << marker;
  return out;
}

// Records a breadcrumb of its own before a case; crumbs_since reads from
// its latest entry on.
std::string mark(const std::string& name) {
  // The shortened text is what gets recorded and returned, since crumbs_since compares whole
  // entries. Two cases alike in their first 60 bytes share a marker, which works because the
  // latest one counts.
  const std::string marker = "test: " + name.substr(0, 60);
  crash::add_breadcrumb(marker);
  return marker;
}

// A text that doesn't decode fails the test but doesn't stop it: an empty Cmd stands in, so
// value() isn't called on a failed result.
ipc::Cmd cmd(const std::string& text) {
  Result<ipc::Cmd> decoded = ipc::read_cmd(text);
  EXPECT_TRUE(decoded.ok()) << text;
  return decoded.ok() ? decoded.value() : ipc::Cmd{};
}

class Dispatch : public CommandWindow {
 protected:
  // Parks window `id` of `kind` with one tab of its own and returns the tab.
  uint64_t park_window_with_tab(uint32_t id, WindowKind::Kind kind) {
    // The order carries the setup: the window has to be in app.windows before it can be switched
    // to, and it has to be current while open runs, so that the tab lands in it. Switching back to
    // 0 is what parks it.
    app.windows.push_back(make_window(id, kind));
    EXPECT_TRUE(switch_to_window(app, id));
    const uint64_t tab = open("https://parked.example/");
    EXPECT_TRUE(switch_to_window(app, 0));
    return tab;
  }

  // False for a missing window as well as for a missing tab. It goes through window_record, so it
  // answers for the current window and for parked ones alike.
  bool holds(uint32_t window, uint64_t tab) const {
    const WindowRecord* w = window_record(app, window);
    return w && tabs::tab_by_id(w->tabs, tab) != nullptr;
  }

  // The journal names windows by the native window's own id, not by the record's, hence the
  // lookup. The window must still have a record, because the pointer is used unchecked.
  std::vector<std::string> native_ops(uint32_t window) const {
    return ops("window " + std::to_string(window_record(app, window)->window->id()));
  }
};

// A breadcrumb is the source, a space and the command's name, with the number kept for pages: page
// 7 navigating gives "Page(7) Navigate". It is left even when the command names something this
// test never opened, such as tab 4242. The cases share one app and aren't undone, so each depends
// on its own marker.
TEST_F(Dispatch, EveryCommandButInsetsAndPopupKeysLeavesOneBreadcrumb) {
  open("https://a.example/");
  struct Case {
    std::string text;
    IpcSource source;
    const char* crumb;  // none: no breadcrumb
  };
  const Case cases[] = {
      {R"({"cmd":"ready"})", IpcSource::shell(), "Shell Ready"},
      {R"({"cmd":"contentInsets","left":0,"top":90,"right":0,"bottom":0})", IpcSource::shell(), nullptr},
      {R"({"cmd":"navigate","input":""})", IpcSource::page(7), "Page(7) Navigate"},
      {R"({"cmd":"closeTab","id":4242})", IpcSource::popup(), "Popup CloseTab"},
      {R"({"cmd":"toggleProfileCollapsed","profile":"nobody"})", IpcSource::shell(), "Shell ToggleProfileCollapsed"},
      // Refused for its source, still recorded.
      {R"({"cmd":"popup","kind":"menu","anchor":{"x":0,"y":0,"width":1,"height":1},"data":null})", IpcSource::page(7),
       "Page(7) Popup"},
      {R"({"cmd":"popupKey","key":"ArrowDown"})", IpcSource::shell(), nullptr},
      {R"({"cmd":"popupAction","action":{"cmd":"back"}})", IpcSource::popup(), "Popup PopupAction"},
      {R"({"cmd":"hoverEnd"})", IpcSource::shell(), "Shell HoverEnd"},
      {R"({"cmd":"zoom","delta":0.1})", IpcSource::shell(), "Shell Zoom"},
      {R"({"cmd":"media","action":"pause","id":4242})", IpcSource::shell(), "Shell Media"},
      {R"({"cmd":"setSetting","key":"theme","value":"dark"})", IpcSource::page(3), "Page(3) SetSetting"},
      {R"({"cmd":"setSetting","key":"tabLayout","value":"vertical"})", IpcSource::shell(), "Shell SetSetting"},
      {R"({"cmd":"historyClear","since":0})", IpcSource::page(3), "Page(3) HistoryClear"},
      {R"({"cmd":"toMainWindow"})", IpcSource::shell(), "Shell ToMainWindow"},
      {R"({"cmd":"spaceGo","profile":"default","id":1})", IpcSource::shell(), "Shell SpaceGo"},
      {R"({"cmd":"downloadsMenu","action":"open"})", IpcSource::popup(), "Popup DownloadsMenu"},
      {R"({"cmd":"uiSlow","ms":80})", IpcSource::page(3), "Page(3) UiSlow"},
      {R"({"cmd":"extOpen","dir":"x","page":"options.html"})", IpcSource::shell(), "Shell ExtOpen"},
      {R"({"cmd":"stopTab","id":4242})", IpcSource::shell(), "Shell StopTab"},
      {R"({"cmd":"clearBrowsingData"})", IpcSource::page(3), "Page(3) ClearBrowsingData"},
  };
  for (const Case& c : cases) {
    const std::string marker = mark(c.text);
    run_command(app, services, cmd(c.text), c.source);
    // Comparing whole lists catches a second breadcrumb as well as a missing one.
    const std::vector<std::string> expected = c.crumb ? std::vector<std::string>{c.crumb} : std::vector<std::string>{};
    EXPECT_EQ(crumbs_since(marker), expected) << c.text;
  }
}

// closeTab, sleepTab, stopTab and activateTab make the tab's window the current one. Of these only
// activateTab also raises the native window and moves it to the end of focus_order; a peek window
// is raised but stays out of that order. An id found nowhere leaves window 0 current.
TEST_F(Dispatch, CommandsNamingATabOfAParkedWindowRunThere) {
  struct Case {
    const char* name;
    WindowKind::Kind kind;
    std::string text;  // "{tab}" stands for the parked window's tab
    // The id of app.win after the command: 1 if it moved to the parked window, 0 if it stayed.
    uint32_t active_after;
    std::vector<uint32_t> focus_after;
    bool brought_forward;
  };
  const Case cases[] = {
      {"closeTab", WindowKind::Normal, R"({"cmd":"closeTab","id":{tab}})", 1, {0}, false},
      {"sleepTab", WindowKind::Normal, R"({"cmd":"sleepTab","id":{tab}})", 1, {0}, false},
      {"stopTab", WindowKind::Normal, R"({"cmd":"stopTab","id":{tab}})", 1, {0}, false},
      {"activateTab", WindowKind::Normal, R"({"cmd":"activateTab","id":{tab}})", 1, {0, 1}, true},
      {"activateTab, peek window", WindowKind::Peek, R"({"cmd":"activateTab","id":{tab}})", 1, {0}, true},
      {"activateTab, unknown tab", WindowKind::Normal, R"({"cmd":"activateTab","id":4242})", 0, {0}, false},
      // Only the commands acting on a tab wherever it is switch windows.
      {"moveTab", WindowKind::Normal, R"({"cmd":"moveTab","id":{tab},"target":{tab},"after":true})", 0, {0}, false},
      {"closeOtherTabs", WindowKind::Normal, R"({"cmd":"closeOtherTabs","id":{tab}})", 0, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t here = open("https://here.example/");
    const uint64_t parked = park_window_with_tab(1, c.kind);
    // Cleared after the setup, so that native_ops shows only what the command itself asked for.
    desktop.clear_journal();
    std::string text = c.text;
    // Replaces every "{tab}", five characters long; moveTab has two. The loop ends because the
    // digits put in never contain the placeholder again.
    for (size_t at; (at = text.find("{tab}")) != std::string::npos;) text.replace(at, 5, std::to_string(parked));

    run_command(app, services, cmd(text), IpcSource::shell());

    EXPECT_EQ(app.win.id, c.active_after);
    EXPECT_EQ(app.focus_order, c.focus_after);
    // Window 0's tab has to survive every case, above all closeOtherTabs, which names a tab that
    // window 0 doesn't have.
    EXPECT_TRUE(holds(0, here));
    const std::vector<std::string> forward{"set 2=false", "show activate", "bring_to_front"};
    EXPECT_EQ(native_ops(1), c.brought_forward ? forward : std::vector<std::string>{});
    if (c.text.find("closeTab") != std::string::npos) {
      EXPECT_FALSE(holds(1, parked));
    }
    if (c.text.find("activateTab") != std::string::npos && c.active_after == 1) {
      EXPECT_EQ(app.win.tabs.active, parked);
    }

    // Puts the shared app back for the next case. Window 0 has to be current before the list is
    // cleared; otherwise its record would be dropped with the list and window 1 would stay in
    // app.win.
    switch_to_window(app, 0);
    app.windows.clear();
    app.focus_order = {0};
    app.close_pending = false;
    app.win.views.clear();
    app.win.tabs = tabs::empty_tab_store(0);
  }
}

class UiMessages : public Dispatch {};

// The command names a live tab of window 1, and closeTab reaches tabs in parked windows. Nothing
// happens only because the sender, window 5, is looked up before the command runs.
TEST_F(UiMessages, AMessageOfAClosedWindowRunsNothing) {
  const uint64_t parked = park_window_with_tab(1, WindowKind::Normal);
  const std::string text = R"({"cmd":"closeTab","id":)" + std::to_string(parked) + "}";
  for (const UiSender& sender : {UiSender{FromChrome{5}}, UiSender{FromPopup{5}}}) {
    const std::string marker = mark("closed window");
    EXPECT_EQ(run_ui_message(app, services, text, sender), UiMessageOutcome::WindowGone);
    EXPECT_EQ(app.win.id, 0u);
    EXPECT_TRUE(holds(1, parked));
    EXPECT_EQ(crumbs_since(marker), std::vector<std::string>{});
  }
}

// Window 0 is current when the popup of window 1 sends newTab. The second tab therefore has to
// show up in window 1, which stays current afterwards.
TEST_F(UiMessages, AMessageRunsInTheWindowThatSentIt) {
  const uint64_t parked = park_window_with_tab(1, WindowKind::Normal);
  const std::string marker = mark("popup of window 1");
  EXPECT_EQ(run_ui_message(app, services, R"({"cmd":"newTab"})", FromPopup{1}), UiMessageOutcome::Handled);
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u);
  EXPECT_NE(app.win.tabs.active, parked);
  EXPECT_EQ(crumbs_since(marker), std::vector<std::string>{"Popup NewTab"});
}

// The texts fail in different ways: no JSON, an unknown command name, a missing id and a trailing
// comma. The outcome is still Handled, which says that the sending window exists, not that a
// command ran.
TEST_F(UiMessages, TextThatIsNoCommandRunsNothingAndIsLogged) {
  const uint64_t tab = open("https://a.example/");
  const std::string close = R"({"cmd":"closeTab"})";  // no id
  for (const std::string& text : {std::string("not json"), std::string(R"({"cmd":"closeTabs","id":1})"), close,
                                  R"({"cmd":"closeTab","id":)" + std::to_string(tab) + ",}"}) {
    SCOPED_TRACE(text);
    const std::string marker = mark(text);
    // Warnings pile up over the loop, so each text is checked for exactly one more than before.
    const size_t warnings = logs.messages(log::Level::Warn).size();
    EXPECT_EQ(run_ui_message(app, services, text, FromChrome{0}), UiMessageOutcome::Handled);
    EXPECT_EQ(tab_ids(), std::vector<uint64_t>{tab});
    EXPECT_EQ(crumbs_since(marker), std::vector<std::string>{});
    const std::vector<std::string> warned = logs.messages(log::Level::Warn);
    ASSERT_EQ(warned.size(), warnings + 1);
    EXPECT_TRUE(warned.back().starts_with("IPC không hợp lệ (")) << warned.back();
  }
}

// The window's own services: the fullscreen switch keeps the native
// window and the record together and frames the page over the whole window.
class BrowserServices : public Dispatch {
 protected:
  AppCommandServices browser;
};

// The same message is sent twice and works as a toggle, so the second step depends on the state
// the first one left.
TEST_F(BrowserServices, FullscreenTogglesNativeWindowAndRecordTogether) {
  const uint64_t tab = open("https://a.example/");
  struct Step {
    bool fullscreen;
    platform::RectPt page;
  };
  // In fullscreen the page fills the whole 1280 × 820. Back in the window it starts 90 down and
  // keeps 820 − 90 = 730 of the height.
  const Step steps[] = {{true, {0, 0, 1280, 820}}, {false, {0, 90, 1280, 730}}};
  for (const Step& s : steps) {
    // Clears state_dirty, so that finding it set below is the work of this toggle and not of the
    // one before.
    clear_flags();
    EXPECT_EQ(run_ui_message(app, browser, R"({"cmd":"window","action":"fullscreen"})", FromChrome{0}),
              UiMessageOutcome::Handled);
    EXPECT_EQ(app.win.fullscreen, s.fullscreen);
    EXPECT_EQ(native().is(platform::Window::Fullscreen), s.fullscreen);
    EXPECT_TRUE(app.win.state_dirty);
    EXPECT_EQ(view_of(tab)->frame(), s.page);
  }
}

}  // namespace
}  // namespace orvel::win::testing
