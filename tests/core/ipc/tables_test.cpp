// The decoding tables: each message line is followed by the line the
// decoder must give for it ("=> value" or "!! error").
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ipc/decode_line.h"

namespace orvel::ipc {
namespace {

// `line` counts from 1 and serves the failure messages; `expected` keeps its "=> " or "!! " in
// front, as decode_line returns it.
struct Case {
  int line = 0;
  std::string message;
  std::string expected;
};

std::string table_path(const std::string& name) {
  return std::string(ORVEL_SOURCE_DIR) + "/tests/core/ipc/tables/" + name;
}

// A message line opens a case and the next expected line closes it; other lines are passed over.
// An expected line with no open case is a failure, and so is a message left without one. A file
// that cannot be opened fails here too, since its empty list would leave the callers nothing to
// compare.
std::vector<Case> read_table(const std::string& name) {
  std::ifstream in(table_path(name));
  EXPECT_TRUE(in) << name;
  std::vector<Case> cases;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (is_message_line(line)) {
      cases.push_back({number, line, ""});
    } else if (line.starts_with("=> ") || line.starts_with("!! ")) {
      EXPECT_FALSE(cases.empty() || !cases.back().expected.empty()) << name << ":" << number;
      // EXPECT_FALSE does not stop the function, so back() still needs its own guard against an
      // empty list.
      if (!cases.empty()) cases.back().expected = line;
    }
  }
  for (const auto& c : cases) EXPECT_FALSE(c.expected.empty()) << name << ":" << c.line << " has no expected line";
  return cases;
}

class TableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TableTest, EveryLineDecodesAsExpected) {
  for (const auto& c : read_table(GetParam()))
    EXPECT_EQ(decode_line(c.message), c.expected) << GetParam() << ":" << c.line << ": " << c.message;
}

// The tool prints, line for line, what the tables expect.
TEST_P(TableTest, TheToolPrintsTheExpectedLines) {
  const std::string command = std::string(ORVEL_BINARY_DIR) + "/tools/ipc_decode < " + table_path(GetParam());
  // pclose runs on every way out of the test, and unique_ptr skips it when popen returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  std::string expected;
  // One line is expected for each message, so the tool must print nothing for the other lines of a
  // table.
  for (const auto& c : read_table(GetParam())) expected += c.expected + "\n";
  EXPECT_EQ(output, expected);
}

// A new table is run only once its file name is added here.
INSTANTIATE_TEST_SUITE_P(Tables, TableTest,
                         ::testing::Values("frame.txt", "every_variant.txt", "field_rules.txt", "page_fields.txt"));

}  // namespace
}  // namespace orvel::ipc
