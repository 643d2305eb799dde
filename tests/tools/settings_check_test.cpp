#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/files.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  std::string out;
  int status = -1;
};

ToolRun check(const fs::path& input) {
  const std::string command = std::string(ORVEL_BINARY_DIR) + "/tools/settings_check < '" + input.string() + "' 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Each NAME.json beside this test is a settings file; NAME.expected is what
// the browser makes of it: the warning logged before the file is set aside,
// or the record it runs with, as it would be saved.
TEST(SettingsCheck, FileCases) {
  const fs::path dir = fs::path(ORVEL_SOURCE_DIR) / "tests/tools/settings_check";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++cases;
    fs::path expected_file = entry.path();
    expected_file.replace_extension(".expected");
    const std::string expected = testing::read_bytes(expected_file);
    const ToolRun run = check(entry.path());
    EXPECT_EQ(run.out, expected) << entry.path();
    EXPECT_EQ(run.status, expected.starts_with("không đọc được settings.json: ") ? 1 : 0) << entry.path();
  }
  EXPECT_GE(cases, 6);
}

}  // namespace
}  // namespace orvel
