// Creating, changing, joining, leaving and dissolving tab groups.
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

// Counts pieces, not bytes: repeat("ă", 40) is 40 letters but 80 bytes in UTF-8, which lets the
// cases tell a limit on characters from one on bytes. A count of zero or less gives an empty
// string.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A name is trimmed at both ends and then cut to 32 characters, so 40 times "ă" is stored as 32
// whole letters and none is split in the middle. A colour counts only when it matches the palette
// exactly. Otherwise the new group's id picks the entry: with no colour given, id 1 gets #5291DE
// and id 2 gets #4DA6A1, and with "red", id 8 gets #8A94A6.
TEST(CreateGroup, ColourAndName) {
  struct Case {
    std::uint64_t next_group_id;
    std::string name;
    std::optional<std::string> color;
    std::string stored_name;
    std::string stored_color;
  };
  const Case cases[] = {
      {3, "Việc", "#5291de", "Việc", "#5BAA6F"},  // small letters: the palette entry of id 3
      {3, "Việc", "#5291DE", "Việc", "#5291DE"},
      {1, "", std::nullopt, "", "#5291DE"},
      {8, "", "red", "", "#8A94A6"},
      {2, " \t Đọc sau \n", std::nullopt, "Đọc sau", "#4DA6A1"},
      {2, repeat("ă", 40), std::nullopt, repeat("ă", 32), "#4DA6A1"},
  };
  for (const Case& c : cases) {
    TabStore store = store_of({{.name = "A"}});
    // Set by hand because the fallback colour follows from the id the group is about to receive.
    store.next_group_id = c.next_group_id;
    // The fixture numbers tabs from 1 in the order of the list, so this is tab "A".
    const std::uint64_t ids[] = {1};
    const auto group = create_group(store, ids, c.name, c.color);
    ASSERT_EQ(group, c.next_group_id) << c.name;
    // An assertion that ends the test, since the next line reads groups[0].
    ASSERT_EQ(store.groups.size(), 1u);
    EXPECT_EQ(store.groups[0], (TabGroup{c.next_group_id, "p1", c.stored_name, c.stored_color, false})) << c.name;
    // The id is used up, so the next group gets a different one.
    EXPECT_EQ(store.next_group_id, c.next_group_id + 1);
  }
}

// The order of the ids decides, not the order of the tabs. With A, B, C and the ids of C and A, C
// keeps its place and A moves behind it, which gives B, C, A.
TEST(CreateGroup, MembersLineUpBehindTheFirst) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::vector<std::string> ids;
    std::vector<std::string> order;
    std::vector<std::string> members;
  };
  const Case cases[] = {
      {"[C, A] with A before C: A directly after C",
       {{.name = "A"}, {.name = "B"}, {.name = "C"}},
       {"C", "A"},
       {"B", "C", "A"},
       {"C", "A"}},
      {"members are unpinned", {{.name = "P", .pinned = true}, {.name = "A"}}, {"A", "P"}, {"A", "P"}, {"A", "P"}},
      {"other profiles and private tabs are ignored",
       {{.name = "A"}, {.name = "X", .incognito = true}, {.name = "Q", .profile = "p2"}, {.name = "B"}},
       {"A", "X", "Q", "B", "A"},
       {"A", "B", "X", "Q"},
       {"A", "B"}},
  };
  for (const Case& c : cases) {
    TabStore store = store_of(c.tabs);
    // Brings the list into block order first, so that a difference afterwards comes from
    // create_group. In the last case A, X, Q, B becomes A, B, X, Q here, and creating the group
    // then moves nothing.
    normalize_tab_order(store);
    std::vector<std::uint64_t> ids;
    // Ids stay with their tabs through the sort, so looking them up by title afterwards is sound.
    // The last case passes A twice and expects it as a member once.
    for (const std::string& name : c.ids) ids.push_back(id_of(store, name));
    const auto group = create_group(store, ids, "", std::nullopt);
    // Has to hold before *group is read below.
    ASSERT_TRUE(group) << c.what;
    EXPECT_EQ(titles(store), c.order) << c.what;
    std::vector<std::string> members;
    for (std::uint64_t id : group_member_ids(store, *group)) members.push_back(tab_by_id(store, id)->title);
    EXPECT_EQ(members, c.members) << c.what;
    // Joining clears the pin: pinned P, named after A, ends up behind it as an ordinary tab.
    for (const std::string& name : c.members) EXPECT_FALSE(tab_named(store, name).pinned) << c.what;
  }
}

// The first id has to name an existing tab that is not private. Tab 2 would do in both lists, but
// it comes second, so the call gives no group instead of skipping ahead to it.
TEST(CreateGroup, NoneWithoutAUsableFirstTab) {
  TabStore store = store_of({{.name = "X", .incognito = true}, {.name = "A"}});
  // Compared as a whole at the end, because a refused call must leave nothing behind, such as a
  // moved tab or a half-made group.
  const TabStore before = store;
  const std::uint64_t private_first[] = {1, 2};
  const std::uint64_t missing_first[] = {42, 2};
  EXPECT_FALSE(create_group(store, {}, "n", std::nullopt));
  EXPECT_FALSE(create_group(store, private_first, "n", std::nullopt));
  EXPECT_FALSE(create_group(store, missing_first, "n", std::nullopt));
  EXPECT_EQ(store, before);
}

// An empty optional leaves its field alone. A colour outside the palette is also passed over, yet
// the call still returns true, because the result tells whether the group exists and not whether
// each value was taken.
TEST(UpdateGroup, ChangesWhatIsGivenAndAcceptable) {
  TabStore store = store_of({{.name = "A", .group = 2}});
  store.groups[0].name = "Cũ";
  store.groups[0].color = "#E3A008";
  // No group 9 exists, so even usable values are refused.
  EXPECT_FALSE(update_group(store, 9, "x", std::nullopt, true));
  // Trimming has to come before the cut. The two leading spaces and 33 letters give 32 letters
  // that way; cutting first would keep the spaces and leave 30. The colour in small letters does
  // not match, so #E3A008 stays.
  EXPECT_TRUE(update_group(store, 2, "  " + repeat("b", 33) + " ", "#e8668f", std::nullopt));
  EXPECT_EQ(store.groups[0], (TabGroup{2, "p1", repeat("b", 32), "#E3A008", false}));
  // A name of blanks is not the same as no name: it is trimmed to an empty string and replaces the
  // old one.
  EXPECT_TRUE(update_group(store, 2, "   ", "#E8668F", true));
  EXPECT_EQ(store.groups[0], (TabGroup{2, "p1", "", "#E8668F", true}));
}

// A tab can join only a group of its own profile, and a private tab can join none. A joining tab
// goes behind the last member, and one that leaves goes to the end of its key's block, so A out of
// A, B, C, Q lands between C and Q.
TEST(SetTabGroup, JoinAndLeave) {
  struct Case {
    const char* what;
    std::vector<Spec> tabs;
    std::string tab;
    // Empty means that the tab leaves its group.
    std::optional<std::uint64_t> group;
    // The expected return value. False also demands that the store stays exactly as it was.
    bool done;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"joins after the last member, unpinned",
       {{.name = "P", .pinned = true}, {.name = "A", .group = 1}, {.name = "B", .group = 1}, {.name = "C"}},
       "P",
       1,
       true,
       {"A", "B", "P", "C"}},
      {"the last member keeps its place",
       {{.name = "A", .group = 1}, {.name = "B", .group = 1}, {.name = "C"}},
       "B",
       1,
       true,
       {"A", "B", "C"}},
      {"another profile's group",
       {{.name = "A", .group = 1}, {.name = "Q", .profile = "p2"}},
       "Q",
       1,
       false,
       {"A", "Q"}},
      {"a group that does not exist", {{.name = "A"}}, "A", 5, false, {"A"}},
      {"a private tab", {{.name = "A", .group = 1}, {.name = "X", .incognito = true}}, "X", 1, false, {"A", "X"}},
      {"leaves for the end of its key's block",
       {{.name = "A", .group = 1}, {.name = "B", .group = 1}, {.name = "C"}, {.name = "Q", .profile = "p2"}},
       "A",
       std::nullopt,
       true,
       {"B", "C", "A", "Q"}},
  };
  for (const Case& c : cases) {
    TabStore store = store_of(c.tabs);
    normalize_tab_order(store);
    // Copied after the sort, or the sort itself could look like a change made by a refused call.
    const TabStore before = store;
    EXPECT_EQ(set_tab_group(store, id_of(store, c.tab), c.group), c.done) << c.what;
    EXPECT_EQ(titles(store), c.order) << c.what;
    if (!c.done) {
      EXPECT_EQ(store, before) << c.what;
      continue;
    }
    // Covers leaving too: c.group is then empty, and so must be the tab's group.
    EXPECT_EQ(tab_named(store, c.tab).group, c.group) << c.what;
    if (c.group) {
      EXPECT_FALSE(tab_named(store, c.tab).pinned) << c.what;
    }
  }
}

// The group goes but its tabs stay where they are. Sorting has drawn C up to A, and the order A,
// C, B remains after the group is dissolved.
TEST(UngroupTabs, DissolvesTheGroup) {
  TabStore store = store_of({{.name = "A", .group = 1}, {.name = "B"}, {.name = "C", .group = 1}});
  normalize_tab_order(store);
  // C is second in the list by now but still has id 3 from its place in the fixture's list.
  EXPECT_EQ(group_member_ids(store, 1), (std::vector<std::uint64_t>{1, 3}));
  ungroup_tabs(store, 1);
  EXPECT_TRUE(store.groups.empty());
  // Asking for the members of a group that no longer exists gives an empty list, not an error.
  EXPECT_TRUE(group_member_ids(store, 1).empty());
  EXPECT_EQ(titles(store), (std::vector<std::string>{"A", "C", "B"}));
}

}  // namespace
}  // namespace orvel::tabs
