// The browser's executable keeps the user's tabs: the session it writes
// while running, what the next start does after a crash and after a
// clean quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/runstate/run_state.h"
#include "core/tabs/session_file.h"
#include "loopback_server.h"
#include "support/browser_run.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using std::chrono::seconds;
using testing::BrowserRun;
using testing::LoopbackServer;

std::string page(const std::string& title) {
  return "<!doctype html><html><head><meta charset=utf-8><title>" + title + "</title></head><body>" + title +
         "</body></html>";
}

// The saved tabs of the session file's first window as "title@url" rows
// (the new-tab page by its address alone), with the active index.
struct SavedTabs {
  std::vector<std::string> rows;
  uint64_t active = 0;
  bool operator==(const SavedTabs&) const = default;
};

constexpr std::string_view kNewTab = "orvel://localhost/newtab";

std::optional<SavedTabs> saved_tabs(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  const tabs::SavedSession session = tabs::load_session_file(file).session;
  SavedTabs out{.rows = {}, .active = session.active.value_or(0)};
  for (const auto& t : session.tabs) out.rows.push_back(t.url == kNewTab ? t.url : t.title + "@" + t.url);
  return out;
}

size_t count(const std::vector<std::string>& paths, const std::string& path) {
  return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
}

class Session : public ::testing::Test {
 protected:
  LoopbackServer server{page("Trang"),
                        {{"/a", {"Content-Type: text/html; charset=utf-8\r\n", page("Trang A")}},
                         {"/b", {"Content-Type: text/html; charset=utf-8\r\n", page("Trang B")}}}};
  testing::TempDir dir;
  std::filesystem::path data = dir / "data";
  testing::VirtualDisplay display{1280, 1024};

  std::unique_ptr<BrowserRun> start(const std::vector<std::string>& args = {}) {
    auto run = std::make_unique<BrowserRun>(display, data, args);
    EXPECT_TRUE(run->main_window()) << run->standard_error();
    return run;
  }

  SavedTabs both_pages() const {
    return {.rows = {std::string(kNewTab), "Trang A@" + server.url("/a"), "Trang B@" + server.url("/b")}, .active = 2};
  }

  bool session_is(const SavedTabs& expected, seconds limit) const {
    return testing::wait_until([&] { return saved_tabs(data / "session.json") == expected; }, limit);
  }

  std::string log() const { return testing::read_bytes(data / "Logs" / "orvel.log"); }
};

TEST_F(Session, ACrashKeepsTheTabsAsideAndASecondOneStartsSafe) {
  auto first = start({server.url("/a"), server.url("/b")});
  // The session is written at most every ten seconds: a page that loads
  // after one write shows in the next.
  ASSERT_TRUE(session_is(both_pages(), seconds(45)))
      << testing::read_bytes(data / "session.json") << first->standard_error();
  EXPECT_EQ(count(server.requested(), "/a"), 1u);
  EXPECT_EQ(count(server.requested(), "/b"), 1u);
  first->kill_now();
  const std::string killed = testing::read_bytes(data / "session.json");

  auto second = start();
  const std::string line =
      " WARN  [orvel_browser::win::app] lần chạy trước kết thúc bất thường (đang làm: \"\", liên tiếp: 1, có báo cáo "
      "lỗi: false); tắt: []; chế độ an toàn: false\n";
  EXPECT_NE(log().find(line), std::string::npos) << log();
  EXPECT_EQ(testing::read_bytes(data / "session.crashed.json"), killed);
  // The newest session holds only the new-tab page once it is saved; the
  // pages of the crashed run were not loaded again.
  ASSERT_TRUE(session_is({.rows = {std::string(kNewTab)}, .active = 0}, seconds(60)))
      << testing::read_bytes(data / "session.json");
  EXPECT_EQ(count(server.requested(), "/a"), 1u);
  EXPECT_EQ(count(server.requested(), "/b"), 1u);
  second->kill_now();

  auto third = start();
  EXPECT_NE(log().find("; chế độ an toàn: true\n"), std::string::npos) << log();
  EXPECT_EQ(saved_tabs(data / "session.crashed.json")->rows, both_pages().rows);
  third->kill_now();
}

TEST_F(Session, AQuitSavesEverythingAndTheNextStartRestoresTheTabs) {
  auto first = start({server.url("/a"), server.url("/b")});
  // Both pages load in the first run; the quit must not race the first one.
  ASSERT_TRUE(testing::wait_until(
      [&] { return count(server.requested(), "/a") == 1 && count(server.requested(), "/b") == 1; }, seconds(30)));
  EXPECT_EQ(first->close(), 0) << first->standard_error();
  EXPECT_NE(log().find(" INFO  [orvel_browser::win::app] Orvel thoát\n"), std::string::npos) << log();
  EXPECT_FALSE(runstate::read_run_state(data / "run-state.json").running);
  ASSERT_TRUE(saved_tabs(data / "session.json"));
  EXPECT_EQ(saved_tabs(data / "session.json")->rows.size(), 3u);

  auto second = start();
  // The active tab loads again; the other restored tabs sleep until used.
  EXPECT_TRUE(testing::wait_until([&] { return count(server.requested(), "/b") == 2; }, seconds(30)));
  EXPECT_EQ(count(server.requested(), "/a"), 1u);
  EXPECT_EQ(log().find("lần chạy trước kết thúc bất thường"), std::string::npos) << log();
  EXPECT_EQ(second->close(), 0) << second->standard_error();
}

}  // namespace
}  // namespace orvel
