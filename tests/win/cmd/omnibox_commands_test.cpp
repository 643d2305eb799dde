#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/ipc/page_calls.h"

namespace orvel::win::testing {
namespace {

using ipc::cmd::OmniboxInput;
using ipc::cmd::ToggleBookmark;

class OmniboxCommands : public CommandWindow {
 protected:
  // The last message the chrome page received, as the script that carried it.
  std::string last_shell_script() const {
    const auto all = ops("view shell");
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->starts_with("evaluate ")) return it->substr(9);
    return "";
  }

  std::vector<std::string> warmed() const {
    std::vector<std::string> hosts;
    for (const auto& call : services.calls)
      if (call.starts_with("warm_up_host ")) hosts.push_back(call.substr(13));
    return hosts;
  }
};

TEST_F(OmniboxCommands, TheChromePageGetsTheRowsAndTheCompletionForTheTextAsTyped) {
  const json::Value rows = json::Value::array({{{"kind", "history"}, {"title", "<b>A</b>"}, {"input", "a.example"}}});
  services.suggestions = {.items = rows, .inline_text = "a.example/"};
  run(OmniboxInput{.text = "  a.ex"});
  EXPECT_EQ(last_shell_script(),
            ipc::receive_script(
                json::Value{{"type", "suggestions"}, {"query", "  a.ex"}, {"items", rows}, {"inline", "a.example/"}}));
  EXPECT_EQ(services.calls.front(), "omnibox_suggestions   a.ex");

  services.suggestions = {};
  run(OmniboxInput{.text = "xyz"});
  EXPECT_EQ(last_shell_script(),
            ipc::receive_script(json::Value{
                {"type", "suggestions"}, {"query", "xyz"}, {"items", json::Value::array()}, {"inline", nullptr}}));
}

TEST_F(OmniboxCommands, TheHostTheTypingLeadsToIsLookedUpAhead) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> completion;
    std::vector<std::string> warmed;
  };
  const Case cases[] = {
      {"a domain name, blanks around it", "  Example.Com \t", std::nullopt, {"example.com"}},
      {"an address with a path", "http://a.example:8080/x", std::nullopt, {"a.example"}},
      {"no dot and no completion", "example", std::nullopt, {}},
      {"blank", "   ", std::nullopt, {}},
      {"a blank inside", "example.com b", std::nullopt, {}},
      {"the completion, not the text typed", "typed.vn", "done.vn/", {"done.vn"}},
      {"a completion with no dot", "typed.vn", "localhost", {}},
      {"not a web address", "file:///tmp/a.txt", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.calls.clear();
    services.suggestions = {.items = json::Value::array(), .inline_text = c.completion};
    run(OmniboxInput{.text = c.text});
    EXPECT_EQ(warmed(), c.warmed);
  }
}

class BookmarkStar : public CommandWindow {
 protected:
  bookmarks::Bookmarks& store(const std::string& profile = "default") { return services.bookmark_stores[profile]; }

  static bookmarks::Bookmark mark(uint64_t id, std::string url) {
    return bookmarks::Bookmark{.id = id, .title = "t", .url = std::move(url), .children = {}, .added = 0};
  }
  static bookmarks::Bookmark folder(uint64_t id, std::vector<bookmarks::Bookmark> children) {
    return bookmarks::Bookmark{
        .id = id, .title = "f", .url = std::nullopt, .children = std::move(children), .added = 0};
  }
};

TEST_F(BookmarkStar, OnlyAWebOrFilePageInTheActiveTabIsBookmarked) {
  struct Case {
    const char* name;
    std::optional<std::string> url;  // none: no tab at all
    bool bookmarked;
  };
  const Case cases[] = {
      {"no tab", std::nullopt, false},      {"new-tab page", "orvel://localhost/newtab", false},
      {"blank page", "about:blank", false}, {"https", "https://a.example/", true},
      {"http", "http://a.example/", true},  {"file", "file:///tmp/a.html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    services.bookmark_stores.clear();
    services.calls.clear();
    if (c.url) open(*c.url);
    clear_flags();
    run(ToggleBookmark{});
    EXPECT_EQ(store().items.size(), c.bookmarked ? 1u : 0u);
    EXPECT_EQ(app.win.state_dirty, c.bookmarked);
    EXPECT_EQ(services.calls,
              c.bookmarked ? std::vector<std::string>{"save_bookmarks default"} : std::vector<std::string>{});
  }
}

TEST_F(BookmarkStar, TheStarAddsTheBookmarkAtTheTopAndRemovesItAgain) {
  const uint64_t id = open("https://a.example/");
  store().items.push_back(folder(4, {}));
  store().next_id = 9;

  run(ToggleBookmark{});  // no title yet: the address stands for it
  ASSERT_EQ(store().items.size(), 2u);
  EXPECT_EQ(store().items[1].id, 9u);
  EXPECT_EQ(store().items[1].url, "https://a.example/");
  EXPECT_EQ(store().items[1].title, "https://a.example/");
  EXPECT_GT(store().items[1].added, 0u);
  EXPECT_EQ(store().next_id, 10u);

  run(ToggleBookmark{});
  EXPECT_EQ(store().items, std::vector<bookmarks::Bookmark>{folder(4, {})});

  tabs::tab_by_id(app.win.tabs, id)->title = "Trang A";
  run(ToggleBookmark{});
  ASSERT_EQ(store().items.size(), 2u);
  EXPECT_EQ(store().items[1].title, "Trang A");
  EXPECT_EQ(store().items[1].id, 10u);
}

TEST_F(BookmarkStar, ABookmarkInsideAFolderIsTheOneRemovedAndOnlyTheFirst) {
  open("https://a.example/");
  store().items = {mark(1, "https://other.example/"),
                   folder(2, {folder(3, {mark(4, "https://a.example/")}), mark(5, "https://a.example/")}),
                   mark(6, "https://a.example/")};
  store().next_id = 7;
  run(ToggleBookmark{});
  EXPECT_EQ(store().items, (std::vector<bookmarks::Bookmark>{mark(1, "https://other.example/"),
                                                             folder(2, {folder(3, {}), mark(5, "https://a.example/")}),
                                                             mark(6, "https://a.example/")}));
  EXPECT_EQ(store().next_id, 7u);
}

TEST_F(BookmarkStar, APrivateTabUsesTheStoreOfItsProfile) {
  app.profiles.profiles.push_back({.id = "p1", .name = "Work", .color = "#112233"});
  open("https://a.example/", "p1", true);
  run(ToggleBookmark{});
  EXPECT_EQ(store("p1").items.size(), 1u);
  EXPECT_TRUE(store("default").items.empty());
  EXPECT_EQ(services.calls, std::vector<std::string>{"save_bookmarks p1"});
}

}  // namespace
}  // namespace orvel::win::testing
