// Runs the conformance runner over the shared address-parsing data and
// expects every case to pass, except those listed below with their reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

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

TEST(UrlConformance, EveryParsingCasePasses) {
  const RunnerOutput out = run_runner("testdata/wpt-url/urltestdata.json");
  for (const auto& failure : out.failures) {
    EXPECT_TRUE(kKnownFailures.contains(failure)) << failure;
  }
  EXPECT_TRUE(out.summary.ends_with(" passed, " + std::to_string(out.failures.size()) + " failed")) << out.summary;
  EXPECT_FALSE(out.summary.starts_with("0 passed")) << "the runner ran no case";
}

TEST(UrlConformance, EveryDomainCasePasses) {
  const RunnerOutput out = run_runner("testdata/wpt-url/toascii.json");
  for (const auto& failure : out.failures) {
    EXPECT_TRUE(kKnownFailures.contains(failure)) << failure;
  }
  EXPECT_TRUE(out.summary.ends_with(" passed, " + std::to_string(out.failures.size()) + " failed")) << out.summary;
  EXPECT_FALSE(out.summary.starts_with("0 passed")) << "the runner ran no case";
}

}  // namespace
