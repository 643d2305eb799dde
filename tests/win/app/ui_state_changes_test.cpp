#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "core/tabs/operations.h"
#include "ui_state_fixture.h"
#include "win/app/ui_state.h"

namespace orvel::win {
namespace {

// The chrome page's side of the exchange: the whole state replaces its
// picture, a partial one replaces the keys it brings.
class StateChanges : public testing::StateWindow {
 protected:
  nlohmann::json picture;

  // Sends what changed and lays it over the picture; the keys of the
  // message, "partial" among them when it was one, or none when nothing
  // went out.
  std::set<std::string> push() {
    desktop.clear_journal();
    send_ui_state_changes(app, nullptr);
    if (ops("view shell").empty()) return {};
    const nlohmann::json sent = sent_text_order();
    std::set<std::string> keys;
    for (const auto& [key, value] : sent.items()) keys.insert(key);
    if (!sent.contains("partial")) {
      picture = sent;
      return keys;
    }
    for (const auto& [key, value] : sent.items())
      if (key != "partial") picture[key] = key == "tabs" ? tabs_again(value) : value;
    return keys;
  }

  // A tab the page has as it is comes as its id.
  nlohmann::json tabs_again(const nlohmann::json& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& tab : list) {
      if (!tab.is_number()) {
        out.push_back(tab);
        continue;
      }
      const auto& had = picture["tabs"];
      const auto it = std::find_if(had.begin(), had.end(), [&](const auto& t) { return t["id"] == tab; });
      EXPECT_NE(it, had.end()) << "the page never had tab " << tab;
      if (it != had.end()) out.push_back(*it);
      ++by_id;
    }
    return out;
  }
  size_t by_id = 0;  // tabs that came as their ids

  // The whole state as it is now; the media clock says when it was read,
  // not what changed.
  nlohmann::json whole() {
    nlohmann::json now = nlohmann::json::parse(ui_state_text(app, nullptr));
    now["media"].erase("now");
    return now;
  }
  nlohmann::json pictured() const {
    nlohmann::json shown = picture;
    shown["media"].erase("now");
    return shown;
  }
};

TEST_F(StateChanges, ThePagesPictureStaysTheWholeStateAndOnlyWhatChangedGoesOut) {
  const uint64_t a = add_tab("https://a.vn/");
  const uint64_t b = add_tab("https://b.vn/");
  add_tab("https://c.vn/");
  add_tab("https://d.vn/");
  app.win.tabs.active = a;
  const std::set<std::string> first = push();
  EXPECT_FALSE(first.contains("partial")) << "the page has no picture yet: the whole state";
  EXPECT_EQ(first.size(), 25u);
  ASSERT_EQ(pictured(), whole());

  struct Case {
    const char* name;
    std::function<void()> change;
    std::set<std::string> bring;  // at least these keys
    std::set<std::string> leave;  // never these
    size_t by_id;                 // tabs that come as their ids
  };
  const Case cases[] = {
      {"a background tab's title",
       [&] { tabs::tab_by_id(app.win.tabs, b)->title = "Tin mới"; },
       {"tabs"},
       {"settings", "active", "groups", "page"},
       3},
      {"another active tab", [&] { app.win.tabs.active = b; }, {"active", "page"}, {"settings"}, 0},
      {"a setting",
       [&] { app.settings.show_bookmarks_bar = !app.settings.show_bookmarks_bar; },
       {"settings"},
       {"tabs", "active"},
       0},
      {"a group",
       [&] {
         const uint64_t ids[] = {a};
         tabs::create_group(app.win.tabs, ids, "Đọc", std::nullopt);
       },
       {"groups", "tabs"},
       {"settings"},
       3},
      {"a closed tab", [&] { tabs::remove_tab(app.win.tabs, a, 0); }, {"tabs"}, {"settings"}, 3},
  };
  for (const Case& c : cases) {
    c.change();
    by_id = 0;
    const std::set<std::string> keys = push();
    EXPECT_EQ(by_id, c.by_id) << c.name;
    EXPECT_TRUE(keys.contains("partial")) << c.name;
    EXPECT_TRUE(keys.contains("type")) << c.name;
    for (const std::string& key : c.bring) EXPECT_TRUE(keys.contains(key)) << c.name << ": " << key;
    for (const std::string& key : c.leave) EXPECT_FALSE(keys.contains(key)) << c.name << ": " << key;
    EXPECT_EQ(pictured(), whole()) << c.name;
  }
}

TEST_F(StateChanges, AWholeStateSentByAnotherRoadIsThePagesPicture) {
  add_tab("https://a.vn/");
  push();
  app.settings.show_bookmarks_bar = !app.settings.show_bookmarks_bar;
  EXPECT_TRUE(push().contains("partial"));
  send_ui_state(app, nullptr);
  picture = sent_text_order();
  app.settings.show_bookmarks_bar = !app.settings.show_bookmarks_bar;
  EXPECT_TRUE(push().contains("partial"));
  EXPECT_EQ(pictured(), whole());
}

}  // namespace
}  // namespace orvel::win
