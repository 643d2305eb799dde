// Opening, closing, activating and taking in tabs.
#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

using testing::activate_in_turn;
using testing::activation_titles;
using testing::id_of;
using testing::kNow;
using testing::Spec;
using testing::store_of;
using testing::tab_named;
using testing::titles;

// Opens "N" (titled so) and returns its id.
std::uint64_t open_named(TabStore& store, std::string_view profile, bool incognito, std::optional<std::string> opener,
                         bool activate = true) {
  // Stays empty when no opener is named, which makes insert_new_tab place the tab by its key
  // instead.
  std::optional<std::uint64_t> opener_id;
  if (opener) opener_id = id_of(store, *opener);
  const std::uint64_t id = insert_new_tab(store, profile, incognito, "https://n.vn/", opener_id, activate, kNow);
  // The insert has moved the counter one past the id it used. In a store of three tabs the new tab
  // gets id 4, the counter stands at 5, and the title becomes "N4".
  tab_by_id(store, id)->title = "N" + std::to_string(store.next_tab_id - 1);
  return id;
}

// The opener decides place, group and space if it has the same key as the new tab; a pinned one
// passes on no group, as a group member placed behind it would break the pinned run. A private tab
// opened from a normal one ignores the opener's place and space. Without an opener the tab goes to
// the end of its key's block and takes the space of the profile's newest tab, or of its first tab
// if none was ever active.
TEST(InsertNewTab, PlaceGroupAndSpace) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::vector<std::string> activated;
    std::string profile;
    bool incognito;
    // The opener's title, or empty for a tab opened from nowhere.
    std::optional<std::string> opener;
    std::vector<std::string> order;  // the new tab is N<id>
    std::optional<std::uint64_t> group;
    std::uint32_t space;
  };
  const Case cases[] = {
      {"after its opener",
       {{.name = "P", .pinned = true}, {.name = "A"}, {.name = "B"}},
       {},
       "p1",
       false,
       "A",
       {"P", "A", "N4", "B"},
       {},
       0},
      {"joins an unpinned opener's group and takes its space",
       {{.name = "A", .group = 4, .space = 2}, {.name = "B", .group = 4, .space = 2}},
       {},
       "p1",
       false,
       "A",
       {"A", "N3", "B"},
       4,
       2},
      {"from a pinned opener: first unpinned, no group",
       {{.name = "P", .pinned = true, .group = 4}, {.name = "A", .group = 4}},
       {},
       "p1",
       false,
       "P",
       {"P", "N3", "A"},
       {},
       0},
      {"private from a normal opener: after the last private tab, space 0",
       {{.name = "A", .space = 3}, {.name = "X", .incognito = true}, {.name = "B", .profile = "p2"}},
       {},
       "p1",
       true,
       "A",
       {"A", "X", "N4", "B"},
       {},
       0},
      {"private without private tabs: at the end",
       {{.name = "A"}, {.name = "B", .profile = "p2"}},
       {},
       "p1",
       true,
       "A",
       {"A", "B", "N3"},
       {},
       0},
      {"no opener: after the last tab of its key, space of the profile's newest tab",
       {{.name = "A", .space = 2}, {.name = "Q", .profile = "p2"}, {.name = "B", .space = 5}},
       {"B", "Q", "A"},
       "p1",
       false,
       std::nullopt,
       {"A", "B", "N4", "Q"},
       {},
       2},
      {"no tab of the profile ever active: space of its first tab",
       {{.name = "A", .space = 2}, {.name = "B", .space = 5}, {.name = "Q", .profile = "p2"}},
       {"Q"},
       "p1",
       false,
       std::nullopt,
       {"A", "B", "N4", "Q"},
       {},
       2},
      {"no tab of the profile: space 0, new block at the end",
       {{.name = "Q", .profile = "p2", .space = 4}},
       {"Q"},
       "p1",
       false,
       std::nullopt,
       {"Q", "N2"},
       {},
       0},
  };
  for (const Case& c : cases) {
    TabStore store = store_of(c.tabs);
    // Has to come before the insert, since the history chooses the space when there is no opener:
    // with B, Q, A activated in turn, A is p1's newest and gives space 2, not B's 5.
    activate_in_turn(store, c.activated);
    const std::uint64_t id = open_named(store, c.profile, c.incognito, c.opener);
    EXPECT_EQ(titles(store), c.order) << c.what;
    const Tab& tab = *tab_by_id(store, id);
    EXPECT_EQ(tab.group, c.group) << c.what;
    EXPECT_EQ(tab.space, c.space) << c.what;
    // The opener is recorded even where it had no say in the place, as with a private tab opened
    // from a normal one.
    if (c.opener) {
      EXPECT_EQ(tab.opener, id_of(store, *c.opener)) << c.what;
    }
  }
}

// A second tab from the same opener goes behind the first one and not directly behind A, so the
// tabs stand in the order they were opened: A, N4, N5.
TEST(InsertNewTab, SuccessiveTabsFromOneOpenerKeepTheirOrder) {
  TabStore store = store_of({{.name = "P", .pinned = true}, {.name = "A"}, {.name = "B"}});
  open_named(store, "p1", false, "A");
  open_named(store, "p1", false, "A");
  EXPECT_EQ(titles(store), (std::vector<std::string>{"P", "A", "N4", "N5", "B"}));
  // A pinned opener sends the tab to the first unpinned place, here in front of A.
  open_named(store, "p1", false, "P");
  EXPECT_EQ(titles(store), (std::vector<std::string>{"P", "N6", "A", "N4", "N5", "B"}));
}

// An opener id that matches no tab is kept in the record but has no effect on the place: the tab
// goes to the end of its block.
TEST(InsertNewTab, ActivationAndAnOpenerThatIsGone) {
  TabStore store = store_of({{.name = "A"}});
  // Asks for no activation, but a store with tabs should have an active one, so the request is
  // overruled.
  const std::uint64_t first = insert_new_tab(store, "p1", false, "u", 99, false, kNow);
  EXPECT_EQ(store.active, first) << "a store without an active tab activates the new one";
  EXPECT_EQ(tab_by_id(store, first)->opener, 99u) << "the opener is kept even when it is gone";
  const std::uint64_t second = insert_new_tab(store, "p1", false, "u", std::nullopt, false, kNow + 5);
  EXPECT_EQ(store.active, first);
  // The history holds only tabs that were activated, oldest first, so the second tab does not
  // appear in it.
  EXPECT_EQ(store.activation_order, std::vector<std::uint64_t>{first});
  const std::uint64_t third = insert_new_tab(store, "p1", false, "u", std::nullopt, true, kNow + 9);
  EXPECT_EQ(store.activation_order, (std::vector<std::uint64_t>{first, third}));
  EXPECT_EQ(tab_by_id(store, third)->last_active, kNow + 9);
  EXPECT_EQ(store.tabs.back().id, third);
  // The list is A, first, second, third, so each tab without a usable opener went behind the one
  // before.
  EXPECT_EQ(tab_index(store, second), 2u);
}

// The other pane of a split comes first. Then the newest tab by history is sought in widening
// circles: same key and space, same key, whole store. With no history left, position decides:
// closing C at index 2 of A to E moves D into index 2, while closing E at index 4 leaves four
// tabs, so the last one, D, is taken.
TEST(RemoveTab, ChoosesTheNextActiveTab) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::vector<std::string> activated;  // the last one is active
    // Titles of the left and the right pane.
    std::optional<std::pair<std::string, std::string>> split;
    std::string closed;
    // Empty when closing leaves no tab to activate.
    std::optional<std::string> next;
  };
  const Case cases[] = {
      {"newest of the same key and space, though another space is newer",
       {{.name = "A", .space = 1}, {.name = "B", .space = 2}, {.name = "C", .space = 1}},
       {"A", "B", "C"},
       {},
       "C",
       "A"},
      {"last of its space: newest of the key",
       {{.name = "A", .space = 1}, {.name = "B", .space = 2}, {.name = "X", .profile = "p2", .space = 1}},
       {"B", "X", "A"},
       {},
       "A",
       "B"},
      {"last of its key: newest overall",
       {{.name = "A"}, {.name = "X", .profile = "p2"}, {.name = "Y", .profile = "p2"}},
       {"X", "Y", "A"},
       {},
       "A",
       "Y"},
      {"just restored, index 2 of five: the tab that moves into index 2",
       {{.name = "A"}, {.name = "B"}, {.name = "C"}, {.name = "D"}, {.name = "E"}},
       {"C"},
       {},
       "C",
       "D"},
      {"just restored, last of five: the new last tab",
       {{.name = "A"}, {.name = "B"}, {.name = "C"}, {.name = "D"}, {.name = "E"}},
       {"E"},
       {},
       "E",
       "D"},
      {"active left pane: the right pane, though another tab is newer",
       {{.name = "L"}, {.name = "R"}, {.name = "O"}},
       {"R", "O", "L"},
       std::pair{"L", "R"},
       "L",
       "R"},
      {"the only tab", {{.name = "A"}}, {"A"}, {}, "A", std::nullopt},
  };
  for (const Case& c : cases) {
    TabStore store = store_of(c.tabs);
    // The "just restored" cases activate only the tab that is then closed, so no history is left
    // to choose from.
    activate_in_turn(store, c.activated);
    if (c.split) store.split = SplitState{id_of(store, c.split->first), id_of(store, c.split->second), 0.5};
    const std::uint64_t closed = id_of(store, c.closed);
    // Uses a time later than kNow so that the check on last_active below can tell the activation
    // caused by closing.
    ASSERT_TRUE(remove_tab(store, closed, kNow + 1)) << c.what;
    EXPECT_EQ(tab_by_id(store, closed), nullptr) << c.what;
    // The one case with a split closes one of its panes, and a split cannot live on with a single
    // pane.
    EXPECT_FALSE(store.split) << c.what;
    if (!c.next) {
      EXPECT_FALSE(store.active) << c.what;
      // Without a next tab the lines below would read empty optionals.
      continue;
    }
    ASSERT_TRUE(store.active) << c.what;
    EXPECT_EQ(tab_by_id(store, *store.active)->title, *c.next) << c.what;
    // The successor is properly activated: it moves to the newest end of the history and gets the
    // closing time.
    EXPECT_EQ(activation_titles(store).back(), *c.next) << c.what;
    EXPECT_EQ(tab_named(store, *c.next).last_active, kNow + 1) << c.what;
  }
}

// The caller gets the record with its group still set, while the store drops what pointed at the
// tab: the openers of B and C, its entry in the history, and the group that it leaves empty.
TEST(RemoveTab, ReturnsTheRecordAndCleansUp) {
  TabStore store = store_of({{.name = "A", .group = 3}, {.name = "B"}, {.name = "C"}, {.name = "D"}});
  activate_in_turn(store, {"A", "D"});
  tab_by_id(store, id_of(store, "B"))->opener = id_of(store, "A");
  tab_by_id(store, id_of(store, "C"))->opener = id_of(store, "A");
  // The panes are C and D, so closing A has no bearing on the split.
  store.split = SplitState{id_of(store, "C"), id_of(store, "D"), 0.3};
  const std::optional<Tab> removed = remove_tab(store, id_of(store, "A"), kNow);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->group, 3u) << "the record comes back as it was";
  EXPECT_TRUE(store.groups.empty()) << "its group had no other member";
  EXPECT_FALSE(tab_named(store, "B").opener);
  EXPECT_FALSE(tab_named(store, "C").opener);
  EXPECT_EQ(activation_titles(store), std::vector<std::string>{"D"});
  EXPECT_EQ(store.active, id_of(store, "D")) << "closing a tab that is not active keeps the active one";
  EXPECT_TRUE(store.split) << "a split without the closed tab stays";

  // Copied after the removal, to show that an unknown id gives no record and changes nothing.
  const TabStore before = store;
  EXPECT_FALSE(remove_tab(store, 42, kNow));
  EXPECT_EQ(store, before);
}

// A and C share a group but stand apart on purpose. If activation sorted the list, C would be
// drawn up to A and the titles would read A, C, B.
TEST(MarkTabActive, OnlyTheActivationChanges) {
  TabStore store = store_of({{.name = "A", .group = 1}, {.name = "B"}, {.name = "C", .group = 1}});
  // Ids 1 and 2 are A and B. Activating C, which is in neither pane, must not end the split.
  store.split = SplitState{1, 2, 0.5};
  activate_in_turn(store, {"C", "A"});
  EXPECT_TRUE(mark_tab_active(store, id_of(store, "C"), kNow + 3));
  // C was the older entry and moves to the back. It is not entered twice.
  EXPECT_EQ(activation_titles(store), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(tab_named(store, "C").last_active, kNow + 3);
  EXPECT_EQ(titles(store), (std::vector<std::string>{"A", "B", "C"})) << "not normalised";
  EXPECT_TRUE(store.split);
  const TabStore before = store;
  EXPECT_FALSE(mark_tab_active(store, 42, kNow));
  EXPECT_EQ(store, before);
}

// Pin, group and opener are dropped because they refer to the place the tab came from. Space, zoom
// and id come along with it.
TEST(AdoptTab, ArrivesPlainAtTheEndOfItsBlock) {
  TabStore store = store_of({{.name = "A"}, {.name = "Q", .profile = "p2"}, {.name = "B"}});
  // Far above the adopted id 7, so the check at the end shows that adopting neither takes an id
  // from the counter nor moves it.
  store.next_tab_id = 2'000'000'001;
  activate_in_turn(store, {"A"});
  Tab moved = new_tab_record(7, "p1", false, "https://m.vn/", 0);
  moved.title = "M";
  moved.pinned = true;
  moved.group = 5;
  // In this store id 3 is B. Keeping the number would make an unrelated tab the opener.
  moved.opener = 3;
  moved.space = 2;
  moved.zoom = 1.5;
  EXPECT_EQ(adopt_tab(store, moved, true, kNow), 7u);
  // The list was given as A, Q, B, so p1's tabs have also been gathered in front of Q.
  EXPECT_EQ(titles(store), (std::vector<std::string>{"A", "B", "M", "Q"}));
  const Tab& tab = tab_named(store, "M");
  EXPECT_FALSE(tab.pinned);
  EXPECT_FALSE(tab.group);
  EXPECT_FALSE(tab.opener);
  EXPECT_EQ(tab.space, 2u);
  EXPECT_EQ(tab.zoom, 1.5);
  EXPECT_EQ(store.active, 7u);
  EXPECT_EQ(store.next_tab_id, 2'000'000'001u);

  moved.title = "M2";
  // M2 has id 7 again, and a second record with that id would make lookups by id ambiguous. Tab 7
  // stays active although no activation is asked for.
  adopt_tab(store, moved, false, kNow);
  EXPECT_EQ(titles(store), (std::vector<std::string>{"A", "B", "M2", "Q"})) << "a tab with the same id is replaced";
  EXPECT_EQ(store.active, 7u);
}

}  // namespace
}  // namespace orvel::tabs
