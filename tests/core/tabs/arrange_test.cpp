// Moving tabs: next to a tab, as a group, pinned, to a space, into a split.
#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

using testing::id_of;
using testing::Spec;
using testing::store_of;
using testing::tab_named;
using testing::titles;

// Runs `change` on a normalised store of `tabs`; when it answers false the
// store must be as it was.
template <class Change>
TabStore after(const std::vector<Spec>& tabs, bool expected, Change change, const char* what) {
  TabStore store = store_of(tabs);
  normalize_tab_order(store);
  const TabStore before = store;
  EXPECT_EQ(change(store), expected) << what;
  if (!expected) {
    EXPECT_EQ(store, before) << what;
  }
  return store;
}

TEST(MoveTabNextTo, TakesTheTargetsPinAndGroup) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::string tab, target;
    bool after, done;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"before a tab", {{.name = "A"}, {.name = "B"}, {.name = "C"}}, "C", "A", false, true, {"C", "A", "B"}},
      {"after a tab", {{.name = "A"}, {.name = "B"}, {.name = "C"}}, "A", "B", true, true, {"B", "A", "C"}},
      {"onto a pinned target: pinned, out of its group",
       {{.name = "P", .pinned = true}, {.name = "A", .group = 2}, {.name = "B", .group = 2}},
       "B",
       "P",
       true,
       true,
       {"P", "B", "A"}},
      {"onto a grouped target: joins the group",
       {{.name = "A"}, {.name = "B", .group = 3}, {.name = "C", .group = 3}},
       "A",
       "C",
       true,
       true,
       {"B", "C", "A"}},
      {"another key", {{.name = "A"}, {.name = "Q", .profile = "p2"}}, "A", "Q", false, false, {"A", "Q"}},
      {"itself", {{.name = "A"}, {.name = "B"}}, "A", "A", false, false, {"A", "B"}},
  };
  for (const Case& c : cases) {
    const TabStore store = after(
        c.tabs, c.done, [&](TabStore& s) { return move_tab_next_to(s, id_of(s, c.tab), id_of(s, c.target), c.after); },
        c.what);
    EXPECT_EQ(titles(store), c.order) << c.what;
    if (!c.done) continue;
    EXPECT_EQ(tab_named(store, c.tab).pinned, tab_named(store, c.target).pinned) << c.what;
    EXPECT_EQ(tab_named(store, c.tab).group,
              tab_named(store, c.target).pinned ? std::nullopt : tab_named(store, c.target).group)
        << c.what;
  }
  after(
      {{.name = "A"}}, false, [](TabStore& s) { return move_tab_next_to(s, 1, 42, false); }, "unknown target");
}

TEST(MoveGroupTabs, LandsBesideTheTargetOrItsGroup) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::uint64_t group;
    std::string target;
    bool after, done;
    std::vector<std::string> order;
  };
  const std::vector<Spec> two_groups = {{.name = "A", .group = 1},
                                        {.name = "B", .group = 1},
                                        {.name = "C", .group = 2},
                                        {.name = "D", .group = 2},
                                        {.name = "E"}};
  const Case cases[] = {
      {"after a tab of another group: after its last member",
       two_groups,
       1,
       "C",
       true,
       true,
       {"C", "D", "A", "B", "E"}},
      {"before a tab of another group: before its first member",
       two_groups,
       2,
       "B",
       false,
       true,
       {"C", "D", "A", "B", "E"}},
      {"after a plain tab", two_groups, 1, "E", true, true, {"C", "D", "E", "A", "B"}},
      {"onto a pinned target: after the pinned tabs, whatever the flag",
       {{.name = "P1", .pinned = true}, {.name = "P2", .pinned = true}, {.name = "A"}, {.name = "B", .group = 1}},
       1,
       "P1",
       false,
       true,
       {"P1", "P2", "B", "A"}},
      {"onto a member of the group itself", two_groups, 1, "B", true, false, {"A", "B", "C", "D", "E"}},
      {"no member of the target's key",
       {{.name = "A", .group = 1}, {.name = "Q", .profile = "p2"}},
       1,
       "Q",
       true,
       false,
       {"A", "Q"}},
  };
  for (const Case& c : cases) {
    const TabStore store = after(
        c.tabs, c.done, [&](TabStore& s) { return move_group_tabs(s, c.group, id_of(s, c.target), c.after); }, c.what);
    EXPECT_EQ(titles(store), c.order) << c.what;
  }
}

TEST(SetTabPinned, PinnedTabsLeaveTheirGroup) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::string tab;
    bool pinned, done;
    std::vector<std::string> order;
    std::vector<std::uint64_t> groups;
  };
  const Case cases[] = {
      {"after the key's pinned tabs",
       {{.name = "P", .pinned = true}, {.name = "A"}, {.name = "B"}},
       "B",
       true,
       true,
       {"P", "B", "A"},
       {}},
      {"first of its key when none is pinned",
       {{.name = "Q", .profile = "p2"}, {.name = "A"}, {.name = "B"}},
       "B",
       true,
       true,
       {"Q", "B", "A"},
       {}},
      {"the last member: the group goes", {{.name = "A", .group = 4}, {.name = "B"}}, "A", true, true, {"A", "B"}, {}},
      {"one of two members: the group stays",
       {{.name = "A", .group = 4}, {.name = "B", .group = 4}},
       "B",
       true,
       true,
       {"B", "A"},
       {4}},
      {"unpinning: first of the unpinned tabs",
       {{.name = "P1", .pinned = true}, {.name = "P2", .pinned = true}, {.name = "A"}},
       "P1",
       false,
       true,
       {"P2", "P1", "A"},
       {}},
      {"a private tab", {{.name = "X", .incognito = true}}, "X", true, false, {"X"}, {}},
  };
  for (const Case& c : cases) {
    const TabStore store = after(
        c.tabs, c.done, [&](TabStore& s) { return set_tab_pinned(s, id_of(s, c.tab), c.pinned); }, c.what);
    EXPECT_EQ(titles(store), c.order) << c.what;
    EXPECT_EQ(testing::group_ids(store), c.groups) << c.what;
    if (c.done) {
      EXPECT_EQ(tab_named(store, c.tab).pinned, c.pinned) << c.what;
    }
  }
}

TEST(SetTabSpace, LeavesGroupAndSplit) {
  TabStore store = store_of({{.name = "A", .group = 2}, {.name = "B", .group = 2}, {.name = "C"}});
  store.split = SplitState{1, 3, 0.4};
  const TabStore before = store;
  EXPECT_FALSE(set_tab_space(store, 1, 0)) << "already in that space";
  EXPECT_EQ(store, before);
  EXPECT_TRUE(set_tab_space(store, 1, 6));
  EXPECT_EQ(tab_named(store, "A").space, 6u);
  EXPECT_FALSE(tab_named(store, "A").group);
  EXPECT_FALSE(store.split);

  TabStore with_private = store_of({{.name = "X", .incognito = true}});
  EXPECT_FALSE(set_tab_space(with_private, 1, 2));
}

TEST(PairSplitTabs, MakesNeighboursAndKeepsTheRatio) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::string a, b;
    bool done;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"a before b: b moves after a, into a's group",
       {{.name = "A", .group = 1}, {.name = "C", .group = 1}, {.name = "D"}, {.name = "B"}},
       "A",
       "B",
       true,
       {"A", "B", "C", "D"}},
      {"a after b: a moves before b", {{.name = "B"}, {.name = "C"}, {.name = "A"}}, "A", "B", true, {"A", "B", "C"}},
      {"pinned and unpinned: nothing moves",
       {{.name = "A", .pinned = true}, {.name = "C"}, {.name = "B"}},
       "A",
       "B",
       true,
       {"A", "C", "B"}},
      {"different keys", {{.name = "A"}, {.name = "X", .incognito = true}}, "A", "X", false, {"A", "X"}},
      {"the same tab", {{.name = "A"}}, "A", "A", false, {"A"}},
  };
  for (const Case& c : cases) {
    const TabStore store = after(
        c.tabs, c.done, [&](TabStore& s) { return pair_split_tabs(s, id_of(s, c.a), id_of(s, c.b)); }, c.what);
    EXPECT_EQ(titles(store), c.order) << c.what;
    if (c.done) {
      EXPECT_EQ(store.split, (SplitState{id_of(store, c.a), id_of(store, c.b), 0.5})) << c.what;
    }
  }

  TabStore store = store_of({{.name = "A"}, {.name = "B"}, {.name = "C"}});
  store.split = SplitState{1, 2, 0.3};
  EXPECT_TRUE(pair_split_tabs(store, 3, 1));
  EXPECT_EQ(store.split, (SplitState{3, 1, 0.3})) << "the new pair keeps the divider";
}

TEST(ToggleProfileCollapsed, TwiceRestoresOrMovesLast) {
  TabStore store;
  store.collapsed_profiles = {"p1", "incognito"};
  toggle_profile_collapsed(store, "p2");
  toggle_profile_collapsed(store, "p2");
  EXPECT_EQ(store.collapsed_profiles, (std::vector<std::string>{"p1", "incognito"}));
  toggle_profile_collapsed(store, "p1");
  toggle_profile_collapsed(store, "p1");
  EXPECT_EQ(store.collapsed_profiles, (std::vector<std::string>{"incognito", "p1"}));
}

}  // namespace
}  // namespace orvel::tabs
