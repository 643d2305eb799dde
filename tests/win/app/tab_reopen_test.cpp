/*
 * Closes tabs and brings them back with reopen_closed_tab, which works from the entries in
 * app.reopen. An entry remembers the window, position, group and space of the closed tab, and the
 * tests cover three situations: the window is still active, it is open but parked, or it is gone.
 * Reopened tabs are looked up by address, so no test relies on a tab keeping its id. What no
 * longer exists at that moment, such as an ungrouped group or a deleted space, must be dropped
 * without losing the tab.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/tabs/operations.h"
#include "tab_fixture.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

class ReopenTab : public TabWindow {
 protected:
  uint64_t open(const std::string& url) { return open_tab(app, url, std::nullopt, false, std::nullopt, true); }

  std::vector<uint64_t> order() const {
    std::vector<uint64_t> ids;
    for (const tabs::Tab& t : app.win.tabs.tabs) ids.push_back(t.id);
    return ids;
  }

  // The one tab whose address is `url`.
  const tabs::Tab& by_url(const std::string& url) const {
    for (const tabs::Tab& t : app.win.tabs.tabs)
      if (t.url == url) return t;
    // A reference cannot say "not found", so the throw ends the test and names the address that is
    // missing.
    throw std::runtime_error("no tab at " + url);
  }

  // Dereferencing is fine here because by_url has already found the tab in the same store or
  // thrown.
  size_t index_of(const std::string& url) const { return *tabs::tab_index(app.win.tabs, by_url(url).id); }
};

TEST_F(ReopenTab, AClosedTabComesBackWhereItStoodWithItsHistory) {
  struct Case {
    const char* name;
    bool drop_group;  // its group is gone by the reopening
    bool drop_space;  // and its space
    bool pinned;
  };
  const Case cases[] = {
      {"group and space still there", false, false, false},
      {"group ungrouped meanwhile", true, false, false},
      {"space deleted meanwhile", false, true, false},
      {"pinned tab", false, false, true},
  };
  for (const Case& c : cases) {
    // Tabs, views and the reopen list are cleared together; an entry left over from the case
    // before would make the final emptiness check meaningless.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.reopen.clear();
    app.settings.spaces = {Space{1, "default", "Đọc", "#5291DE"}};
    const uint64_t first = open("https://first.example/");
    const uint64_t a = open("https://a.example/");
    const uint64_t b = open("https://b.example/");
    const uint64_t d = open("https://d.example/");
    open("https://last.example/");
    // The tab to close sits between two others of its group, and the group between two loose tabs.
    // Coming back at the end of the strip or at the group's edge would therefore show up as a
    // wrong index.
    const std::vector<uint64_t> grouped{a, b, d};
    const uint64_t group = *tabs::create_group(app.win.tabs, grouped, "Nhóm", std::nullopt);
    if (c.pinned) tabs::set_tab_pinned(app.win.tabs, b, true);
    for (tabs::Tab& t : app.win.tabs.tabs) t.space = 1;
    // Taken after grouping and pinning, so the expected index already includes any move those
    // caused.
    const std::vector<uint64_t> before = order();
    const platform::Bytes history{1, 2, 3, 4};
    view_of(b)->set_history(history);
    activate_tab(app, b);

    close_tab(app, b);
    // Another tab is brought to the front first, so the check on the active id shows that
    // reopening activates the tab.
    activate_tab(app, first);
    if (c.drop_group) tabs::ungroup_tabs(app.win.tabs, group);
    if (c.drop_space) app.settings.spaces.clear();
    reopen_closed_tab(app);

    const tabs::Tab& back = by_url("https://b.example/");
    EXPECT_EQ(app.win.tabs.active, back.id) << c.name;
    EXPECT_EQ(tabs::tab_index(app.win.tabs, back.id), std::find(before.begin(), before.end(), b) - before.begin())
        << c.name;
    EXPECT_EQ(back.pinned, c.pinned) << c.name;
    // Membership returns only if the group still exists and the tab was not pinned.
    EXPECT_EQ(back.group, c.drop_group || c.pinned ? std::nullopt : std::optional<uint64_t>(group)) << c.name;
    // 0 is the value of a tab in no space, used once the remembered space has been deleted.
    EXPECT_EQ(back.space, c.drop_space ? 0u : 1u) << c.name;
    // The new view takes over the closed page's back and forward list.
    ASSERT_NE(view_of(back.id), nullptr) << c.name;
    EXPECT_EQ(view_of(back.id)->spec().history, history) << c.name;
    EXPECT_EQ(view_of(back.id)->spec().url, "https://b.example/") << c.name;
    EXPECT_TRUE(app.reopen.empty()) << c.name;
  }
}

// Window 1 holds one, mid and end, so mid must return to index 1 there. Window 0 is active when
// reopening starts, which means the call has to switch windows before it inserts the tab.
TEST_F(ReopenTab, ATabOfAWindowStillOpenGoesBackToThatWindow) {
  open("https://zero.example/");
  app.windows.push_back(make_window(1, WindowKind::Normal));
  app.focus_order = {0, 1};
  ASSERT_TRUE(switch_to_window(app, 1));
  open("https://one.example/");
  const uint64_t mid = open("https://mid.example/");
  open("https://end.example/");
  close_tab(app, mid);
  ASSERT_TRUE(switch_to_window(app, 0));

  reopen_closed_tab(app);

  // app.win is the record of whichever window is active, so its id tells that the switch took
  // place.
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(index_of("https://mid.example/"), 1u);
  EXPECT_EQ(app.win.tabs.active, by_url("https://mid.example/").id);
}

TEST_F(ReopenTab, ATabOfAClosedWindowOpensLastInTheActiveOneWithItsSpace) {
  app.settings.spaces = {Space{1, "default", "Đọc", "#5291DE"}};
  open("https://zero.example/");
  const uint64_t group_tab = open("https://grouped.example/");
  const std::vector<uint64_t> grouped{group_tab};
  tabs::create_group(app.win.tabs, grouped, "Nhóm", std::nullopt);
  // A tab of window 7, which has closed meanwhile, that stood first in a
  // group with the same id as one here.
  app.reopen.push_back({.profile = "default",
                        .url = "https://gone.example/",
                        .place = {.window = 7, .index = 0, .group = app.win.tabs.groups.front().id, .space = 1}});

  reopen_closed_tab(app);

  const tabs::Tab& back = by_url("https://gone.example/");
  EXPECT_EQ(index_of("https://gone.example/"), 2u);
  EXPECT_FALSE(back.group.has_value());
  EXPECT_EQ(back.space, 1u);
  // Without a kept list the page loads from its address.
  EXPECT_TRUE(view_of(back.id)->spec().history.empty());
}

}  // namespace
}  // namespace orvel::win::testing
