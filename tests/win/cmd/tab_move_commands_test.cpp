/*
 * Runs tab and window commands through the command fixture and checks what they leave behind: tab
 * order, dirty flags, recorded service calls and queued window actions. The first two tests run
 * tables of cases against one window, so state carries over from case to case. The profile made in
 * SetUp gives them a second profile beside "default".
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"

namespace orvel::win::testing {
namespace {

class MoveCommands : public CommandWindow {
 protected:
  std::string work;

  void SetUp() override { work = profiles::create_profile(app.profiles, "Việc", std::nullopt).id; }

  // Looks a tab up by address, profile and privacy, because a reopened tab no longer answers to
  // the id the test holds.
  bool has_tab_with(const std::string& url, const std::string& profile, bool incognito) const {
    return std::any_of(app.win.tabs.tabs.begin(), app.win.tabs.tabs.end(), [&](const tabs::Tab& t) {
      return t.url == url && t.profile == profile && t.incognito == incognito;
    });
  }
};

// Two of the five cases move something: b goes before a, then the group holding c goes before b,
// which gives c, b, a, other. The refused moves must leave both the flags and this order alone.
TEST_F(MoveCommands, MovesMarkStateAndSessionOnlyWhenSomethingMoved) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  const uint64_t c = open("https://c.example/");
  const uint64_t other = open("https://other.example/", work);
  const uint64_t group = *tabs::create_group(app.win.tabs, std::vector<uint64_t>{c}, "Nhóm", std::nullopt);
  struct Case {
    const char* name;
    std::function<void()> command;
    bool moved;
  };
  const Case cases[] = {
      {"tab before another",
       [&] {
         run(ipc::cmd::MoveTab{b, a, false});
       },
       true},
      {"tab to another profile key",
       [&] {
         // The tab other lives in the work profile and b in the default one, so b may not be
         // placed beside it.
         run(ipc::cmd::MoveTab{b, other, false});
       },
       false},
      {"unknown tab",
       [&] {
         run(ipc::cmd::MoveTab{999, a, true});
       },
       false},
      {"group before a tab",
       [&] {
         run(ipc::cmd::MoveGroup{group, b, false});
       },
       true},
      {"unknown group",
       [&] {
         run(ipc::cmd::MoveGroup{group + 1, b, false});
       },
       false},
  };
  for (const Case& c : cases) {
    // Without this, a flag set by an earlier successful move would still be up when a refused one
    // is checked.
    clear_flags();
    c.command();
    EXPECT_EQ(app.win.state_dirty, c.moved) << c.name;
    EXPECT_EQ(app.session_dirty, c.moved) << c.name;
  }
  EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{c, b, a, other}));
}

TEST_F(MoveCommands, MovingToAProfileReopensTheAddressThere) {
  struct Case {
    const char* name;
    std::string from_profile;
    bool from_private;
    std::string to_profile;
    bool reopened;
  };
  const Case cases[] = {
      {"to another profile", "default", false, "WORK", true},
      {"to its own profile", "default", false, "default", false},
      {"private tab to its own profile", "default", true, "default", true},
      {"private tab to another profile", "default", true, "WORK", true},
      {"to a profile that does not exist", "default", false, "p99", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The profile's id exists only at run time, so the table holds the marker "WORK" and it is
    // swapped here.
    const std::string from = c.from_profile == "WORK" ? work : c.from_profile;
    const std::string to = c.to_profile == "WORK" ? work : c.to_profile;
    // A fresh address for each case keeps has_tab_with from matching a tab left by an earlier one.
    const std::string url = fmt::format("https://page{}.example/", ++n);
    const uint64_t id = open(url, from, c.from_private);
    // Taken after the tab opens: a reopening removes one tab and adds one, so the total must stay
    // equal either way.
    const size_t count = app.win.tabs.tabs.size();
    run(ipc::cmd::MoveTabToProfile{id, to});
    EXPECT_EQ(tabs::tab_by_id(app.win.tabs, id) == nullptr, c.reopened) << c.name;
    EXPECT_EQ(app.win.tabs.tabs.size(), count) << c.name;
    if (c.reopened) {
      EXPECT_TRUE(has_tab_with(url, to, false)) << c.name;
      EXPECT_EQ(tab(*app.win.tabs.active).url, url) << c.name;
    }
  }
  const size_t count = app.win.tabs.tabs.size();
  run(ipc::cmd::MoveTabToProfile{999, work});
  EXPECT_EQ(app.win.tabs.tabs.size(), count);
}

TEST_F(MoveCommands, TabsLeaveForWindowsOfTheirOwn) {
  run(ipc::cmd::DetachTab{4});
  run(ipc::cmd::MoveTabToNewWindow{5});
  run(ipc::cmd::ToMainWindow{});
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"drag_tab_out 4 true", "drag_tab_out 5 false", "merge_window_into"}));

  for (const std::optional<bool> incognito : {std::optional<bool>{}, std::optional(true), std::optional(false)}) {
    app.pending_actions.clear();
    // Resetting the deadline ties the later match with desktop.now() to this command, not to the
    // previous pass.
    app.win.deadline = {};
    ipc::cmd::NewWindow cmd;
    cmd.incognito = incognito;
    run(cmd);
    ASSERT_EQ(app.pending_actions.size(), 1u);
    const auto& action = std::get<PendingWindowAction::NewWindow>(app.pending_actions[0].value);
    EXPECT_EQ(action.incognito, incognito.value_or(false));
    EXPECT_EQ(app.win.deadline, desktop.now());
  }
}

}  // namespace
}  // namespace orvel::win::testing
