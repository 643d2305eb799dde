#include "win/cmd/omnibox_suggestions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/history/history_queries.h"
#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"
#include "win/app/tab_fixture.h"
#include "win/cmd/app_services.h"

namespace orvel::win::testing {
namespace {

// Two listed profiles, each with a history and bookmarks of its own.
class OmniboxSuggestionsWindow : public TabWindow {
 protected:
  OmniboxSuggestionsWindow() {
    app.profiles.profiles.push_back({.id = "p1", .name = "Công việc", .color = "#112233", .created = 1});
    visit("default", "https://baochi.vn/", "Báo chí", 5);
    visit("p1", "https://baomoi-rieng.vn/", "Báo riêng", 3);
    profile_bookmarks(app, "p1")->items.push_back(
        {.id = 1, .title = "Bảo hiểm", .url = "https://baohiem.vn/", .children = {}, .added = 0});
  }

  void visit(std::string_view profile, std::string_view url, std::string_view title, int times) {
    history::HistoryStore* store = open_history_store(app, profile);
    ASSERT_NE(store, nullptr) << profile;
    for (int i = 0; i < times; ++i) ASSERT_TRUE(history::record_visit(*store, url, title, log::epoch_ms_now()).ok());
  }

  // Each row as its kind and what it opens: "url https://a.vn/", "tab 3".
  static std::vector<std::string> rows(const OmniboxSuggestions& found) {
    std::vector<std::string> out;
    for (const json::Value& row : found.items)
      out.push_back(
          row["kind"].get<std::string>() + " " +
          (row.contains("tabId") ? std::to_string(row["tabId"].get<uint64_t>()) : row["input"].get<std::string>()));
    return out;
  }
};

TEST_F(OmniboxSuggestionsWindow, TheProfileIsTheActiveTabsElseTheFirstListed) {
  struct Case {
    const char* why;
    std::optional<std::string> active;  // the active tab's profile; none: no tab
    bool incognito;
    bool p1_listed_first;
    std::string completion;
  };
  const Case cases[] = {
      {"the default profile's tab", "default", false, false, "baochi.vn"},
      {"another profile's tab: three visits outweigh its bookmark", "p1", false, false, "baomoi-rieng.vn"},
      {"a private tab keeps its profile", "p1", true, false, "baomoi-rieng.vn"},
      {"no tab: the first listed profile", std::nullopt, false, false, "baochi.vn"},
      {"no tab, the other profile listed first", std::nullopt, false, true, "baomoi-rieng.vn"},
      // Folded to a folder name the id would be the default profile's; it
      // gets no history or bookmarks at all, so only the popular sites are left.
      {"a profile that is not listed", "def.ault", false, false, "baomoi.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    app.win.tabs = tabs::empty_tab_store(0);
    app.profiles.profiles[0].id = c.p1_listed_first ? "p1" : "default";
    app.profiles.profiles[1].id = c.p1_listed_first ? "default" : "p1";
    if (c.active) add_tab("https://a.example/", *c.active, c.incognito);
    const OmniboxSuggestions found = AppCommandServices{}.omnibox_suggestions(app, "bao");
    EXPECT_EQ(found.inline_text, c.completion);
  }
  EXPECT_EQ(app.history_stores.count("def.ault"), 0u);
}

TEST_F(OmniboxSuggestionsWindow, RowsComeFromTheActiveWindowAndTheChosenEngine) {
  app.settings.search_engine = "bing";
  add_tab("https://p1.example/", "p1");
  const uint64_t other = add_tab("https://bao.example.vn/", "default");
  tabs::tab_by_id(app.win.tabs, other)->title = "Báo mẫu";
  app.windows.push_back(make_window(1, WindowKind::Normal));
  tabs::insert_new_tab(app.windows.back().tabs, "p1", false, "https://bao-khac.vn/", std::nullopt, false, 0);

  const OmniboxSuggestions found = omnibox_suggestions(app, "bao");
  EXPECT_EQ(found.inline_text, "baomoi-rieng.vn");
  EXPECT_EQ(rows(found),
            (std::vector<std::string>{"url https://baomoi-rieng.vn/", "search bao", fmt::format("tab {}", other),
                                      "bookmark https://baohiem.vn/", "history https://baomoi-rieng.vn/"}));
  EXPECT_EQ(found.items[1]["detail"], "Tìm với Bing");
  EXPECT_EQ(found.items[4]["title"], "Báo riêng");

  const OmniboxSuggestions blank = omnibox_suggestions(app, " \t");
  EXPECT_TRUE(blank.items.empty());
  EXPECT_EQ(blank.inline_text, std::nullopt);
}

// A history still opening, or still reading its copy for the address bar,
// costs the keystroke no wait: the rows come from what is at hand, and the
// text is answered again once the history is.
TEST_F(OmniboxSuggestionsWindow, AHistoryOnItsWayIsLeftOutThenTheTextIsAnsweredAgain) {
  add_tab("https://a.example/", "default");
  flush_all_history(app);
  app.history_stores.clear();
  hold_history_work();

  const OmniboxSuggestions early = omnibox_suggestions(app, "bao");
  EXPECT_EQ(early.inline_text, "baomoi.com");
  EXPECT_EQ(app.omnibox_waiting, "bao");
  answer_waiting_suggestions(app);
  EXPECT_EQ(shell_messages("baochi.vn"), 0u);

  finish_history_work();
  while (history_coming(app, "default")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  answer_waiting_suggestions(app);
  EXPECT_EQ(shell_messages("\"inline\":\"baochi.vn\""), 1u);
  EXPECT_EQ(app.omnibox_waiting, std::nullopt);
  answer_waiting_suggestions(app);
  EXPECT_EQ(shell_messages("baochi.vn"), 1u);
}

}  // namespace
}  // namespace orvel::win::testing
