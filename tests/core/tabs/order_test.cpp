// Tab records, ids, the order invariant and the display order.
#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

using testing::Spec;
using testing::store_of;
using testing::titles;

// Blocks of one key stand in the order of their first tabs. Inside a block, pinned tabs come
// first, and each group gathers at its first unpinned member. So A pinned, X private, C in 5, D, E
// in 5 becomes A, C, E, D, X: X leaves p1's block and E moves up to C.
TEST(NormalizeTabOrder, GathersKeysPinnedTabsAndGroups) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::vector<std::uint64_t> empty_groups;  // groups without a member before normalising
    std::vector<std::string> order;
    // Ids of the groups that are left, in the order the store holds them.
    std::vector<std::uint64_t> groups;
  };
  const Case cases[] = {
      {"key block keeps its first tab's place, E joins C",
       {{.name = "A", .pinned = true},
        {.name = "X", .incognito = true},
        {.name = "C", .group = 5},
        {.name = "D"},
        {.name = "E", .group = 5}},
       {},
       {"A", "C", "E", "D", "X"},
       {5}},
      {"pinned tab first in its block",
       {{.name = "C", .group = 5}, {.name = "A", .pinned = true}},
       {},
       {"A", "C"},
       {5}},
      {"a group without members goes, one with only a pinned member stays",
       {{.name = "A", .pinned = true, .group = 7}, {.name = "B"}},
       {9},
       {"A", "B"},
       {7}},
      {"private tabs of different profiles share one block",
       {{.name = "X1", .profile = "p1", .incognito = true},
        {.name = "A", .profile = "p2"},
        {.name = "X2", .profile = "p3", .incognito = true}},
       {},
       {"X1", "X2", "A"},
       {}},
      {"groups gather per key, in order of first member",
       {{.name = "A", .group = 1},
        {.name = "Q", .profile = "p2", .group = 2},
        {.name = "B", .group = 3},
        {.name = "C", .group = 1},
        {.name = "R", .profile = "p2", .group = 2},
        {.name = "D", .group = 3}},
       {},
       {"A", "C", "B", "D", "Q", "R"},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    TabStore store = store_of(c.tabs);
    // Adds group records that no tab refers to. Group 9 must go, while group 7 stays because its
    // pinned member still counts.
    for (std::uint64_t id : c.empty_groups) store.groups.push_back({id, "p1", "", "#8A94A6", false});
    normalize_tab_order(store);
    EXPECT_EQ(titles(store), c.order) << c.what;
    EXPECT_EQ(testing::group_ids(store), c.groups) << c.what;
  }
}

// By place in the list, d1 is 1, x is 2, q1 is 3 and z is 4. The given order p1, default yields 3
// and 1, then comes private tab 2, and last tab 4, whose profile is not listed.
TEST(DisplayTabIds, ProfilesInFileOrderThenPrivateThenTheRest) {
  const TabStore store = store_of({{.name = "d1", .profile = "default"},
                                   {.name = "x", .profile = "p1", .incognito = true},
                                   {.name = "q1", .profile = "p1"},
                                   {.name = "z", .profile = "p9"}});
  const std::vector<std::string> profiles = {"p1", "default"};
  EXPECT_EQ(display_tab_ids(store, profiles), (std::vector<std::uint64_t>{3, 1, 2, 4}));
  // Listing "incognito" as a profile moves the private tab ahead of default's, and the second "p1"
  // must not add tab 3 again.
  const std::vector<std::string> repeated = {"p1", "incognito", "p1"};
  EXPECT_EQ(display_tab_ids(store, repeated), (std::vector<std::uint64_t>{3, 2, 1, 4})) << "no id twice";
}

// The window number times 1'000'000'000 is the base of its ids, so window 3 starts at
// 3'000'000'001 and window 0 at 1. Tabs can then move between windows and keep their ids without
// clashing with new ones.
TEST(TabIds, NumberedPerWindowAndKeptWhenAdopted) {
  TabStore store = empty_tab_store(3);
  EXPECT_EQ(insert_new_tab(store, "p1", false, "https://a.vn/", std::nullopt, true, testing::kNow), 3'000'000'001u);
  Tab moved = new_tab_record(7, "default", false, "https://b.vn/", 0);
  EXPECT_EQ(adopt_tab(store, moved, false, testing::kNow), 7u);
  // The adopted tab brought id 7 and used none of this window's, so the next new tab gets the
  // number that follows the first.
  EXPECT_EQ(store.next_tab_id, 3'000'000'002u);
  EXPECT_EQ(insert_new_tab(store, "p1", false, "https://c.vn/", std::nullopt, true, testing::kNow), 3'000'000'002u);

  // A counter at 0 must not hand out 0: the first id taken is 1 and the next one 2.
  TabStore zero;
  zero.next_tab_id = 0;
  zero.next_group_id = 0;
  EXPECT_EQ(take_tab_id(zero), 1u);
  EXPECT_EQ(take_tab_id(zero), 2u);
  EXPECT_EQ(take_group_id(zero), 1u);
  EXPECT_EQ(empty_tab_store(0).next_tab_id, 1u);
}

// The profile name is kept in the record, but comparisons go by the key. Two private tabs match
// although one is of p2 and the other of default, while a private and a normal tab of p2 do not.
TEST(NewTabRecord, PrivateTabsKeepTheirProfileButShareTheKey) {
  const Tab tab = new_tab_record(4, "p2", true, "orvel://localhost/newtab", testing::kNow);
  EXPECT_EQ(tab.profile, "p2");
  EXPECT_EQ(profile_key(tab), "incognito");
  // The level comes from the address alone, before any report about the page.
  EXPECT_EQ(tab.security, SecurityLevel::Internal);
  EXPECT_EQ(tab.last_active, testing::kNow);
  EXPECT_EQ(tab.zoom, 1.0);
  EXPECT_TRUE(same_profile_key(tab, new_tab_record(5, "default", true, "", 0)));
  EXPECT_FALSE(same_profile_key(tab, new_tab_record(6, "p2", false, "", 0)));
}

}  // namespace
}  // namespace orvel::tabs
