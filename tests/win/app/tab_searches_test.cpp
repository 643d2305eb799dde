/*
 * Checks the searches that find an already open tab, across the active window and the parked ones,
 * and the row that task_row_for_tab makes of a tab for the task manager. The searches go through
 * the active window first and return the id of the first match, or nothing. They differ in whether
 * a sleeping tab counts: the task manager search needs a live page, the settings search does not.
 */
#include "win/app/tab_searches.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/tabs/operations.h"
#include "win/app/tab_fixture.h"
#include "win/app/task_tab_row.h"

namespace orvel::win::testing {
namespace {

// The active window 0 and a parked window 1. Tabs with a live view are
// marked; the others sleep.
class TabSearches : public TabWindow {
 protected:
  // A tab sleeps here simply by having no entry in `views`, which is keyed by tab id. Inserting
  // into the given record's store lets a test fill a parked window without switching to it.
  uint64_t add(WindowRecord& w, const std::string& url, bool live) {
    const uint64_t id = tabs::insert_new_tab(w.tabs, "default", false, url, std::nullopt, false, 0);
    if (live)
      w.views[id] = TabView{.view = desktop.create_view(*w.window, {.name = "tab-" + std::to_string(id)}).value(),
                            .state = std::make_shared<ViewState>(id),
                            .shown = false};
    return id;
  }
};

TEST_F(TabSearches, FindTheFirstMatchingTabOverTheActiveWindowThenTheParkedOnes) {
  WindowRecord& active = app.win;
  const uint64_t news = add(active, "https://news.vn/", true);
  add(active, "orvel://localhost/tasks", false);  // asleep: no page to post to
  // Unlike the task manager tab above, this sleeping tab is a valid result. It also shows that the
  // settings search accepts the privacy page, and prefers it to the live settings page in the
  // parked window.
  const uint64_t privacy = add(active, "orvel://localhost/privacy", false);
  const uint64_t shop_sub = add(active, "https://m.shop.vn/a", true);
  app.windows.push_back(make_window(1, WindowKind::Normal));
  WindowRecord& parked = app.windows.back();
  const uint64_t tasks = add(parked, "orvel://localhost/tasks", true);
  // The query here and the fragment on the settings address below must not keep a page from being
  // recognised.
  const uint64_t downloads = add(parked, "orvel://localhost/downloads?id=3", true);
  add(parked, "orvel://localhost/settings#profiles", true);
  add(parked, "https://shop.vn/", true);

  const struct {
    std::string name;
    std::function<std::optional<uint64_t>()> search;
    std::optional<uint64_t> found;
  } cases[] = {
      {"tasks", [&] { return find_tasks_tab(app); }, tasks},
      {"downloads", [&] { return find_downloads_tab(app); }, downloads},
      {"settings, a sleeping privacy page first", [&] { return find_settings_tab(app); }, privacy},
      {"a limited site, by a subdomain first", [&] { return find_limit_tab(app, "shop.vn"); }, shop_sub},
      {"a limited site itself", [&] { return find_limit_tab(app, "news.vn"); }, news},
      {"not within a label", [&] { return find_limit_tab(app, "hop.vn"); }, std::nullopt},
      {"no site", [&] { return find_limit_tab(app, "other.vn"); }, std::nullopt},
  };
  // For shop.vn the subdomain tab m.shop.vn wins, since the active window is searched before the
  // parked one that holds shop.vn itself. "hop.vn" is the end of "shop.vn" as text but not at a
  // dot, so it finds nothing.
  for (const auto& c : cases) EXPECT_EQ(c.search(), c.found) << c.name;

  // Without the parked window only the sleeping task manager is left.
  app.windows.clear();
  EXPECT_EQ(find_tasks_tab(app), std::nullopt);
  EXPECT_EQ(find_downloads_tab(app), std::nullopt);
}

TEST(TaskRowForTab, DescribesTheTabForTheTaskManager) {
  tabs::Tab web = tabs::new_tab_record(5, "default", true, "https://WWW.Shop.VN./x", 0);
  web.title = "Cửa hàng";
  web.favicon = 3;
  web.sleeping = web.unresponsive = web.crashed = web.audible = true;
  // The second argument is the active tab's id. Here 4 differs from the tab's 5, so the row is not
  // active.
  EXPECT_EQ(task_row_for_tab(web, 4), (TaskTab{.id = 5,
                                               .title = "Cửa hàng",
                                               .host = "www.shop.vn",
                                               .favicon = "/favicon/5?v=3",
                                               .active = false,
                                               .sleeping = true,
                                               .unresponsive = true,
                                               .crashed = true,
                                               .audible = true,
                                               .incognito = true,
                                               .internal = false}));

  const struct {
    std::string url;
    std::string host;
    bool internal;
  } cases[] = {
      {"orvel://localhost/settings#profiles", "Orvel", true},
      {"orvel://localhost?x", "Orvel", true},
      {"about:blank", "", false},
      {"http://127.0.0.1:8080/", "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    // Passing the tab's own id 9 as the active one makes each row active. A new record has no
    // icon, so the favicon stays unset instead of pointing to version 0.
    const TaskTab row = task_row_for_tab(tabs::new_tab_record(9, "default", false, c.url, 0), 9);
    EXPECT_EQ(row.host, c.host) << c.url;
    EXPECT_EQ(row.internal, c.internal) << c.url;
    EXPECT_TRUE(row.active) << c.url;
    EXPECT_EQ(row.favicon, std::nullopt) << c.url;
  }
}

}  // namespace
}  // namespace orvel::win::testing
