/*
 * Drives the side panel and side app commands and compares the exact list of service calls each
 * one makes. Commands are run with a source, since a toast goes back to the internal page that
 * asked and to no other source tried here. The app list lives in the settings: adding and removing
 * push the settings and prune the side views, while a move pushes the settings and the side state.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/ipc/page_calls.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;
using ipc::cmd::SideAppAdd;
using ipc::cmd::SideAppMove;
using ipc::cmd::SideAppRemove;
using ipc::cmd::SidePanel;

SideApp side(std::string id) {
  return SideApp{id, "App " + id, "https://" + id + ".example.com/"};
}

class SideCommands : public CommandWindow {
 protected:
  // Two apps in a known order, so that appending, removing and moving can be checked against the
  // whole list.
  SideCommands() { app.settings.side_apps = {side("a"), side("b")}; }

  // The messages an internal page in `tab` received.
  std::vector<std::string> page_scripts(uint64_t tab) const {
    // Journal entries for scripts start with "evaluate ", which is nine characters long; substr(9)
    // leaves the bare script, ready to compare with toast().
    std::vector<std::string> scripts;
    for (const auto& op : ops("view tab-" + std::to_string(tab)))
      if (op.starts_with("evaluate ")) scripts.push_back(op.substr(9));
    return scripts;
  }

  static std::string toast(const std::string& text) {
    return ipc::js_call_value("__orvelReceive", json::Value{{"type", "toast"}, {"text", text}});
  }
};

TEST_F(SideCommands, PanelActions) {
  struct Case {
    SidePanel cmd;
    std::vector<std::string> calls;
  };
  // A scale other than 1 shows which action uses it: "resize" turns 200.0 into 200.0 * 1.5 =
  // 300.0, while "resizeTo" passes 200.0 on unchanged.
  app.win.ui_scale = 1.5;
  // For both resize actions the second field matters only as "done", which gives true; "zalo" or
  // nothing gives false. A missing number becomes 0.0. An action that is not known here goes on to
  // run_side_panel_action, with "none" for the missing text and without its number.
  const Case cases[] = {
      {{"ready", std::nullopt, std::nullopt}, {"side_header_ready", "push_side_state"}},
      {{"resize", "done", 200.0}, {"set_side_panel_width 300.0 true"}},
      {{"resize", std::nullopt, std::nullopt}, {"set_side_panel_width 0.0 false"}},
      {{"resizeTo", "zalo", 200.0}, {"set_side_panel_width 200.0 false"}},
      {{"resizeTo", "done", 410.0}, {"set_side_panel_width 410.0 true"}},
      {{"toggle", "zalo", std::nullopt}, {"run_side_panel_action toggle zalo"}},
      {{"nonsense", std::nullopt, 3.0}, {"run_side_panel_action nonsense none"}},
  };
  for (const Case& c : cases) {
    services.calls.clear();
    run(c.cmd);
    EXPECT_EQ(services.calls, c.calls) << c.cmd.action;
  }
}

TEST_F(SideCommands, APinnedAppIsAppendedAndTheAskingPageTold) {
  const uint64_t page = open("orvel://localhost/settings");
  // Only the preset is named; the app's name and address in the expected list come from the preset
  // itself.
  run(SideAppAdd{.preset = "zalo", .name = std::nullopt, .url = std::nullopt}, IpcSource::page(page));
  EXPECT_EQ(app.settings.side_apps,
            (std::vector<SideApp>{side("a"), side("b"), SideApp{"zalo", "Zalo", "https://chat.zalo.me/"}}));
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"push_settings", "prune_side_views"}));
  EXPECT_EQ(page_scripts(page), std::vector<std::string>{toast("Đã ghim Zalo vào thanh bên")});
}

TEST_F(SideCommands, ARefusedAppIsReportedOnlyToAnAskingInternalPage) {
  const uint64_t page = open("orvel://localhost/settings");
  const SideAppAdd bad{.preset = std::nullopt, .name = "x", .url = "not an address"};
  const std::vector<SideApp> before = app.settings.side_apps;

  run(bad, IpcSource::page(page));
  EXPECT_EQ(page_scripts(page), std::vector<std::string>{toast("Địa chỉ không hợp lệ — ví dụ: chat.zalo.me")});

  // The shell and the popup are refused in the same way but get no toast, so the page still has
  // the single one from before.
  run(bad, IpcSource::shell());
  run(bad, IpcSource::popup());
  EXPECT_EQ(page_scripts(page).size(), 1u);
  EXPECT_EQ(app.settings.side_apps, before);
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(SideCommands, RemovingDropsEveryAppWithTheIdAndAlwaysRefreshes) {
  // The id "a" appears twice, on both sides of "b", so a removal that stopped at the first match
  // would leave one behind.
  app.settings.side_apps = {side("a"), side("b"), side("a")};
  run(SideAppRemove{.id = "a"});
  EXPECT_EQ(app.settings.side_apps, std::vector<SideApp>{side("b")});
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"push_settings", "prune_side_views"}));

  app.settings_dirty = false;
  services.calls.clear();
  // An id that matches nothing leaves the list alone, yet the settings are still marked and both
  // calls are made again.
  run(SideAppRemove{.id = "none"});
  EXPECT_EQ(app.settings.side_apps, std::vector<SideApp>{side("b")});
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"push_settings", "prune_side_views"}));
}

TEST_F(SideCommands, MovingRefreshesOnlyWhenTheAppMoved) {
  // "a" is already first, so a step of -1 has nowhere to go and nothing is marked or pushed.
  run(SideAppMove{.id = "a", .delta = -1});
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_FALSE(app.win.state_dirty);
  EXPECT_TRUE(services.calls.empty());

  // A step past the end is clamped: from index 0 by 5 in a list of two, "a" stops at index 1.
  run(SideAppMove{.id = "a", .delta = 5});
  EXPECT_EQ(app.settings.side_apps, (std::vector<SideApp>{side("b"), side("a")}));
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"push_settings", "push_side_state"}));
}

}  // namespace
}  // namespace orvel::win::testing
