/*
 * Runs load_json and save_json on files in a temporary folder, using a small record type declared
 * here. A load gives the parsed record, or the type's stored default when the file is missing or
 * broken; a broken file is also moved to a .bad name and logged once. A save writes indented JSON
 * when there is no data key and a sealed file when there is one. The key is shared state set
 * through use_data_key, so the tests whose result depends on it set it before they touch a file.
 */
#include "core/paths/stored_json.h"

#include <gtest/gtest.h>

#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::paths {
namespace {

using testing::LogCapture;
using testing::read_bytes;
using testing::use_data_key;
using testing::write_bytes;

// A small stored record with a list, an integer and its own default.
struct Item {
  std::string name;
  std::uint32_t size = 0;
  bool operator==(const Item&) const = default;
};
struct Sample {
  std::vector<Item> items;
  std::uint32_t count = 0;
  bool operator==(const Sample&) const = default;
};

// The order of the fields matters as well as their names: the array form is read by position and
// the writer emits members in this order. A missing name is an error, while a missing size stays
// 0.
constexpr json::Field<Item> item_fields[] = {json::required<&Item::name>("name"), json::defaulted<&Item::size>("size")};
constexpr json::Record<Item> item_record{"struct Item", item_fields};
const json::Record<Item>& json_record(json::Tag<Item>) {
  return item_record;
}
constexpr json::Field<Sample> sample_fields[] = {json::defaulted<&Sample::items>("items"),
                                                 json::defaulted<&Sample::count>("count")};
constexpr json::Record<Sample> sample_record{"struct Sample", sample_fields};
const json::Record<Sample>& json_record(json::Tag<Sample>) {
  return sample_record;
}
// Differs from Sample{} on purpose, so a test can tell a whole-file fallback from single members
// taking their defaults: {"count": 4} must give no items, not the "fallback" item.
Sample stored_default(json::Tag<Sample>) {
  return {{{"fallback", 1}}, 99};
}

const Sample fallback = stored_default(json::Tag<Sample>{});

TEST(LoadJson, MissingFileGivesTheDefaultSilently) {
  testing::TempDir temp;
  use_data_key(testing::test_key());
  LogCapture logs;
  EXPECT_EQ(load_json<Sample>(temp / "sample.json"), fallback);
  EXPECT_TRUE(logs.records().empty());
  EXPECT_FALSE(std::filesystem::exists(temp / "sample.bad"));
}

TEST(LoadJson, ReadsValidRecords) {
  // White space after the value is accepted, an unknown key is skipped with all it holds, and
  // records may be arrays: [[["b"]], 5] is a Sample whose one Item is ["b"], so its size defaults
  // to 0.
  const std::pair<const char*, Sample> cases[] = {
      {R"({"items":[{"name":"a","size":2}],"count":3})", {{{"a", 2}}, 3}},
      {"{\"count\": 4}\n\n", {{}, 4}},
      {"[[[\"b\"]], 5] \t\r\n", {{{"b", 0}}, 5}},
      {R"({"items":[],"unknown":{"deep":[1,2,3]}})", {{}, 0}},
  };
  for (const auto& [content, expected] : cases) {
    testing::TempDir temp;
    write_bytes(temp / "sample.json", content);
    LogCapture logs;
    EXPECT_EQ(load_json<Sample>(temp / "sample.json"), expected) << content;
    EXPECT_TRUE(logs.records().empty()) << content;
  }
}

TEST(LoadJson, SetsBrokenFilesAside) {
  struct Case {
    const char* name;
    std::string content;
    std::string reason;
  };
  // In the third case the first item is good, yet it is not salvaged: one bad element gives up the
  // whole file.
  const Case cases[] = {
      {"empty file", "", "EOF while parsing a value"},
      {"text after the value", "{\"count\": 1} x", "trailing characters"},
      {"one bad list element", R"({"items":[{"name":"a"},{"name":7}]})",
       "invalid type: integer `7`, expected a string"},
      {"a key given twice", R"({"count":1,"count":2})", "duplicate field `count`"},
  };
  for (const Case& c : cases) {
    testing::TempDir temp;
    use_data_key(testing::test_key());
    write_bytes(temp / "sample.json", c.content);
    LogCapture logs;
    EXPECT_EQ(load_json<Sample>(temp / "sample.json"), fallback) << c.name;
    // The reader's message, with the position it names.
    const auto warnings = logs.messages(log::Level::Warn);
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    // The prefix check leaves the column open. The line is 1 in each case because no content holds
    // a newline.
    EXPECT_TRUE(warnings[0].starts_with("không đọc được " + (temp / "sample.json").string() + ": " + c.reason +
                                        " at line 1 column "))
        << warnings[0];
    for (const auto& r : logs.records()) EXPECT_EQ(r.target, "orvel_browser::core::paths");
    // The broken file is moved, not copied or deleted: the old path is gone and the .bad file
    // holds the same bytes.
    EXPECT_FALSE(std::filesystem::exists(temp / "sample.json")) << c.name;
    EXPECT_EQ(read_bytes(temp / "sample.bad"), c.content) << c.name;
  }
}

TEST(SaveJson, WritesThePrettyLayout) {
  testing::TempDir temp;
  use_data_key(std::nullopt);
  ASSERT_TRUE(save_json(temp / "sample.json", Sample{{{"a", 1}}, 2}).ok());
  // The layout has no newline at the end, and an empty list stays on one line as [].
  EXPECT_EQ(read_bytes(temp / "sample.json"),
            "{\n  \"items\": [\n    {\n      \"name\": \"a\",\n      \"size\": 1\n    }\n  ],\n  \"count\": 2\n}");
  ASSERT_TRUE(save_json(temp / "sample.json", Sample{{}, 0}).ok());
  EXPECT_EQ(read_bytes(temp / "sample.json"), "{\n  \"items\": [],\n  \"count\": 0\n}");
}

TEST(SaveJson, SealsWithTheKeyAndReadsBack) {
  testing::TempDir temp;
  use_data_key(testing::test_key());
  const Sample sample{{{"ả", 7}}, 8};
  // Neither deep nor er exists yet, so the save has to create both folders.
  ASSERT_TRUE(save_json(temp / "deep/er/sample.json", sample).ok());
  EXPECT_TRUE(read_bytes(temp / "deep/er/sample.json").starts_with("ORVENC1"));
  EXPECT_EQ(load_json<Sample>(temp / "deep/er/sample.json"), sample);
}

}  // namespace
}  // namespace orvel::paths
