/*
 * Runs the commands a window's chrome page sends about its own window: ready, content insets,
 * window buttons, shortcuts by name and split actions. Each test fills in a decoded command,
 * passes it to the fixture's run and reads the effects from the flags and fields of app, the calls
 * recorded by services and the journal of the native window. The table tests go through their
 * cases in one window, so they reset what the previous case may have left before comparing. The
 * ui_scale worked out from the insets also matters for splits, where it converts the divider's
 * position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "command_fixture.h"
#include "core/shortcuts/shortcut_action.h"
#include "win/app/keyboard_focus.h"
#include "win/app/ui_state.h"

namespace orvel::win::testing {
namespace {

using ipc::cmd::ContentInsets;
using ipc::cmd::Split;
using ipc::cmd::Window;

// NaN compares false with every number, so a plain range check doesn't settle what happens to it;
// it needs cases of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The commands as the chrome page sends them, absent fields left out.
ContentInsets insets(double left, double top, double right, double bottom, std::optional<double> vw = std::nullopt,
                     std::optional<double> dpr = std::nullopt) {
  // The viewport width comes before dpr in the parameters, so a call with five numbers sets vw and
  // leaves dpr absent.
  ContentInsets cmd;
  cmd.left = left;
  cmd.top = top;
  cmd.right = right;
  cmd.bottom = bottom;
  cmd.dpr = dpr;
  cmd.vw = vw;
  return cmd;
}

Window window(std::string action, std::optional<std::string> dir = std::nullopt) {
  Window cmd;
  cmd.action = std::move(action);
  cmd.dir = std::move(dir);
  return cmd;
}

// The parameters run id, side, x, done, so a divider case passes two empty values before its x.
Split split(std::string action, std::optional<uint64_t> id = std::nullopt,
            std::optional<std::string> side = std::nullopt, std::optional<double> x = std::nullopt,
            std::optional<bool> done = std::nullopt) {
  Split cmd;
  cmd.action = std::move(action);
  cmd.id = id;
  cmd.x = x;
  cmd.side = std::move(side);
  cmd.done = done;
  return cmd;
}

class ShellCommands : public CommandWindow {};

TEST_F(ShellCommands, ReadyAsksForAFullSnapshot) {
  app.win.shell_ready = false;
  run(ipc::cmd::Ready{});
  EXPECT_TRUE(app.win.shell_ready);
  EXPECT_TRUE(app.win.state_dirty);
}

TEST_F(ShellCommands, TheAddressFieldAskedForBeforeReadyGetsTheKeyboardOnceReady) {
  app.win.shell_ready = false;
  // While the shell isn't ready the request is held instead of sent. The first Ready delivers it
  // and uses it up.
  focus_shell_view(app);
  EXPECT_EQ(shell_messages("focusOmnibox"), 0u);
  run(ipc::cmd::Ready{});
  EXPECT_EQ(shell_messages("focusOmnibox"), 1u);
  // Once: a later ready (the page reloaded) asks nothing of it.
  run(ipc::cmd::Ready{});
  EXPECT_EQ(shell_messages("focusOmnibox"), 1u);
}

TEST_F(ShellCommands, APageThatSaysItIsReadyIsSentTheWholeStateNext) {
  add_tab("https://a.vn/");
  send_ui_state_changes(app);
  // Flips one setting after the whole state has gone out, so the next send has a difference and
  // goes out as a part.
  app.settings.show_bookmarks_bar = !app.settings.show_bookmarks_bar;
  send_ui_state_changes(app);
  EXPECT_EQ(shell_messages(R"("partial":true)"), 1u);
  // The page loaded again (its process ended and came back): it has no
  // state to lay a part over.
  run(ipc::cmd::Ready{});
  send_ui_state_changes(app);
  // Three in all: the whole state, the part after the changed setting, and the whole state again
  // after Ready. The number of parts therefore stays at 1.
  EXPECT_EQ(shell_messages(R"("type":"state")"), 3u);
  EXPECT_EQ(shell_messages(R"("partial":true)"), 1u);
}

TEST_F(ShellCommands, ContentInsetsScaleFollowsTheChromePageViewport) {
  struct Case {
    const char* name;
    double window_pt;
    double backing;
    std::optional<double> vw;
    double scale;
  };
  const Case cases[] = {
      {"vw 1000 in 1100 pt", 1100, 1, 1000, 1.1},
      {"the same on a 2x screen", 1100, 2, 1000, 1.1},
      {"vw 1020: ratio 1.078 to two decimals", 1100, 1, 1020, 1.08},
      {"vw below 200", 1100, 1, 199, 1.0},
      {"vw absent", 1100, 1, std::nullopt, 1.0},
      {"vw not a number", 1100, 1, kNaN, 1.0},
      {"ratio 1.02 is no change", 1020, 1, 1000, 1.0},
      {"ratio 0.98 is no change either", 980, 1, 1000, 1.0},
      {"ratio 1.04 scales", 1040, 1, 1000, 1.04},
      {"ratio above 3", 1100, 1, 300, 1.0},
      {"ratio below 0.5", 400, 1, 1000, 1.0},
      {"ratio 0.5 scales", 500, 1, 1000, 0.5},
  };
  for (const Case& c : cases) {
    native().set_scale(c.backing);
    native().set_inner_size(c.window_pt, 820);
    // Cleared after the native window is resized, so that the one relayout expected below belongs
    // to the insets.
    services.calls.clear();
    run(insets(10, 90, 0, 20, c.vw, 2.0));
    EXPECT_DOUBLE_EQ(app.win.ui_scale, c.scale) << c.name;
    // Insets arrive in page pixels and are stored in window points: at 1.1 a top of 90 becomes 99
    // and a left of 10 becomes 11.
    EXPECT_DOUBLE_EQ(app.win.insets.left, 10 * c.scale) << c.name;
    EXPECT_DOUBLE_EQ(app.win.insets.top, 90 * c.scale) << c.name;
    EXPECT_DOUBLE_EQ(app.win.insets.bottom, 20 * c.scale) << c.name;
    EXPECT_EQ(services.calls, std::vector<std::string>{"relayout"}) << c.name;
  }
}

TEST_F(ShellCommands, ContentInsetsStayWithinTheWindowRange) {
  struct Case {
    const char* name;
    double css;
    double stored;
  };
  // The range is 0 to 4000. Infinity isn't cut to 4000 but becomes 0, the same as NaN.
  const Case cases[] = {
      {"too large", 5000, 4000}, {"negative", -5, 0},      {"not a number", kNaN, 0},
      {"infinite", kInf, 0},     {"in range", 72.5, 72.5},
  };
  for (const Case& c : cases) {
    // Without vw the scale is 1, so the numbers are checked against the range as they come.
    run(insets(c.css, c.css, c.css, c.css));
    EXPECT_EQ(app.win.insets, (Insets{c.stored, c.stored, c.stored, c.stored})) << c.name;
  }
  // Scaling is applied before the range: 3700 × 1.1 is past the top.
  native().set_inner_size(1100, 820);
  // 3700 × 1.1 = 4070 is cut to 4000. Limiting before scaling would let 3700 through and store
  // 4070.
  run(insets(0, 3700, 0, 0, 1000));
  EXPECT_DOUBLE_EQ(app.win.insets.top, 4000);
}

TEST_F(ShellCommands, ContentInsetsLogsOnlyANewScale) {
  native().set_inner_size(1100, 820);
  run(insets(0, 0, 0, 0, 1000, 2.0));
  run(insets(0, 0, 0, 0, 1000));  // unchanged: no second line
  run(insets(0, 0, 0, 0, 1020));
  run(insets(0, 0, 0, 0));  // back to 1.0: nothing to say
  // Two lines for four commands: 1100 / 1000 logs 1.10, the repeat logs nothing, 1100 / 1020 logs
  // 1.08, and the return to 1.0 is silent. The dpr appears in the text although the scale doesn't
  // use it.
  EXPECT_EQ(infos(), (std::vector<std::string>{
                         "giao diện hiển thị theo tỉ lệ 1.10 so với cửa sổ (dpr Some(2)); quy đổi lại vị trí trang",
                         "giao diện hiển thị theo tỉ lệ 1.08 so với cửa sổ (dpr None); quy đổi lại vị trí trang",
                     }));
}

// Quit and close only set flags on app, and fullscreen goes through services; the others act on
// the native window directly. A peek window ignores minimize and maximize, while a small window
// can still be minimized. Resizing needs a known edge and a window that isn't maximised. Only
// maximize marks the state as changed.
TEST_F(ShellCommands, WindowButtons) {
  struct Case {
    const char* name;
    Window cmd;
    WindowKind::Kind kind;
    bool maximized_before;
    std::vector<std::string> window_ops;  // what the native window was asked
    std::vector<std::string> calls;
    bool quit, close, state_dirty;
  };
  using K = WindowKind;
  const Case cases[] = {
      {"quit", window("quit"), K::Normal, false, {}, {}, true, false, false},
      {"close", window("close"), K::Normal, false, {}, {}, false, true, false},
      {"fullscreen", window("fullscreen"), K::Normal, false, {}, {"toggle_fullscreen"}, false, false, false},
      {"drag", window("drag"), K::Normal, false, {"begin_move_drag"}, {"close_popup"}, false, false, false},
      {"minimize", window("minimize"), K::Normal, false, {"set 2=true"}, {}, false, false, false},
      {"minimize in a peek window", window("minimize"), K::Peek, false, {}, {}, false, false, false},
      {"minimize in a small window", window("minimize"), K::Small, false, {"set 2=true"}, {}, false, false, false},
      {"maximize", window("maximize"), K::Normal, false, {"set 3=true"}, {}, false, false, true},
      {"maximize again restores", window("maximize"), K::Normal, true, {"set 3=false"}, {}, false, false, true},
      {"maximize in a peek window", window("maximize"), K::Peek, false, {}, {}, false, false, false},
      {"resize from a corner",
       window("resize", "se"),
       K::Normal,
       false,
       {"begin_resize_drag 6"},
       {},
       false,
       false,
       false},
      {"resize of a maximised window", window("resize", "se"), K::Normal, true, {}, {}, false, false, false},
      {"resize without an edge", window("resize"), K::Normal, false, {}, {}, false, false, false},
      {"resize from no edge", window("resize", "up"), K::Normal, false, {}, {}, false, false, false},
      {"unknown", window("shrink"), K::Normal, false, {}, {}, false, false, false},
  };
  for (const Case& c : cases) {
    app.quit = app.close_pending = app.win.state_dirty = false;
    app.win.kind.kind = c.kind;
    // Set for every case, because maximize is a toggle and its result depends on this state.
    native().set(platform::Window::Maximized, c.maximized_before);
    services.calls.clear();
    // Cleared last, so that preparing the window doesn't count among the operations of the
    // command.
    desktop.clear_journal();
    run(c.cmd);
    EXPECT_EQ(ops(fmt::format("window {}", native().id())), c.window_ops) << c.name;
    EXPECT_EQ(services.calls, c.calls) << c.name;
    EXPECT_EQ(app.quit, c.quit) << c.name;
    EXPECT_EQ(app.close_pending, c.close) << c.name;
    EXPECT_EQ(app.win.state_dirty, c.state_dirty) << c.name;
  }
}

TEST_F(ShellCommands, AShortcutNameReachesTheLoopAsItsAction) {
  // The channel's callback does nothing; the test takes the events out itself with pop.
  auto channel = std::make_shared<platform::Channel<AppEvent>>([] {});
  app.proxy = AppProxy(channel);
  // An id other than 0 shows that the event carries the id of the current window and not a
  // default.
  app.win.id = 3;
  struct Case {
    const char* name;
    std::optional<ShortcutCode> posted;
  };
  // Numbers in names count from 1 and the index from 0, so tab12 gives 11 and space9 gives 8; a
  // name without a number gives 0. Names are matched by case, so "devTools" posts nothing where
  // "devtools" does.
  const Case cases[] = {
      {"tab12", ShortcutCode{ShortcutAction::Tab, 11}},
      {"space9", ShortcutCode{ShortcutAction::Space, 8}},
      {"devtools", ShortcutCode{ShortcutAction::Devtools, 0}},
      {"Reload", std::nullopt},
      {"devTools", std::nullopt},
  };
  for (const Case& c : cases) {
    run(ipc::cmd::Shortcut{c.name});
    auto event = channel->pop();
    // Once this holds, an absent event means that none was expected, and the case can be skipped
    // below.
    ASSERT_EQ(event.has_value(), c.posted.has_value()) << c.name;
    if (!event) continue;
    const auto& shortcut = std::get<AppEvent::Shortcut>(event->value);
    EXPECT_EQ(shortcut.window, 3u) << c.name;
    EXPECT_EQ(shortcut.tab, std::nullopt) << c.name;
    EXPECT_EQ((ShortcutCode{shortcut.action, shortcut.index}), *c.posted) << c.name;
  }
}

// Most of the work is handed to services, so the cases check which call is made and with what.
// Starting a split, dragging or dropping needs a tab id and does nothing without one; a drag
// without a side is still passed on, as "none". "even" does its own work and marks both state and
// session as changed even with no split, while "cancel" acts only when an offer is pending.
TEST_F(ShellCommands, SplitActions) {
  struct Case {
    const char* name;
    Split cmd;
    bool has_split;
    bool pending;
    std::vector<std::string> calls;
    bool state_dirty, session_dirty;
  };
  const Case cases[] = {
      {"with", split("with", 7), false, false, {"start_split 7"}, false, false},
      {"with without a tab", split("with"), false, false, {}, false, false},
      {"drag", split("drag", 7, "left"), false, false, {"offer_split_on_drag 7 left"}, false, false},
      {"drag without a side", split("drag", 7), false, false, {"offer_split_on_drag 7 none"}, false, false},
      {"drag without a tab", split("drag", std::nullopt, "left"), false, false, {}, false, false},
      {"drop", split("drop", 7), false, false, {"start_split_by_drag 7"}, false, false},
      {"drop without a tab", split("drop"), false, false, {}, false, false},
      {"swap", split("swap"), false, false, {"swap_split_panes"}, false, false},
      {"new", split("new"), false, false, {"split_with_new_tab"}, false, false},
      {"off", split("off"), false, false, {"end_split"}, false, false},
      {"even", split("even"), true, false, {"relayout"}, true, true},
      {"even without a split", split("even"), false, false, {"relayout"}, true, true},
      {"divider in page pixels",
       split("divider", std::nullopt, std::nullopt, 100, true),
       true,
       false,
       {"drag_split_divider true 110.0"},
       false,
       false},
      {"divider without x", split("divider"), true, false, {"drag_split_divider false nan"}, false, false},
      {"cancel with an offer", split("cancel"), false, true, {"relayout"}, true, false},
      {"cancel without an offer", split("cancel"), false, false, {}, false, false},
      {"unknown without an offer", split("zigzag"), false, false, {}, false, false},
  };
  // The divider's x is converted with this scale: 100 page pixels × 1.1 = 110.0. A missing x is
  // passed on as NaN and a missing done as false.
  app.win.ui_scale = 1.1;
  for (const Case& c : cases) {
    clear_flags();
    services.calls.clear();
    // The ratio starts at 0.3, so that the 0.5 set by "even" shows as a change. Tabs 1 and 2
    // aren't opened; the record alone is enough here.
    app.win.tabs.split = c.has_split ? std::optional(tabs::SplitState{1, 2, 0.3}) : std::nullopt;
    app.win.split_pending = c.pending ? std::optional(SplitPending{.dragged = 1, .a = 1, .b = 2}) : std::nullopt;
    run(c.cmd);
    EXPECT_EQ(services.calls, c.calls) << c.name;
    EXPECT_EQ(app.win.state_dirty, c.state_dirty) << c.name;
    EXPECT_EQ(app.session_dirty, c.session_dirty) << c.name;
    // Without a split there is no ratio to read.
    if (c.cmd.action == "even" && c.has_split) {
      EXPECT_DOUBLE_EQ(app.win.tabs.split->ratio, 0.5);
    }
    // No offer may remain, whether or not there was one before.
    if (c.cmd.action == "cancel") {
      EXPECT_FALSE(app.win.split_pending) << c.name;
    }
  }
}

}  // namespace
}  // namespace orvel::win::testing
