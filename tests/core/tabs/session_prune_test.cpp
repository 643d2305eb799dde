// A profile's tabs leave a saved session: what stays keeps pointing at the
// same tabs (active, split pair), and nothing points at a tab that left.

#include "core/tabs/session_prune.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvel::tabs {
namespace {

// Leaves the other members at their defaults, as pruning is tested here through profile and
// position.
SavedTab saved(std::string profile, std::string url) {
  SavedTab tab;
  tab.profile = std::move(profile);
  tab.url = std::move(url);
  return tab;
}

// Reduces tabs to their addresses, which are unique within a test and so show which tabs stayed
// and in what order.
std::vector<std::string> urls(const std::vector<SavedTab>& tabs) {
  std::vector<std::string> out;
  for (const SavedTab& t : tabs) out.push_back(t.url);
  return out;
}

// Tabs 1 and 3 leave, so index 2 becomes 1 and 4 becomes 2. A split goes when either side leaves.
// An active index past the end, such as 9, becomes none.
TEST(DropProfileTabs, ActiveAndSplitFollowTheTabsThatStay) {
  struct Case {
    std::optional<std::uint64_t> active;
    std::optional<SavedSplit> split;
    std::optional<std::uint64_t> active_after;
    std::optional<SavedSplit> split_after;
  };
  // Tabs: 0 a/default, 1 b/p1, 2 c/default, 3 d/p1, 4 e/default.
  const Case cases[] = {
      {0, SavedSplit{0, 2, 0.4}, 0, SavedSplit{0, 1, 0.4}},     {2, SavedSplit{2, 4, 0.5}, 1, SavedSplit{1, 2, 0.5}},
      {4, SavedSplit{4, 0, 0.5}, 2, SavedSplit{2, 0, 0.5}},     {1, SavedSplit{0, 1, 0.5}, std::nullopt, std::nullopt},
      {3, SavedSplit{3, 4, 0.5}, std::nullopt, std::nullopt},   {9, std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because pruning changes the session in place.
    SavedSession session;
    session.tabs = {saved("default", "a"), saved("p1", "b"), saved("default", "c"), saved("p1", "d"),
                    saved("default", "e")};
    session.active = c.active;
    session.split = c.split;
    drop_profile_tabs(session, "p1");
    EXPECT_EQ(urls(session.tabs), (std::vector<std::string>{"a", "c", "e"}));
    // The 99 only labels cases without an active tab in a failure message.
    EXPECT_EQ(session.active, c.active_after) << c.active.value_or(99);
    EXPECT_EQ(session.split, c.split_after) << c.active.value_or(99);
  }
}

// A window left without tabs is removed, while a mixed one stays with its active index moved from
// 1 to 0.
TEST(DropProfileTabs, WindowsAndGroupsOfTheProfileGo) {
  SavedSession session;
  session.tabs = {saved("p1", "a")};
  session.groups = {{.id = 1, .profile = "p1", .name = "x", .color = "blue"},
                    {.id = 2, .profile = "default", .name = "y", .color = "red"}};
  SavedWindow only_p1;
  only_p1.tabs = {saved("p1", "b"), saved("p1", "c")};
  only_p1.active = 1;
  SavedWindow mixed;
  mixed.tabs = {saved("p1", "d"), saved("default", "e")};
  mixed.active = 1;
  session.windows = {only_p1, mixed};

  drop_profile_tabs(session, "p1");
  EXPECT_TRUE(session.tabs.empty());
  EXPECT_EQ(session.active, std::nullopt);
  ASSERT_EQ(session.groups.size(), 1u);
  EXPECT_EQ(session.groups[0].id, 2u);
  // Must hold before windows[0] is read below.
  ASSERT_EQ(session.windows.size(), 1u);
  EXPECT_EQ(urls(session.windows[0].tabs), std::vector<std::string>{"e"});
  EXPECT_EQ(session.windows[0].active, 0u);
  // The main list has no tabs left, but a tab in another window is enough for the session not to
  // be empty.
  EXPECT_FALSE(session_is_empty(session));

  // A second call on the already pruned session takes the last tab and with it the last window.
  drop_profile_tabs(session, "default");
  EXPECT_TRUE(session_is_empty(session));
}

}  // namespace
}  // namespace orvel::tabs
