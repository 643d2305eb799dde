// What a window leaves in the session file, and the file's text.
#include <gtest/gtest.h>

#include "core/json/json.h"
#include "core/tabs/session_file.h"
#include "core/tabs/snapshot.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

using testing::id_of;
using testing::store_of;

// Group 6 goes because it belongs to the private profile. The private tab was active, so active is
// null, and it was half of the split, so no split is written. The collapsed list still names
// incognito, as it refers to no tab.
TEST(SnapshotWindowSession, PrivateTabsAndWhatNamesThemAreLeftOut) {
  TabStore store = store_of({{.name = "N1", .group = 4}, {.name = "X", .incognito = true}, {.name = "N2", .space = 3}});
  store.groups.push_back({6, "incognito", "riêng", "#8A94A6", false});
  store.active = id_of(store, "X");
  store.split = SplitState{id_of(store, "N1"), id_of(store, "X"), 0.5};
  store.collapsed_profiles = {"incognito", "p1"};
  const SavedSession saved = snapshot_window_session(store);
  // Compares the exact text, so key order and indentation count. A missing group is written as
  // null, whereas space 0, an absent split and an empty windows list are left out.
  EXPECT_EQ(serialize_saved_session(saved), R"({
  "tabs": [
    {
      "profile": "p1",
      "url": "https://N1.vn/",
      "title": "N1",
      "pinned": false,
      "group": 4
    },
    {
      "profile": "p1",
      "url": "https://N2.vn/",
      "title": "N2",
      "pinned": false,
      "group": null,
      "space": 3
    }
  ],
  "groups": [
    {
      "id": 4,
      "profile": "p1",
      "name": "",
      "color": "#E3A008",
      "collapsed": false
    }
  ],
  "active": null,
  "collapsedProfiles": [
    "incognito",
    "p1"
  ]
})");
}

// X stands first in the store but is not saved, so A is index 0 and B index 1. Active and split
// turn from ids into these indexes, and the split keeps B on its first side.
TEST(SnapshotWindowSession, IndexesCountOnlySavedTabs) {
  TabStore store = store_of({{.name = "X", .incognito = true}, {.name = "A"}, {.name = "B"}});
  store.active = id_of(store, "B");
  store.split = SplitState{id_of(store, "B"), id_of(store, "A"), 0.25};
  const SavedSession saved = snapshot_window_session(store);
  EXPECT_EQ(saved.active, 1u);
  EXPECT_EQ(saved.split, (SavedSplit{1, 0, 0.25}));
  EXPECT_TRUE(saved.windows.empty());
  EXPECT_EQ(snapshot_window_session(TabStore{}), SavedSession{});
}

// Writing does not check indexes against the tabs, so active 0 and the split are written although
// the list is empty. The main session carries no position or size, while each other window does,
// even where they are 0.
TEST(SerializeSavedSession, SplitAndOtherWindows) {
  SavedSession session;
  session.active = 0;
  session.split = SavedSplit{0, 1, 0.5};
  SavedWindow maximized;
  maximized.x = -1;
  maximized.y = -1;
  maximized.maximized = true;
  session.windows.push_back(maximized);
  EXPECT_EQ(json::to_text(session, json::Layout::Compact),
            R"({"tabs":[],"groups":[],"active":0,"collapsedProfiles":[],"split":{"a":0,"b":1,"ratio":0.5},)"
            R"("windows":[{"tabs":[],"groups":[],"active":null,"collapsedProfiles":[],)"
            R"("x":-1,"y":-1,"width":0,"height":0,"maximized":true}]})");
}

// Elements are matched to members by position, and those after the end take their defaults. The
// window stops at its sixth element, which is x.
TEST(SavedSessionRecord, ArrayFormMayEndBeforeOptionalMembers) {
  const auto read = json::from_text<SavedSession>(R"([[["p1","https://a.vn/"]],[]])");
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->tabs, (std::vector<SavedTab>{{"p1", "https://a.vn/", "", false, {}, 0}}));
  EXPECT_FALSE(read->active);
  const auto window = json::from_text<SavedWindow>(R"([[], [], null, [], null, 5])");
  ASSERT_TRUE(window.ok()) << window.message();
  EXPECT_EQ(window->x, 5);
  // The url has no default, so a tab cut off before it fails to read.
  const auto missing_url = json::from_text<SavedTab>(R"(["p1"])");
  ASSERT_FALSE(missing_url.ok());
  EXPECT_TRUE(missing_url.message().starts_with("invalid length 1, expected struct SavedTab with 6 elements"))
      << missing_url.message();
}

}  // namespace
}  // namespace orvel::tabs
