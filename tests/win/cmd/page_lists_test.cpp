// The list operations behind the new-tab page's icons and profile
// deletion. (The fixed tables are checked as the pages receive them, in
// page_ready_test.cpp.)

#include "win/cmd/page_lists.h"

#include <gtest/gtest.h>

#include "core/tabs/operations.h"

namespace orvel::win {
namespace {

TEST(PageLists, TopSiteHostsKeepEveryRowWithAHostInOrder) {
  std::vector<history::HistoryRow> rows;
  for (const char* url :
       {"https://www.a.test/1", "file:///x", "https://b.test/", "not an address", "http://www.a.test/2"})
    rows.push_back({.url = url, .title = "", .visit_count = 1, .last_visit = 1});
  EXPECT_EQ(top_site_hosts(rows), (std::vector<std::string>{"www.a.test", "b.test", "www.a.test"}));
}

TEST(PageLists, AProfilesTabsArePrivateOnesIncludedAndOnlyItsRecordsGo) {
  tabs::TabStore store = tabs::empty_tab_store(0);
  const auto add = [&](const char* profile, bool incognito) {
    return tabs::insert_new_tab(store, profile, incognito, "https://a.test/", std::nullopt, false, 1);
  };
  const uint64_t a = add("p1", false);
  add("default", false);
  const uint64_t b = add("p1", true);
  const uint64_t only_private = add("p2", true);
  EXPECT_EQ(profile_tab_ids(store, "p1"), (std::vector<uint64_t>{a, b}));
  EXPECT_EQ(profile_tab_ids(store, "p2"), std::vector<uint64_t>{only_private});
  EXPECT_TRUE(profile_tab_ids(store, "p9").empty());

  std::vector<profiles::Profile> list{
      profiles::default_profiles().profiles[0], {"p1", "Một", "#4DA6A1", 1}, {"p2", "Hai", "#4DA6A1", 2}};
  drop_profile_records(list, "p1");
  drop_profile_records(list, "p9");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].id, "p2");

  std::vector<Space> spaces{{.id = 1, .profile = "p1"}, {.id = 2, .profile = "p2"}, {.id = 3, .profile = "p1"}};
  drop_profile_records(spaces, "p1");
  ASSERT_EQ(spaces.size(), 1u);
  EXPECT_EQ(spaces[0].id, 2u);
}

}  // namespace
}  // namespace orvel::win
