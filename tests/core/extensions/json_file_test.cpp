/*
 * Feeds small files to read_json_file and checks the parsed value or the exact error text.
 * Byte-order marks and lines holding only a comment are dropped before parsing, and the rest must
 * be strict JSON in valid UTF-8. Errors name the file without its folder.
 */
#include "core/extensions/json_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;

const std::string kBom = "\xEF\xBB\xBF";

TEST(ReadJsonFile, DropsMarksAndWholeLineComments) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"plain", R"({"name": "x"})"},
      {"two byte-order marks", kBom + kBom + R"({"name": "x"})"},
      {"comment lines", "// made by hand\n{\n  // the name\n  \"name\": \"x\"\n}"},
      {"indented comment with CRLF", "{\r\n \t // the name\r\n  \"name\": \"x\"\r\n}\r\n"},
      {"mark and comments", kBom + "//a\n{\"name\": \"x\"}\n// end"},
  };
  TempDir temp;
  for (const auto& c : cases) {
    // Each round overwrites the same file, so the error texts and values depend on the content
    // alone.
    write_bytes(temp / "manifest.json", c.text);
    const auto value = read_json_file(temp / "manifest.json");
    ASSERT_TRUE(value) << c.what << ": " << value.message();
    EXPECT_EQ(*value, json::Value({{"name", "x"}})) << c.what;
  }
}

TEST(ReadJsonFile, FailsWithTheFileNameOrTheFirstParseError) {
  TempDir temp;
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"a comment after a value", "{\n  \"name\": \"x\" // the name\n}",
       "manifest.json không hợp lệ: expected `,` or `}` at line 2 column 15"},
      {"empty", "", "manifest.json không hợp lệ: EOF while parsing a value at line 1 column 0"},
      {"not UTF-8", "{\"name\": \"\xFF\"}", "không đọc được manifest.json: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    write_bytes(temp / "manifest.json", c.text);
    const auto value = read_json_file(temp / "manifest.json");
    ASSERT_FALSE(value) << c.what;
    EXPECT_EQ(value.message(), c.message) << c.what;
  }
  const auto missing = read_json_file(temp / "x" / "messages.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), "không đọc được messages.json: No such file or directory");
  // Only the prefix is checked for a folder, leaving the reason open.
  const auto folder = read_json_file(temp.path());
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.message().starts_with("không đọc được ")) << folder.message();
  // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
  // file type must therefore be checked before the read, or this test would hang.
  ASSERT_EQ(::mkfifo((temp / "pipe.json").c_str(), 0644), 0);
  const auto pipe = read_json_file(temp / "pipe.json");
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.message(), "không đọc được pipe.json: not a regular file");
}

}  // namespace
}  // namespace orvel::extensions
