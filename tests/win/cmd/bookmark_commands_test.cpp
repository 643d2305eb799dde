// The bookmarks page's commands on the browser's side: what is added for
// typed text, that every change is saved, which change answers the page,
// and nothing for senders other than an internal page of the window.

#include "win/cmd/bookmark_commands.h"

#include <gtest/gtest.h>

#include "core/bookmarks/bookmark_edit.h"
#include "core/omnibox/search_engines.h"
#include "win/cmd/page_window.h"

namespace orvel::win::testing {
namespace {

class BookmarkCommands : public PageWindow {
 protected:
  uint64_t page = 0;
  bookmarks::Bookmarks& store = services.bookmark_stores["default"];

  BookmarkCommands() {
    page = open("orvel://localhost/bookmarks");
    bookmarks::add_bookmark(store, "Có sẵn", "https://a.vn/", 1);
    clear_flags();
    desktop.clear_journal();
  }

  // The page's last answer, as the tree's titles.
  std::vector<std::string> answered_titles() const {
    const auto messages = received(page);
    std::vector<std::string> titles;
    if (messages.empty()) return titles;
    for (const nlohmann::json& node : messages.back()["items"]) titles.push_back(node["title"]);
    return titles;
  }
};

TEST_F(BookmarkCommands, AnAddedAddressIsReadLikeTypedText) {
  app.settings.search_engine = "bing";
  struct Case {
    std::string title, url;
    std::optional<std::string> stored;  // none: nothing added, saved or sent
  };
  const Case cases[] = {
      {"Mèo", "mèo con", omnibox::search_url("bing", "mèo con")},
      {"", "example.vn", "https://example.vn/"},
      {"Trống", "", std::nullopt},
      {"Trắng", "  \t ", std::nullopt},
  };
  for (const Case& c : cases) {
    const bookmarks::Bookmarks before = store;
    services.calls.clear();
    desktop.clear_journal();
    clear_flags();
    run(ipc::cmd::BookmarkAdd{c.title, c.url}, ipc::IpcSource::page(page));
    if (!c.stored) {
      EXPECT_EQ(store, before) << c.url;
      EXPECT_TRUE(services.calls.empty()) << c.url;
      EXPECT_TRUE(received(page).empty()) << c.url;
      EXPECT_FALSE(app.win.state_dirty) << c.url;
      continue;
    }
    ASSERT_EQ(store.items.size(), before.items.size() + 1) << c.url;
    EXPECT_EQ(store.items.back().url, c.stored);
    EXPECT_EQ(store.items.back().title, c.title.empty() ? *c.stored : c.title);
    EXPECT_EQ(services.calls, std::vector<std::string>{"save_bookmarks default"});
    EXPECT_EQ(received(page).size(), 1u);
    EXPECT_TRUE(app.win.state_dirty);
  }
}

TEST_F(BookmarkCommands, ARemovalSavesAndAnswersEvenForAnUnknownIdAndARenameOnlySaves) {
  const uint64_t id = store.items.front().id;
  run(ipc::cmd::BookmarkRemove{id + 40}, ipc::IpcSource::page(page));
  EXPECT_EQ(answered_titles(), std::vector<std::string>{"Có sẵn"});
  EXPECT_TRUE(app.win.state_dirty);

  desktop.clear_journal();
  run(ipc::cmd::BookmarkRename{id, "  Tên mới "}, ipc::IpcSource::page(page));
  EXPECT_TRUE(received(page).empty());
  EXPECT_EQ(store.items.front().title, "Tên mới");

  run(ipc::cmd::BookmarkRemove{id}, ipc::IpcSource::page(page));
  EXPECT_TRUE(answered_titles().empty());
  EXPECT_TRUE(store.items.empty());
  EXPECT_EQ(services.calls, std::vector<std::string>(3, "save_bookmarks default"));
}

TEST_F(BookmarkCommands, OnlyAnInternalPageOfTheWindowIsAnsweredOrChangesAnything) {
  const bookmarks::Bookmarks before = store;
  const uint64_t id = store.items.front().id;
  for (const ipc::IpcSource source :
       {ipc::IpcSource::shell(), ipc::IpcSource::popup(), ipc::IpcSource::page(tabs::kWindowIdSpan + 1)}) {
    run(ipc::cmd::BookmarksQuery{}, source);
    run(ipc::cmd::BookmarkAdd{"X", "https://x.vn/"}, source);
    run(ipc::cmd::BookmarkRemove{id}, source);
    run(ipc::cmd::BookmarkRename{id, "Y"}, source);
  }
  EXPECT_EQ(store, before);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_TRUE(received(page).empty());

  run(ipc::cmd::BookmarksQuery{}, ipc::IpcSource::page(page));
  EXPECT_EQ(received(page),
            std::vector<nlohmann::json>{nlohmann::json::parse(
                R"({"type":"bookmarks","items":[{"id":1,"title":"Có sẵn","url":"https://a.vn/","added":1}]})")});
}

}  // namespace
}  // namespace orvel::win::testing
