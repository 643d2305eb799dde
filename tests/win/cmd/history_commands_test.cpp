// The history page's commands on the browser's side: pages of rows, one
// address forgotten, a clear that reaches the disk and says when it did
// not, and nothing for senders other than an internal page of the window.

#include "win/cmd/history_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths/paths.h"
#include "support/files.h"
#include "win/cmd/page_window.h"
#include "win/mod/tab_event_services.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

class HistoryCommands : public PageWindow {
 protected:
  uint64_t page = 0;

  HistoryCommands() { page = open("orvel://localhost/history"); }

  size_t rows_kept(std::string_view profile = "default") {
    history::HistoryStore* store = open_history_store(app, profile);
    return store ? history::history_page(*store, "", 0).value().size() : 0;
  }

  // The rows the image on disk holds, read as a later run would.
  size_t rows_on_disk() {
    app.history_stores.clear();
    return rows_kept();
  }
};

TEST_F(HistoryCommands, AQueryAnswersOnePageAndSaysWhetherMoreFollow) {
  visit("default", 199);
  struct Case {
    std::string query;
    uint64_t offset;
    size_t rows;
    bool done;
  };
  const Case cases[] = {
      {"", 0, 100, false},
      {"", 99, 100, false},
      {"", 100, 99, true},
      {"site.test/1", 0, 100, false},  // 1, 10–19, 100–198
      {"site.test/1", 100, 10, true},
      {"không có", 0, 0, true},
  };
  for (const Case& c : cases) {
    desktop.clear_journal();
    run(ipc::cmd::HistoryQuery{c.query, c.offset}, ipc::IpcSource::page(page));
    const auto messages = received(page);
    ASSERT_EQ(messages.size(), 1u) << c.query << " " << c.offset;
    const nlohmann::json& m = messages[0];
    EXPECT_EQ(m["type"], "history");
    EXPECT_EQ(m["items"].size(), c.rows) << c.query << " " << c.offset;
    EXPECT_EQ(m["query"], c.query);
    EXPECT_EQ(m["offset"], c.offset);
    EXPECT_EQ(m["done"], c.done) << c.query << " " << c.offset;
  }
}

TEST_F(HistoryCommands, OnlyAnInternalPageOfTheWindowIsAnsweredOrChangesAnything) {
  visit("default", 3);
  for (const ipc::IpcSource source :
       {ipc::IpcSource::shell(), ipc::IpcSource::popup(), ipc::IpcSource::page(tabs::kWindowIdSpan + 1)}) {
    run(ipc::cmd::HistoryQuery{"", 0}, source);
    run(ipc::cmd::HistoryDelete{"https://site.test/0"}, source);
    run(ipc::cmd::HistoryClear{0}, source);
  }
  EXPECT_TRUE(received(page).empty());
  EXPECT_EQ(rows_kept(), 3u);
}

TEST_F(HistoryCommands, ADeleteForgetsOneAddressAndAnswersNothing) {
  visit("default", 3);
  run(ipc::cmd::HistoryDelete{"https://site.test/1"}, ipc::IpcSource::page(page));
  EXPECT_TRUE(received(page).empty());
  EXPECT_EQ(rows_kept(), 2u);
}

// Visits were at 1000 ms and after; a clear since a moment keeps what came
// before it, and what it cleared is gone from the disk at once. The answer
// is the first page of what is left, newest first, as a query would give.
TEST_F(HistoryCommands, AClearReachesTheDiskAtOnceAndAnswersTheFirstPageOfWhatIsLeft) {
  struct Case {
    int64_t since;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {-5, {}},
      {0, {}},
      {1002, {"https://site.test/1", "https://site.test/0"}},
  };
  for (const Case& c : cases) {
    app.history_stores.clear();
    fs::remove_all(paths::profile_dir("default"));
    visit("default", 4);
    desktop.clear_journal();
    run(ipc::cmd::HistoryClear{c.since}, ipc::IpcSource::page(page));
    const auto messages = received(page);
    ASSERT_EQ(messages.size(), 1u) << c.since;
    const nlohmann::json& m = messages[0];
    EXPECT_EQ(m["type"], "history");
    EXPECT_EQ(m["query"], "");
    EXPECT_EQ(m["offset"], 0);
    EXPECT_EQ(m["done"], true);
    EXPECT_FALSE(m.contains("error")) << m.dump();
    std::vector<std::string> urls;
    for (const auto& item : m["items"]) urls.push_back(item["url"]);
    EXPECT_EQ(urls, c.left) << c.since;
    EXPECT_EQ(rows_on_disk(), c.left.size()) << c.since;
  }
}

TEST_F(HistoryCommands, AClearThatFailsSaysSo) {
  app.profiles.profiles.push_back({.id = "p2", .name = "Hai", .color = "#4DA6A1", .created = 1});
  const uint64_t other = open("orvel://localhost/history", "p2");
  // p2's folder cannot be made: its history does not open.
  orvel::testing::write_bytes(paths::profile_dir("p2"), "một tệp chắn chỗ thư mục");
  run(ipc::cmd::HistoryClear{0}, ipc::IpcSource::page(other));

  // The image of default cannot be written where it now points.
  visit("default", 2);
  orvel::testing::write_bytes(dir / "blocker", "");
  open_history_store(app, "default")->path = dir / "blocker" / "history.orvel";
  run(ipc::cmd::HistoryClear{0}, ipc::IpcSource::page(page));

  for (const uint64_t tab : {other, page}) {
    const auto messages = received(tab);
    ASSERT_EQ(messages.size(), 1u) << tab;
    EXPECT_EQ(messages[0]["type"], "history");
    EXPECT_EQ(messages[0]["done"], true);
    EXPECT_TRUE(messages[0].contains("error")) << messages[0].dump();
  }
}

// The clear and its write run on a worker with the store lent to it: the
// window goes on, and what the page asks meanwhile is answered after the
// clear's own answer, in order. A visit made meanwhile comes after the
// clear and stays.
TEST_F(HistoryCommands, AClearRunsOnAWorkerAndWhatComesMeanwhileWaitsForIt) {
  visit("default", 4);
  hold_history_work();
  run(ipc::cmd::HistoryClear{0}, ipc::IpcSource::page(page));
  EXPECT_TRUE(received(page).empty());
  EXPECT_EQ(open_history_store(app, "default"), nullptr);
  record_visit(app, "default", "https://sau.test/", "Sau");
  run(ipc::cmd::HistoryQuery{"", 0}, ipc::IpcSource::page(page));
  EXPECT_TRUE(received(page).empty());

  finish_history_work();
  const auto messages = received(page);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["items"].size(), 0u);
  EXPECT_FALSE(messages[0].contains("error")) << messages[0].dump();
  ASSERT_EQ(messages[1]["items"].size(), 1u);
  EXPECT_EQ(messages[1]["items"][0]["url"], "https://sau.test/");
  // The image was written by the clear, before the visit.
  EXPECT_EQ(rows_on_disk(), 0u);
}

}  // namespace
}  // namespace orvel::win::testing
