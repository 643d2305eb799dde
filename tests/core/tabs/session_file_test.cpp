// Reading the session file record by record, and storing it.
#include <gtest/gtest.h>

#include "core/tabs/session_file.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::tabs {
namespace {

namespace fs = std::filesystem;

// Matches what the reader makes of a tab that gives only profile and url: empty title, not pinned,
// no group, space 0. That lets whole records be compared.
SavedTab web(std::string url) {
  return {"p1", std::move(url), "", false, {}, 0};
}

// ASSERT macros need a void function, so a failed read is reported with EXPECT and an empty result
// is returned. The caller's checks then still run without touching a value that is not there.
SessionRead read_ok(std::string_view text, std::string_view file_name = "session.json") {
  Result<SessionRead> read = read_session_text(text, file_name);
  EXPECT_TRUE(read.ok()) << read.message();
  return read.ok() ? std::move(read).value() : SessionRead{};
}

// Dropping tabs[1] shifts the later ones down by one: active 3 becomes 2, and the split pair 0, 2
// becomes 0, 1.
TEST(ReadSessionText, ASkippedTabLeavesTheOthersAndTheirIndexes) {
  const SessionRead read = read_ok(R"({
    "tabs": [{"profile": "p1", "url": "https://a.vn/"}, {"profile": "p1"},
             {"profile": "p1", "url": "https://c.vn/"}, {"profile": "p1", "url": "https://d.vn/"}],
    "active": 3,
    "split": {"a": 0, "b": 2, "ratio": 0.4}
  })");
  EXPECT_EQ(read.session.tabs,
            (std::vector<SavedTab>{web("https://a.vn/"), web("https://c.vn/"), web("https://d.vn/")}));
  EXPECT_EQ(read.session.active, 2u);
  EXPECT_EQ(read.session.split, (SavedSplit{0, 1, 0.4}));
  // The warning gives the tab's position in the file, not its position among the tabs that were
  // kept.
  EXPECT_EQ(read.warnings, std::vector<std::string>{"session.json: bỏ qua tabs[1]: missing field `url`"});
  EXPECT_TRUE(read.skipped_any());
}

// The middle tab has a number for its url and is skipped, so each case starts with one warning and
// two kept tabs.
TEST(ReadSessionText, IndexesOfSkippedTabsReadAsNone) {
  struct Case {
    const char* members;
    std::optional<std::uint64_t> active;
    std::optional<SavedSplit> split;
    std::size_t warnings;
  };
  // An index that names the skipped tab turns to none without a warning of its own, and null is a
  // plain none. A wrong type, a negative index, a split without ratio or one with a fourth element
  // adds one warning each, hence 3 where both members are bad.
  const Case cases[] = {
      {R"("active": 1, "split": {"a": 1, "b": 2, "ratio": 0.5})", std::nullopt, std::nullopt, 1},
      {R"("active": 7, "split": {"a": 0, "b": 7, "ratio": 0.5})", 7, SavedSplit{0, 7, 0.5}, 1},  // still past the end
      {R"("active": "2", "split": {"a": 0, "b": 2})", std::nullopt, std::nullopt, 3},
      {R"("active": -1, "split": [0, 2, 0.5, 1])", std::nullopt, std::nullopt, 3},
      {R"("active": null, "split": null)", std::nullopt, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"tabs": [["p1", "https://a.vn/"], ["p1", 5], ["p1", "https://c.vn/"]], )") + c.members + "}";
    const SessionRead read = read_ok(text);
    EXPECT_EQ(read.session.tabs.size(), 2u) << c.members;
    EXPECT_EQ(read.session.active, c.active) << c.members;
    EXPECT_EQ(read.session.split, c.split) << c.members;
    EXPECT_EQ(read.warnings.size(), c.warnings) << c.members;
  }
}

// A bad element costs only itself. In a window the same holds one level down: windows[1] loses a
// tab and its x but stays. A window goes as a whole when it is no record, repeats a key or has
// more elements than its ten members, as windows[3] does with eleven. Unknown keys pass without a
// warning.
TEST(ReadSessionText, EveryListReadsElementByElement) {
  const SessionRead read = read_ok(R"({
    "tabs": [{"profile": "p1", "url": "https://a.vn/", "url": "https://b.vn/"}],
    "groups": [{"id": 1, "profile": "p1", "name": "g", "color": "#8A94A6"}, {"id": 2, "profile": "p1", "name": "g", "color": 7}],
    "collapsedProfiles": ["p1", null, "incognito"],
    "windows": [
      5,
      {"tabs": [{"profile": "p1", "url": "https://w.vn/"}, {"url": "https://v.vn/"}], "x": "left", "y": 20,
       "active": 1, "unknown": [1, 2]},
      {"tabs": [], "tabs": []},
      [[], [], null, [], null, 1, 2, 3, 4, true, "surplus"]
    ],
    "later": {"keys": "are skipped"}
  })",
                                   "session.crashed.json");
  EXPECT_TRUE(read.session.tabs.empty());
  // Stops the test here if the count is off, since the next line indexes the list.
  ASSERT_EQ(read.session.groups.size(), 1u);
  EXPECT_EQ(read.session.groups[0].id, 1u);
  EXPECT_EQ(read.session.collapsed_profiles, (std::vector<std::string>{"p1", "incognito"}));
  ASSERT_EQ(read.session.windows.size(), 1u);
  const SavedWindow& window = read.session.windows[0];
  EXPECT_EQ(window.tabs, std::vector<SavedTab>{web("https://w.vn/")});
  EXPECT_FALSE(window.active) << "it named the skipped tab";
  // A member of the wrong type falls back to its default, while its neighbour y keeps the value
  // read.
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 20);
  // Warnings come in the order of the file, prefixed with the file name passed in, and the path of
  // a nested record names its window first.
  EXPECT_EQ(read.warnings,
            (std::vector<std::string>{
                "session.crashed.json: bỏ qua tabs[0]: duplicate field `url`",
                "session.crashed.json: bỏ qua groups[1]: invalid type: integer `7`, expected a string",
                "session.crashed.json: bỏ qua collapsedProfiles[1]: invalid type: null, expected a string",
                "session.crashed.json: bỏ qua windows[0]: invalid type: integer `5`, expected struct "
                "SavedWindow",
                "session.crashed.json: bỏ qua windows[1].tabs[1]: missing field `profile`",
                "session.crashed.json: bỏ qua windows[1].x: invalid type: string \"left\", expected i32",
                "session.crashed.json: bỏ qua windows[2]: duplicate field `tabs`",
                "session.crashed.json: bỏ qua windows[3]: invalid length 11, expected fewer elements in "
                "array",
            }));
}

// Broken JSON, a top level that is no record, a repeated key and an array longer than the six
// members fail the read. A repeated key inside a window drops only that window.
TEST(ReadSessionText, AWholeFileFailsOnlyWhenItIsNoSession) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"tabs": [})", "expected"},
      {R"({"tabs": []} x)", "trailing characters"},
      {R"("session")", "invalid type: string \"session\", expected struct SavedSession"},
      {R"({"tabs": [], "tabs": []})", "duplicate field `tabs`"},
      {R"([[], [], null, [], null, [], 1])", "invalid length 7, expected fewer elements in array"},
  };
  for (const Case& c : cases) {
    const Result<SessionRead> read = read_session_text(c.text, "session.json");
    ASSERT_FALSE(read.ok()) << c.text;
    // Looks for a part of the message, since the tables hold only the telling words and the text
    // may say more.
    EXPECT_NE(read.message().find(c.message), std::string::npos) << c.text << " → " << read.message();
  }
  // A list member of the wrong kind is not fatal: the list reads as empty and leaves one warning.
  const SessionRead lists_of_the_wrong_kind = read_ok(R"({"tabs": 5, "windows": null})");
  EXPECT_EQ(lists_of_the_wrong_kind.warnings,
            (std::vector<std::string>{"session.json: bỏ qua tabs: invalid type: integer `5`, expected a sequence",
                                      "session.json: bỏ qua windows: invalid type: null, expected a sequence"}));
}

class SessionFile : public ::testing::Test {
 protected:
  // Starts without a data key, since most of these tests write the file as plain JSON. A test that
  // needs sealing sets its own key.
  void SetUp() override { orvel::testing::use_data_key(std::nullopt); }

  // Has to stay above the two paths, because members are initialised in order of declaration and
  // both paths are built from it.
  orvel::testing::TempDir dir_;
  fs::path path_ = dir_ / "session.json";
  fs::path bad_ = dir_ / "session.bad";
};

// After a partial read the original bytes are kept in session.bad, since the next save would write
// the session without the skipped tab.
TEST_F(SessionFile, ASkippedTabIsLoggedAndTheFileCopiedAside) {
  const std::string text =
      R"({"tabs": [{"profile": "p1", "url": "https://a.vn/"}, {"profile": "p1"}, {"profile": "p1", "url": "https://c.vn/"}], "active": 2})";
  orvel::testing::write_bytes(path_, text);
  orvel::testing::LogCapture logs;
  const SessionRead read = load_session_file(path_);
  EXPECT_EQ(read.session.tabs, (std::vector<SavedTab>{web("https://a.vn/"), web("https://c.vn/")}));
  EXPECT_EQ(read.session.active, 1u);
  EXPECT_EQ(logs.messages(log::Level::Warn),
            std::vector<std::string>{"session.json: bỏ qua tabs[1]: missing field `url`"});
  EXPECT_EQ(orvel::testing::read_bytes(bad_), text);
  EXPECT_EQ(orvel::testing::read_bytes(path_), text) << "the file stays until the next save";
}

// The list is never closed, so nothing can be kept. Unlike after a skipped tab, the file is moved
// rather than copied: session.json is gone and session.bad holds its bytes.
TEST_F(SessionFile, AnUnreadableFileIsSetAsideWhole) {
  orvel::testing::write_bytes(path_, R"({"tabs": [{"profile": "p1", "url": "https://a.vn/"})");
  orvel::testing::LogCapture logs;
  const SessionRead read = load_session_file(path_);
  EXPECT_EQ(read.session, SavedSession{});
  // Warnings in the result stand for skipped records. The failure of the whole file shows up only
  // in the log.
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(orvel::testing::read_bytes(bad_), R"({"tabs": [{"profile": "p1", "url": "https://a.vn/"})");
  ASSERT_EQ(logs.messages(log::Level::Warn).size(), 1u);
  EXPECT_NE(logs.messages(log::Level::Warn)[0].find("EOF while parsing a list"), std::string::npos)
      << logs.messages(log::Level::Warn)[0];
}

// A missing file is a normal start: nothing is logged and no session.bad appears.
TEST_F(SessionFile, AMissingFileIsTheEmptySession) {
  orvel::testing::LogCapture logs;
  EXPECT_EQ(load_session_file(path_).session, SavedSession{});
  EXPECT_TRUE(logs.records().empty());
  EXPECT_FALSE(fs::exists(bad_));
}

TEST_F(SessionFile, ReadsBackWhatItStored) {
  // The key must be in place before the save and stay the same for the load, or the sealed file
  // could not be opened.
  orvel::testing::use_data_key(orvel::testing::test_key());
  SavedSession session;
  // Gives most members values other than their defaults, so that one lost in writing or reading
  // shows up in the comparison.
  session.tabs = {{"default", "https://a.vn/", "A", true, 3, 2}, web("https://b.vn/")};
  session.groups = {{3, "default", "Nhóm", "#5291DE", true}};
  session.active = 1;
  session.split = SavedSplit{0, 1, 0.5};
  session.windows = {{{web("https://c.vn/")}, {}, 0, {"p1"}, {}, -1, -1, 0, 0, true}};
  ASSERT_TRUE(save_session_file(path_, session).ok());
  // Searches the raw bytes, because a plain file would also pass the comparison after loading.
  EXPECT_EQ(orvel::testing::read_bytes(path_).find("https://a.vn/"), std::string::npos) << "stored sealed";
  const SessionRead read = load_session_file(path_);
  EXPECT_EQ(read.session, session);
  EXPECT_TRUE(read.warnings.empty());
}

}  // namespace
}  // namespace orvel::tabs
