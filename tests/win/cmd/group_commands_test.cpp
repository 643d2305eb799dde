/*
 * Sends group commands through the fixture window and checks what they leave behind: the groups,
 * each tab's membership, the active tab and the two dirty flags. Three tabs are opened in a fixed
 * order before each test, and the expected results lean on that order. The last test runs no
 * command and compares the rows of the tab order with the active tab and the profile setting.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "win/app/tab_order_rows.h"

namespace orvel::win::testing {
namespace {

// Name and color stay unset so that the command carries at most the folding; with `collapsed`
// unset too, it names a group and asks for no change.
ipc::cmd::UpdateGroup collapse(uint64_t group, std::optional<bool> collapsed) {
  ipc::cmd::UpdateGroup cmd;
  cmd.id = group;
  cmd.name = std::nullopt;
  cmd.color = std::nullopt;
  cmd.collapsed = collapsed;
  return cmd;
}

class GroupCommands : public CommandWindow {
 protected:
  uint64_t a = 0, b = 0, c = 0;

  void SetUp() override {
    a = open("https://a.example/");
    b = open("https://b.example/");
    c = open("https://c.example/");
  }

  uint64_t group_of(std::vector<uint64_t> ids) { return *tabs::create_group(app.win.tabs, ids, "Nhóm", std::nullopt); }
};

TEST_F(GroupCommands, CreatingMarksOnlyAGroupMade) {
  ipc::cmd::CreateGroup cmd;
  cmd.tabIds = {b, c};
  cmd.name = "Đọc sau";
  cmd.color = std::nullopt;
  run(cmd);
  ASSERT_EQ(app.win.tabs.groups.size(), 1u);
  EXPECT_EQ(app.win.tabs.groups[0].name, "Đọc sau");
  EXPECT_TRUE(app.win.state_dirty && app.session_dirty);

  // A private tab alone makes no group. The flags are cleared after it is opened, so what is
  // checked next comes from the refused command only.
  const uint64_t secret = open("https://secret.example/", std::nullopt, true);
  clear_flags();
  cmd.tabIds = {secret};
  run(cmd);
  EXPECT_EQ(app.win.tabs.groups.size(), 1u);
  EXPECT_FALSE(app.win.state_dirty || app.session_dirty);
}

// The numbers in a case are places in {a, b, c}, counted from 1. With members {2, 3} and active 3,
// tabs b and c are folded while c is active, so a (1) becomes active. With all three folded there
// is no tab outside, and the active one stays.
TEST_F(GroupCommands, CollapsingTheActiveTabsGroupMovesToTheFirstListedTabOutside) {
  struct Case {
    const char* name;
    std::vector<uint64_t> members;  // in the SetUp's order: a, b, c
    uint64_t active;
    std::optional<bool> collapsed;
    uint64_t active_after;
  };
  // Tabs a, b, c in that order; the group is made of `members`.
  const Case cases[] = {
      {"active tab in the group", {2, 3}, 3, true, 1},
      {"group holds the first tabs", {1, 2}, 1, true, 3},
      {"every tab in the group", {1, 2, 3}, 2, true, 2},
      {"active tab outside the group", {2, 3}, 1, true, 1},
      {"expanding", {2, 3}, 3, false, 3},
      {"only renaming", {2, 3}, 3, std::nullopt, 3},
  };
  for (const Case& k : cases) {
    const std::vector<uint64_t> ids = {a, b, c};
    // The cases share one window, so the members of the last case's group must leave it before the
    // next group is made.
    for (uint64_t id : ids) tabs::set_tab_group(app.win.tabs, id, std::nullopt);
    std::vector<uint64_t> members;
    for (uint64_t m : k.members) members.push_back(ids[m - 1]);
    const uint64_t group = group_of(members);
    activate_tab(app, ids[k.active - 1]);
    clear_flags();
    run(collapse(group, k.collapsed));
    EXPECT_EQ(*app.win.tabs.active, ids[k.active_after - 1]) << k.name;
    // Both flags are expected in every case, even where the active tab stays or the command holds
    // no new value.
    EXPECT_TRUE(app.win.state_dirty && app.session_dirty) << k.name;
  }
}

TEST_F(GroupCommands, GroupMembershipAndFolding) {
  const uint64_t group = group_of({a, b});
  run(ipc::cmd::SetTabGroup{c, group});
  EXPECT_EQ(tab(c).group, group);
  ipc::cmd::SetTabGroup leave;
  leave.id = a;
  leave.group = std::nullopt;
  run(leave);
  EXPECT_EQ(tab(a).group, std::nullopt);
  // At this point b and c are the members, a having left; ungrouping removes the group but keeps
  // its tabs.
  run(ipc::cmd::Ungroup{group});
  EXPECT_TRUE(app.win.tabs.groups.empty());
  EXPECT_EQ(tab(c).group, std::nullopt);

  clear_flags();
  run(ipc::cmd::ToggleProfileCollapsed{"default"});
  EXPECT_EQ(app.win.tabs.collapsed_profiles, std::vector<std::string>{"default"});
  EXPECT_TRUE(app.win.state_dirty && app.session_dirty);
  run(ipc::cmd::ToggleProfileCollapsed{"default"});
  EXPECT_TRUE(app.win.tabs.collapsed_profiles.empty());
}

TEST_F(GroupCommands, ClosingAGroupClosesItsTabsOnly) {
  const uint64_t group = group_of({a, c});
  run(ipc::cmd::CloseGroup{group});
  EXPECT_EQ(tab_ids(), std::vector<uint64_t>{b});
  // The group is gone by now, and a second close must not touch b.
  run(ipc::cmd::CloseGroup{group});
  EXPECT_EQ(tab_ids(), std::vector<uint64_t>{b});
}

TEST_F(GroupCommands, TabOrderRowsFollowWhatTheStripShows) {
  const std::string work = profiles::create_profile(app.profiles, "Việc", std::nullopt).id;
  const uint64_t w = open("https://w.example/", work);
  const uint64_t secret = open("https://secret.example/", "default", true);
  const uint64_t elsewhere = open("https://elsewhere.example/", "default");
  // The tab moves to another space of the default profile, so it is listed only when that space is
  // shown. In the last case it takes the place of a, b and c, while w and the private tab still
  // follow.
  tabs::set_tab_space(app.win.tabs, elsewhere, 1);
  struct Case {
    const char* name;
    bool profile_spaces;
    uint64_t active;
    std::vector<uint64_t> rows;
  };
  const Case cases[] = {
      {"spaces on: the active tab's key", true, b, {a, b, c}},
      {"spaces on, a private tab", true, secret, {secret}},
      {"spaces off: every profile, then private", false, b, {a, b, c, w, secret}},
      {"another space shown", false, elsewhere, {elsewhere, w, secret}},
  };
  for (const Case& k : cases) {
    app.settings.profile_spaces = k.profile_spaces;
    activate_tab(app, k.active);
    EXPECT_EQ(tab_order_rows(app), k.rows) << k.name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
