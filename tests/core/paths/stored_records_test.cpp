// The records other subsystems keep through load_json and save_json: each
// falls back to its default as a whole when one list element is bad, and
// reads back what it wrote.
#include <gtest/gtest.h>

#include "core/bookmarks/bookmarks.h"
#include "core/extensions/extension.h"
#include "core/filters/privacy_stats.h"
#include "core/json/json.h"
#include "core/paths/stored_json.h"
#include "core/sideapps/usage.h"
#include "core/tabs/session.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::paths {
namespace {

// Loads content as a T and expects T{}, one warning that mentions reason, and a record.bad file.
// It suits only records whose stored default equals T{}. The key is cleared first, so the plain
// content is judged without one. The reason is searched for anywhere in the warning because the
// text starts with the file's path.
template <class T>
void expect_fallback(const std::string& content, const char* reason) {
  testing::TempDir temp;
  testing::use_data_key(std::nullopt);
  testing::write_bytes(temp / "record.json", content);
  testing::LogCapture logs;
  EXPECT_EQ(load_json<T>(temp / "record.json"), T{}) << content;
  const auto warnings = logs.messages(log::Level::Warn);
  // Must be fatal, since warnings[0] is read next. It leaves only this helper, so the calling test
  // goes on with its next record.
  ASSERT_EQ(warnings.size(), 1u) << content;
  EXPECT_NE(warnings[0].find(reason), std::string::npos) << warnings[0];
  EXPECT_TRUE(std::filesystem::exists(temp / "record.bad"));
}

// Saves with the test key set, so the record passes through sealing and opening as well as through
// its JSON form. T needs an equality operator that covers its members, or a lost one would go
// unnoticed.
template <class T>
void expect_round_trip(const T& record) {
  testing::TempDir temp;
  testing::use_data_key(testing::test_key());
  ASSERT_TRUE(save_json(temp / "record.json", record).ok());
  EXPECT_EQ(load_json<T>(temp / "record.json"), record);
}

// Each text is well-formed JSON with one fault in its shape, often after a good sibling and
// sometimes several levels down. The reader has to carry that fault up through the nested lists
// instead of dropping the element.
TEST(StoredRecords, OneBadListElementFailsTheWholeFile) {
  expect_fallback<tabs::SavedSession>(R"({"tabs":[{"profile":"default","url":"https://a.vn"},{"profile":"default"}]})",
                                      "missing field `url`");
  expect_fallback<tabs::SavedSession>(
      R"({"windows":[{"tabs":[]},{"groups":[{"id":1,"profile":"p","name":"n","color":7}]}]})",
      "invalid type: integer `7`");
  // The fault sits in the children of an item: the second child gives its id as the string "3",
  // where a number is needed.
  expect_fallback<bookmarks::Bookmarks>(
      R"({"items":[{"id":1,"title":"f","children":[{"id":2,"title":"a","url":"x"},{"id":"3","title":"b"}]}]})",
      "invalid type: string \"3\"");
  // A boolean has to be true or false; the number 1 is not converted.
  expect_fallback<std::vector<extensions::Extension>>(R"([{"dir":"a","enabled":true},{"dir":"b","enabled":1}])",
                                                      "expected a boolean");
  expect_fallback<filters::PrivacyStats>(R"({"totalBlocked":-1})", "invalid value: integer `-1`");
  expect_fallback<sideapps::Usage>(R"({"skipped":["a.vn",null]})", "invalid type: null");
}

TEST(StoredRecords, ReadBackWhatTheyWrote) {
  tabs::SavedSession session;
  // The second tab leaves some members empty, false or zero, so such values make the trip as well
  // as filled ones.
  session.tabs = {{"default", "https://a.vn", "A", true, 3, 2}, {"p1", "https://b.vn", "", false, {}, 0}};
  session.groups = {{3, "default", "Nhóm", "#5291DE", true}};
  session.active = 1;
  session.split = tabs::SavedSplit{0, 1, 0.5};
  // The window keeps empty lists and negative numbers, which have to come back as they were.
  session.windows = {{{}, {}, {}, {"p1"}, {}, -1, -1, 0, 0, true}};
  expect_round_trip(session);

  // One bookmark is nested in another's children, so the record is written and read recursively.
  bookmarks::Bookmarks marks{{{1, "Thư mục", {}, {{2, "A", "https://a.vn", {}, 5}}, 4}}, 3};
  expect_round_trip(marks);

  expect_round_trip(std::vector<extensions::Extension>{{"abcdefghijklmnopabcdefghijklmnop",
                                                        "dir",
                                                        "Tên",
                                                        "1.0",
                                                        "mô tả",
                                                        3,
                                                        "popup.html",
                                                        {},
                                                        "icon.png",
                                                        true,
                                                        true,
                                                        9}});
  // Six different numbers make a dropped or crossed member show up as an inequality.
  expect_round_trip(filters::PrivacyStats{1, 2, 3, 4, 5, 6});
  expect_round_trip(sideapps::Usage{{{"2026-01-02", {{"a.vn", 60}}}}, "2026-01-02", {{"a.vn", 300}}, {"b.vn"}});
}

// Parses text directly with json::from_text, so there is no file, default or warning here: the
// failure comes back in the Result.
TEST(StoredRecords, UpdateManifestFilesFollowTheListRule) {
  using Files = std::vector<extensions::UpdateFile>;
  const Result<Files> good = json::from_text<Files>(R"([{"name":"a.dmg","url":"https://x/a","size":5,"sha256":"ab"}])");
  ASSERT_TRUE(good.ok()) << good.message();
  EXPECT_EQ(*good, (Files{{"a.dmg", "https://x/a", 5, "ab"}}));
  // The first entry is complete and the second lacks sha256, which refuses the list as a whole.
  // The message is matched by its start only.
  const Result<Files> bad = json::from_text<Files>(
      R"([{"name":"a.dmg","url":"https://x/a","size":5,"sha256":"ab"},{"name":"b","url":"u","size":1}])");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.message().starts_with("missing field `sha256`")) << bad.message();
}

}  // namespace
}  // namespace orvel::paths
