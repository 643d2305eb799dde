// A saved window coming back as a store.
#include <gtest/gtest.h>

#include "core/tabs/restore.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

using testing::kNow;
using testing::titles;

// The profiles that still exist in these tests. Tabs and groups that name another one, such as p7,
// count as left over from a deleted profile.
const std::vector<std::string> kProfiles = {"default", "p1"};

// The title comes first here but third in the record, and the last member, space, starts at 0. The
// default profile is in kProfiles, so a tab drops out for its profile only where a test names
// another one.
SavedTab saved(std::string title, std::string url, bool pinned = false, std::optional<std::uint64_t> group = {},
               std::string profile = "p1") {
  return {std::move(profile), std::move(url), std::move(title), pinned, group, 0};
}

// The chrome and about tabs drop out, so the kept ones close ranks. With 2 as the window argument,
// ids start at 2 * 1'000'000'000 + 1 and follow the order of the kept tabs.
TEST(BuildTabStore, KeepsTabsOfKnownSchemesAsleep) {
  SavedWindow window;
  window.tabs = {saved("https", "https://a.vn/"), saved("chrome", "chrome://settings"),
                 saved("orvel", "orvel://localhost/newtab"), saved("file", "file:///tmp/a.html"),
                 saved("about", "about:blank")};
  // Index 3 is the file tab. It ends up at index 2 once the chrome tab is gone, and its space has
  // to move with it.
  window.tabs[3].space = 4;
  window.active = 4;  // maps to nothing: the first tab
  const TabStore store = build_tab_store(window, kProfiles, false, 2, kNow);
  EXPECT_EQ(titles(store), (std::vector<std::string>{"https", "orvel", "file"}));
  for (std::size_t i = 0; i < store.tabs.size(); ++i) {
    const Tab& tab = store.tabs[i];
    EXPECT_EQ(tab.id, 2'000'000'001u + i);
    EXPECT_TRUE(tab.sleeping);
    // Only the tab made active gets the current time. The sleeping others start at 0.
    EXPECT_EQ(tab.last_active, i == 0 ? kNow : 0);
    EXPECT_EQ(tab.security, security_class(tab.url));
  }
  EXPECT_EQ(store.tabs[2].space, 4u);
  EXPECT_EQ(store.active, 2'000'000'001u);
  EXPECT_EQ(store.activation_order, std::vector<std::uint64_t>{2'000'000'001u});
  // Three tabs took the ids ending in 1 to 3, so the counter stands at the next free one.
  EXPECT_EQ(store.next_tab_id, 2'000'000'004u);
}

// Pinned tabs move to the front and both halves keep their saved order: P1, P2, P3, then A, B, C.
TEST(BuildTabStore, DeletedProfilesAndPinnedOnly) {
  SavedSession session;
  session.tabs = {saved("P1", "https://1.vn/", true),
                  saved("gone", "https://g.vn/", false, 2, "p7"),
                  saved("A", "https://a.vn/", false, 1),
                  saved("P2", "https://2.vn/", true),
                  saved("B", "https://b.vn/", false, 1),
                  saved("P3", "https://3.vn/", true),
                  saved("C", "https://c.vn/")};
  session.groups = {{1, "p1", "g", "#8A94A6", false}, {2, "p7", "g", "#8A94A6", false}};
  session.active = 1;
  // Neither name is in kProfiles, yet both survive the restore, because this list is carried over
  // unfiltered.
  session.collapsed_profiles = {"p7", "incognito"};

  const TabStore all = build_tab_store(session, kProfiles, false, 0, kNow);
  EXPECT_EQ(titles(all), (std::vector<std::string>{"P1", "P2", "P3", "A", "B", "C"}));
  EXPECT_EQ(testing::group_ids(all), std::vector<std::uint64_t>{1}) << "the deleted profile's group goes too";
  // Group 2 belonged to p7 and does not raise the counter. Had it counted, the next id would be 3.
  EXPECT_EQ(all.next_group_id, 2u);
  EXPECT_EQ(all.active, all.tabs[0].id) << "the active index named the dropped tab";
  EXPECT_EQ(all.collapsed_profiles, session.collapsed_profiles);

  // Indexes 0 and 2 are P1 and A in the saved list, one pinned and one not.
  session.split = SavedSplit{0, 2, 0.5};
  const TabStore pinned = build_tab_store(session, kProfiles, true, 0, kNow);
  EXPECT_EQ(titles(pinned), (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_TRUE(pinned.groups.empty());
  // Group 1 is not restored when only pinned tabs are, but its id still counts, so a new group
  // cannot reuse it.
  EXPECT_EQ(pinned.next_group_id, 2u);
  EXPECT_FALSE(pinned.split) << "the split's unpinned tab stayed behind";
}

// Saved pairs are indexes and restored pairs are ids. With x dropped, A, B and D get ids 1, 2 and
// 3, so the saved pair 0, 2 becomes 1, 2, and 2, 0 becomes 2, 1 with its sides kept. Ratios are
// held within 0.05 and 0.95.
TEST(BuildTabStore, SplitPairs) {
  struct Case {
    std::uint64_t a, b;
    double ratio;
    std::optional<SplitState> split;
  };
  const Case cases[] = {
      {0, 2, 1.2, SplitState{1, 2, 0.95}}, {2, 0, 0.0, SplitState{2, 1, 0.05}},
      {0, 2, 0.3, SplitState{1, 2, 0.3}},  {0, 0, 0.5, std::nullopt},  // one tab twice
      {0, 5, 0.5, std::nullopt},                                       // out of range
      {0, 1, 0.5, std::nullopt},                                       // its second tab was dropped
      {0, 3, 0.5, std::nullopt},                                       // two profiles
  };
  SavedSession session;
  session.tabs = {saved("A", "https://a.vn/"), saved("x", "about:blank"), saved("B", "https://b.vn/"),
                  saved("D", "https://d.vn/", false, {}, "default")};
  for (const Case& c : cases) {
    session.split = SavedSplit{c.a, c.b, c.ratio};
    EXPECT_EQ(build_tab_store(session, kProfiles, false, 0, kNow).split, c.split) << c.a << "," << c.b;
  }
}

TEST(BuildTabStore, GroupsAndTheGroupCounter) {
  SavedSession session;
  // D sits apart from A in the saved list but shares group 3, so it moves up next to A, ahead of
  // C.
  session.tabs = {saved("A", "https://a.vn/", false, 3), saved("B", "about:blank", false, 9),
                  saved("C", "https://c.vn/", false, 4), saved("D", "https://d.vn/", false, 3)};
  session.groups = {{9, "p1", "", "#8A94A6", false}, {3, "p1", "", "#8A94A6", false}};
  const TabStore store = build_tab_store(session, kProfiles, false, 0, kNow);
  EXPECT_EQ(store.next_group_id, 10u) << "group 9 lost all its tabs but still counts";
  EXPECT_EQ(testing::group_ids(store), std::vector<std::uint64_t>{3});
  EXPECT_EQ(titles(store), (std::vector<std::string>{"A", "D", "C"}));
  EXPECT_FALSE(testing::tab_named(store, "C").group) << "group 4 is not among the saved groups";
  // With no tabs at all the result equals the empty store for the same window argument, with no
  // tab made up to fill it.
  EXPECT_EQ(build_tab_store(SavedSession{}, kProfiles, false, 0, kNow), empty_tab_store(0));
}

}  // namespace
}  // namespace orvel::tabs
