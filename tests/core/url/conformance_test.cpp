// Runs the conformance runner over the shared address-parsing data and
// expects every case to pass, except those listed below with their reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/url/url.h"

namespace {

struct RunnerOutput {
  std::set<std::string> failures;  // the "FAIL …" lines
  std::string summary;             // the last line
};

RunnerOutput run_runner(const std::string& data_file) {
  const std::string command =
      std::string("'") + ORVEL_BINARY_DIR + "/tools/url_conformance' '" + ORVEL_SHARED_DIR + "/" + data_file + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  RunnerOutput out;
  if (!pipe) return out;
  std::string line;
  for (int ch; (ch = fgetc(pipe.get())) != EOF;) {
    if (ch != '\n') {
      line.push_back(static_cast<char>(ch));
      continue;
    }
    if (line.starts_with("FAIL ")) out.failures.insert(line);
    out.summary = line;
    line.clear();
  }
  return out;
}

// Cases that may fail, each with the reason. None today: the parser passes
// every case of both files.
const std::set<std::string> kKnownFailures = {};

void expect_only_known_failures(const std::string& data_file) {
  const RunnerOutput out = run_runner(data_file);
  for (const auto& failure : out.failures) {
    EXPECT_TRUE(kKnownFailures.contains(failure)) << failure;
  }
  EXPECT_TRUE(out.summary.ends_with(" passed, " + std::to_string(out.failures.size()) + " failed")) << out.summary;
  EXPECT_FALSE(out.summary.starts_with("0 passed")) << "the runner ran no case";
}

TEST(UrlConformance, EveryParsingCasePasses) {
  expect_only_known_failures("testdata/wpt-url/urltestdata.json");
}

TEST(UrlConformance, EveryDomainCasePasses) {
  expect_only_known_failures("testdata/wpt-url/toascii.json");
}

// The UTF-8 column of the shared percent-encoding cases: the input written
// into the query of a web address reads back as the expected escapes.
TEST(UrlConformance, PercentEncodesQueriesAsUtf8) {
  std::ifstream file(std::string(ORVEL_SHARED_DIR) + "/testdata/wpt-url/percent-encoding.json");
  ASSERT_TRUE(file.good());
  const auto cases = nlohmann::json::parse(file);
  int checked = 0;
  for (const auto& c : cases) {
    if (!c.is_object() || !c["output"].contains("utf-8")) continue;
    const std::string input = c["input"].get<std::string>();
    auto u = orvel::url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(u.ok()) << input;
    EXPECT_EQ(u->search(), '?' + c["output"]["utf-8"].get<std::string>()) << input;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
