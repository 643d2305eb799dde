/*
 * Drives handle_event with window, application and end-of-turn events against a simulated desktop,
 * and checks what the loop does around its services. Each send() passes the same app,
 * RecordingLoop and flow, so state carries over from one event to the next unless a test resets
 * it. Results are read from four places: the services' call list, the wait or exit order left in
 * flow, the log, and the files written to the fixture's directory. The log texts are Vietnamese
 * and are compared literally.
 */
#include "win/mod/handle_event.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/runstate/run_state.h"
#include "support/data_key.h"
#include "win/app/tab_fixture.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using platform::WindowEvent;
using std::chrono::milliseconds;

// Writes down what the loop hands on; a step named in `raise_in` fails as
// a broken invariant does.
class RecordingLoop final : public LoopServices {
 public:
  // commands() has to return a reference to something that lives as long as the loop, so this
  // do-nothing object is kept as a member.
  struct NoCommands final : CommandServices {
    void relayout(App&) override {}
    void toggle_fullscreen(App&) override {}
  } no_commands;
  std::vector<std::string> calls;
  // Takes effect for the three saves alone, since they are the calls that go through step():
  // "flush_history", "save_bookmarks" or "save_downloads".
  std::string raise_in;
  // At zero a quit goes ahead without a question, which the other quitting tests rely on.
  size_t downloads = 0;

  CommandServices& commands() override { return no_commands; }
  // The window id is read while the event is being handled, so "ShellIpc in 1" proves that window
  // 1 was the active one at that moment, not merely that the event arrived.
  void user_event(App& app, AppEvent&& event) override {
    calls.push_back(fmt::format("{} in {}", user_event_name(event), app.win.id));
  }
  void tick(App&) override { calls.push_back("tick"); }
  void place_toolbar_on_move(App&) override { calls.push_back("place_toolbar"); }
  void press_edges(App&, bool pressed) override { calls.push_back(fmt::format("press {}", pressed)); }
  size_t unfinished_downloads(const App&) override { return downloads; }
  void flush_history(App&) override { step("flush_history"); }
  void save_bookmarks(App&) override { step("save_bookmarks"); }
  // Logged under a shorter name than the method's, and raise_in has to use that shorter name too.
  void save_downloads_and_usage(App&) override { step("save_downloads"); }

 private:
  // The name is written down before the failure is raised, so a save that fails still appears in
  // calls and its place in the order can be checked.
  void step(const std::string& name) {
    calls.push_back(name);
    if (name == raise_in) broken_invariant("failed on purpose in " + name);
  }
};

class LoopHandler : public testing::TabWindow {
 protected:
  RecordingLoop services;
  ControlFlow flow;
  std::filesystem::path run_state = dir.path() / "run-state.json";

  LoopHandler() {
    orvel::testing::use_data_key(std::nullopt);
    // Gives the popup a native window with an id of its own, so an event can be addressed to it
    // rather than to the main window.
    app.win.popup_window = desktop.create_window({.kind = platform::WindowSpec::Child}).value();
    // The record on disk starts as running, as it would during a session. A later false can
    // therefore come only from the exit path, and a later true means that path did not mark the
    // run as ended.
    runstate::RunState running;
    running.running = true;
    runstate::write_run_state(run_state, running);
  }

  void send(LoopEvent event) { handle_event(app, services, std::move(event), flow); }
  void send_window(uint64_t native, WindowEvent::Kind kind, bool flag = false) {
    send(WindowEvent{.window = native, .kind = kind, .flag = flag});
  }
  // Follows whichever window is active at the time of the call, so its value changes after a
  // switch.
  uint64_t main_id() const { return app.win.window->id(); }
  void open_popup(const std::string& kind) { app.win.popup = PopupState{kind, desktop.now()}; }
  // Parks the active window and makes a new one of `kind` active.
  void add_window(uint32_t id, WindowKind::Kind kind) { app.windows.push_back(make_window(id, kind)); }
};

TEST_F(LoopHandler, ApplicationEventsRunInTheWindowTheyBelongTo) {
  add_window(1, WindowKind::Normal);
  // The most recently focused window stands last, so window 0 is the newest here.
  app.focus_order = {1, 0};
  switch_to_window(app, 1);
  // Opened while window 1 is active, so the tab belongs to that window. Switching back to 0
  // afterwards means an event for this tab has to bring window 1 forward by itself.
  const uint64_t in_one = add_tab("https://one.example/");
  switch_to_window(app, 0);

  struct Case {
    std::string name;
    AppEvent event;
    std::string handled;  // empty: dropped
  };
  std::vector<Case> cases;
  cases.push_back({"chrome page of window 1", AppEvent::ShellIpc{"{}", 1}, "ShellIpc in 1"});
  cases.push_back({"popup of a closed window", AppEvent::PopupIpc{"{}", 7}, ""});
  cases.push_back({"tab event", AppEvent::TitleChanged{"t", in_one}, "TitleChanged in 1"});
  // Unlike a message from a closed window, an event for an unknown tab is not dropped: it runs in
  // the window that is already active.
  cases.push_back({"tab event of a closed tab", AppEvent::TitleChanged{"t", 999}, "TitleChanged in 0"});
  cases.push_back({"internal page in a tab of window 1",
                   AppEvent::ContentIpc{"orvel://localhost/history", R"({"cmd":"newTab"})", in_one},
                   "ContentIpc in 1"});
  cases.push_back({"menu: newest normal window", AppEvent::MenuCommand{"quit"}, "MenuCommand in 0"});
  // The tab and the window disagree on purpose: the tab lives in window 1 while the field says 0,
  // and the tab wins.
  cases.push_back({"shortcut by tab", AppEvent::Shortcut{.tab = in_one, .window = 0u}, "Shortcut in 1"});
  cases.push_back({"shortcut of a closed window", AppEvent::Shortcut{.window = 9u}, ""});
  for (auto& c : cases) {
    switch_to_window(app, 0);
    services.calls.clear();
    // A follow-up step that changes no window.
    app.mini_player_requested = true;
    // A fresh flow reads Wait, so WaitUntil afterwards shows that the steps following an event
    // ran, and Wait shows that they did not.
    flow = {};
    send(std::move(c.event));
    if (c.handled.empty()) {
      EXPECT_TRUE(services.calls.empty()) << c.name;
      // Nothing follows a dropped event: the request stays pending.
      EXPECT_TRUE(app.mini_player_requested) << c.name;
      EXPECT_EQ(flow.mode, ControlFlow::Wait) << c.name;
    } else {
      EXPECT_EQ(services.calls, std::vector<std::string>{c.handled}) << c.name;
      EXPECT_EQ(flow.mode, ControlFlow::WaitUntil) << c.name;
      EXPECT_FALSE(app.mini_player_requested) << c.name;
    }
    // Put back by hand because a dropped event leaves the request set, and the next case should
    // not inherit it.
    app.mini_player_requested = false;
    app.quit = false;
  }
}

TEST_F(LoopHandler, WindowEventsByTheRoleOfTheirWindow) {
  open_popup("menu");
  // A resize closes the open popup and marks the window state for saving. The log line names the
  // popup's kind and the reason, "window changed size"; a move gives its own reason below.
  send_window(main_id(), WindowEvent::Resized);
  EXPECT_FALSE(app.win.popup);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_EQ(infos().back(), "đóng popup menu: cửa sổ đổi kích thước");

  open_popup("menu");
  send_window(main_id(), WindowEvent::Moved);
  EXPECT_EQ(infos().back(), "đóng popup menu: cửa sổ di chuyển");
  EXPECT_EQ(services.calls.back(), "place_toolbar");

  // Alt+F4 on the popup closes the popup, not the window.
  open_popup("tab");
  // The role comes from the id in the event: the same CloseRequested sent to the main window ends
  // the browser in a later test.
  send_window(app.win.popup_window->id(), WindowEvent::CloseRequested);
  EXPECT_EQ(infos().back(), "đóng popup tab: Alt+F4 trên popup");
  EXPECT_FALSE(app.quit);

  send(WindowEvent{.window = main_id(), .kind = WindowEvent::MouseButton, .button = 1, .flag = true});
  send(WindowEvent{.window = main_id(), .kind = WindowEvent::MouseButton, .button = 3, .flag = true});
  EXPECT_EQ(services.calls.back(), "press true");

  // Losing the focus with a popup open arms the focus check.
  open_popup("menu");
  // The deadline lies 500 ms ahead and the focus check 220 ms ahead. The loop must wake for the
  // earlier of the two, so flow.until is expected at 220.
  app.win.deadline = desktop.now() + milliseconds(500);
  send_window(main_id(), WindowEvent::Focused, false);
  EXPECT_EQ(app.win.window_timer, desktop.now() + milliseconds(220));
  EXPECT_EQ(flow.until, desktop.now() + milliseconds(220));

  // A window the browser does not know: nothing at all happens.
  app.close_pending = true;
  flow = {};
  send_window(12345, WindowEvent::Resized);
  EXPECT_EQ(flow.mode, ControlFlow::Wait);
  EXPECT_TRUE(app.close_pending);
}

TEST_F(LoopHandler, FocusOrderKeepsNormalWindowsOnly) {
  add_window(1, WindowKind::Small);
  add_window(2, WindowKind::Normal);
  app.focus_order = {0, 2};
  // Focusing the small window makes it the active one, as the id check shows, yet leaves the order
  // of normal windows alone.
  send_window(app.windows[0].window->id(), WindowEvent::Focused, true);
  EXPECT_EQ(app.focus_order, (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(app.win.id, 1u);
  // Window 0 is looked up by id because it is no longer app.win after the switch. Its focus moves
  // it to the end, turning {0, 2} into {2, 0}.
  send_window(window_record(app, 0)->window->id(), WindowEvent::Focused, true);
  EXPECT_EQ(app.focus_order, (std::vector<uint32_t>{2, 0}));
}

TEST_F(LoopHandler, ClosingTheLastWindowQuitsCleanly) {
  add_tab("https://a.example/");
  send_window(main_id(), WindowEvent::CloseRequested);
  EXPECT_EQ(flow.mode, ControlFlow::Exit);
  EXPECT_EQ(flow.code, 0);
  EXPECT_TRUE(app.quitting);
  EXPECT_EQ(infos().back(), "Orvel thoát");
  // The constructor wrote true, so false here means the exit path rewrote the file.
  EXPECT_FALSE(runstate::read_run_state(run_state).running);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "session.json"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "stats.json"));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"flush_history", "save_bookmarks", "save_downloads"}));
  EXPECT_TRUE(app.win.views.empty());

  // The loop may deliver more: it only hears the exit order again.
  services.calls.clear();
  // With app.quitting set, another turn ticks and orders the exit once more but does not repeat
  // the saves, so "tick" is the single entry expected.
  flow = {};
  send(platform::AllHandled{});
  EXPECT_EQ(flow.mode, ControlFlow::Exit);
  EXPECT_EQ(services.calls, std::vector<std::string>{"tick"});
}

TEST_F(LoopHandler, ASaveThatFailsLetsTheOthersRunAndLeavesTheRunUnclean) {
  services.raise_in = "flush_history";
  app.quit = true;
  send(platform::AllHandled{});
  EXPECT_EQ(flow.mode, ControlFlow::Exit);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"tick", "flush_history", "save_bookmarks", "save_downloads"}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json"));
  // One failed save is enough to leave the record as running, although the remaining saves and the
  // settings file were still written.
  EXPECT_TRUE(runstate::read_run_state(run_state).running);
  EXPECT_EQ(infos().back(), "Orvel thoát");
}

TEST_F(LoopHandler, UnfinishedDownloadsAskFirst) {
  struct Case {
    bool restart;
    int answer;
    bool quits;
    std::string verb, log;
  };
  // The agreeing case has to stay last: it goes through the real exit, and app.quitting would
  // remain set for any case after it. Answer 1000 stays in the browser and 1001 leaves it. The
  // verb in the question changes from "Quit" to "Restart" with app.restart.
  const Case cases[] = {
      {false, 1000, false, "Thoát", "thoát khi đang tải 3 tệp: ở lại"},
      {true, 1000, false, "Khởi động lại", "thoát khi đang tải 3 tệp: ở lại"},
      {false, 1001, true, "Thoát", "thoát khi đang tải 3 tệp: đồng ý"},
  };
  services.downloads = 3;
  for (const Case& c : cases) {
    // Without this the alert of the previous case would still be counted, and the check for
    // exactly one would fail.
    desktop.clear_journal();
    flow = {};
    app.quit = true;
    app.restart = c.restart;
    open_popup("menu");
    desktop.answer_alert(c.answer);
    send(platform::AllHandled{});
    EXPECT_FALSE(app.win.popup) << c.log;
    const auto alerts = ops("desktop");
    ASSERT_EQ(alerts.size(), 1u) << c.log;
    EXPECT_NE(alerts[0].find("Đang tải tệp — Orvel Browser | Orvel đang tải 3 tệp.\n\n" + c.verb + " bây giờ"),
              std::string::npos)
        << alerts[0];
    EXPECT_NE(alerts[0].find("| 0 | Không, Có"), std::string::npos) << alerts[0];
    // The exit message comes last exactly when the browser quits. For the agreeing case c.log
    // therefore serves only as a label, while the cases that stay compare it below.
    EXPECT_EQ(logs.messages(log::Level::Info).back() == "Orvel thoát", c.quits) << c.log;
    EXPECT_EQ(flow.mode == ControlFlow::Exit, c.quits) << c.log;
    if (!c.quits) {
      // Refusing clears both the quit and the restart request; if they remained, the next turn
      // would find them and ask again.
      EXPECT_EQ(infos().back(), c.log);
      EXPECT_FALSE(app.quit || app.restart);
    }
  }
}

TEST_F(LoopHandler, RestartStartsTheBrowserAgainAfterTheSaves) {
  app.quit = app.restart = true;
  app.update_exe = "/opt/orvel/new-orvel";
  send(platform::AllHandled{});
  EXPECT_EQ(flow.mode, ControlFlow::Exit);
  EXPECT_EQ(flow.code, 0);
  // The new process is given this process's id and told to restore the session. A restart also
  // counts as a clean end, so the run record reads false.
  EXPECT_EQ(ops("desktop"), std::vector<std::string>{fmt::format(
                                "spawn_detached /opt/orvel/new-orvel --restarted={} --restore-session", getpid())});
  EXPECT_FALSE(runstate::read_run_state(run_state).running);
}

TEST_F(LoopHandler, QuitRemembersTheWindowsPlace) {
  auto& native = *desktop.window(main_id());
  // With a scale of 2, mixing physical and logical units would show as doubled or halved numbers.
  // The saved place has to match the values set here: 1000 by 700 at 40, 30.
  native.set_scale(2);
  app.win.window->set_inner_size(1000, 700);
  app.win.window->set_outer_pos({40, 30});
  app.quit = true;
  send(platform::AllHandled{});
  EXPECT_EQ(app.settings.window, (WindowState{.x = 40, .y = 30, .width = 1000, .height = 700, .maximized = false}));

  // A zoomed window keeps the size it returns to.
  app.quitting = false;
  // These numbers differ from the window's real 1000 by 700, so the check can tell kept values
  // from measured ones. Saving a maximized window changes just the maximized flag.
  app.settings.window = {.x = 1, .y = 2, .width = 800, .height = 600};
  app.win.window->set(platform::Window::Maximized, true);
  send(platform::AllHandled{});
  EXPECT_EQ(app.settings.window, (WindowState{.x = 1, .y = 2, .width = 800, .height = 600, .maximized = true}));
}

}  // namespace
}  // namespace orvel::win
