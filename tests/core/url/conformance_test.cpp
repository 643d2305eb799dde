// Runs the conformance runner over the shared address-parsing data and
// expects every case to pass, except those listed below with their reason.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/url/url.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

struct RunnerOutput {
  std::set<std::string> failures;  // the "FAIL …" lines
  std::string summary;             // the last line
  int status = -1;                 // the exit status
};

RunnerOutput run_runner(const std::filesystem::path& data_file) {
  const std::string command =
      std::string("'") + ORVEL_BINARY_DIR + "/tools/url_conformance' '" + data_file.string() + "' 2>/dev/null";
  RunnerOutput out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string line;
  for (int ch; (ch = fgetc(pipe)) != EOF;) {
    if (ch != '\n') {
      line.push_back(static_cast<char>(ch));
      continue;
    }
    if (line.starts_with("FAIL ")) out.failures.insert(line);
    out.summary = line;
    line.clear();
  }
  const int raw = pclose(pipe);
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::filesystem::path shared_data(const char* name) {
  return std::filesystem::path(ORVEL_SHARED_DIR) / "testdata/wpt-url" / name;
}

// A failure line of the runner and why it is allowed to fail.
using KnownFailures = std::map<std::string, std::string>;

// The system's Unicode library (ICU 72, Unicode 15) does not know the CJK
// ideographs of Extension J (U+323B0..U+3347F, Unicode 17), so a domain
// with one is refused as holding an unassigned code point. A newer library
// passes these; that is no failure.
const KnownFailures kIdnaKnownFailures = {
    {"FAIL input \"\U00032931"
     "20.\u97F3.\uA8661.\": expected host xn--20-9802c.xn--0w5a.xn--1-eg4e., got failure "
     "(invalid URL: invalid domain)",
     "U+32931 is a CJK ideograph of Unicode 17"},
    {"FAIL input \"\U00032B9A"
     "9\uA369\u17D3.ss\": expected host xn--9-i0j5967eg3qz.ss, got failure (invalid URL: "
     "invalid domain)",
     "U+32B9A is a CJK ideograph of Unicode 17"},
    {"FAIL input \"\U00032B9A"
     "9\uA369\u17D3.SS\": expected host xn--9-i0j5967eg3qz.ss, got failure (invalid URL: "
     "invalid domain)",
     "U+32B9A is a CJK ideograph of Unicode 17"},
};

void expect_only_known_failures(const std::filesystem::path& data_file, const KnownFailures& known = {}) {
  const RunnerOutput out = run_runner(data_file);
  for (const auto& failure : out.failures) {
    EXPECT_TRUE(known.contains(failure)) << failure;
  }
  EXPECT_TRUE(out.summary.ends_with(" passed, " + std::to_string(out.failures.size()) + " failed")) << out.summary;
  EXPECT_FALSE(out.summary.starts_with("0 passed")) << "the runner ran no case";
  EXPECT_EQ(out.status, out.failures.empty() ? 0 : 1);
}

TEST(UrlConformance, EveryParsingCasePasses) {
  expect_only_known_failures(shared_data("urltestdata.json"));
}

TEST(UrlConformance, EveryDomainCasePasses) {
  expect_only_known_failures(shared_data("toascii.json"));
}

// The UTS #46 cases, two of them with a lone surrogate in the domain.
TEST(UrlConformance, EveryIdnaCasePasses) {
  expect_only_known_failures(shared_data("IdnaTestV2.json"), kIdnaKnownFailures);
}

// Inputs with lone surrogates reach the parser as U+FFFD, each pair as
// its one code point, and an escaped backslash before "u" stays text.
TEST(UrlConformance, LoneSurrogatesBecomeReplacementCharacters) {
  const auto fixture = std::filesystem::path(ORVEL_SOURCE_DIR) / "tests/core/url/lone_surrogates.json";
  expect_only_known_failures(fixture);
  EXPECT_EQ(run_runner(fixture).summary, "14 passed, 0 failed");
}

// Whatever a file holds, the runner ends with its count: an entry that is
// not a case, or a case with a member missing or of the wrong type, is one
// failed case; a file that is not a list of cases is one failed case.
TEST(UrlConformance, CountsMalformedCasesAsFailed) {
  struct Case {
    const char* text;
    const char* summary;
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {R"(["comment \ud800", {"input": "https://a/", "base": null, "href": "https://a/"}])", "1 passed, 0 failed"},
      {R"([{"input": "", "output": ""}, {"input": "a", "output": "a"}])", "1 passed, 0 failed"},
      {R"([42, null, true, [], {}])", "0 passed, 5 failed"},
      {R"([{"base": null, "href": "https://a/"}, {"output": "a"}])", "0 passed, 2 failed"},
      {R"([{"input": 5, "base": null, "failure": true}, {"input": ["x"], "output": null}])", "0 passed, 2 failed"},
      {R"([{"input": "x:", "failure": "yes"}, {"input": "https://a/", "base": 7, "href": "https://a/"}])",
       "0 passed, 2 failed"},
      {R"([{"input": "https://a/", "base": null, "href": 1}, {"input": "a", "output": {"x": 1}}])",
       "0 passed, 2 failed"},
      {R"([{"input": "https://a b/", "base": null, "href": null}])", "0 passed, 1 failed"},
      {R"({"input": "https://a/", "href": "https://a/"})", "0 passed, 1 failed"},
      {R"("https://a/")", "0 passed, 1 failed"},
      {R"([{"input": "https://a/"})", "0 passed, 1 failed"},
      {"", "0 passed, 1 failed"},
      {"[\"\\ud800\\", "0 passed, 1 failed"},
      {"[\"a\xC8\"]", "0 passed, 1 failed"},
      {deep.c_str(), "0 passed, 1 failed"},
  };
  const orvel::testing::TempDir dir;
  for (const Case& c : cases) {
    const auto file = dir / "cases.json";
    orvel::testing::write_bytes(file, c.text);
    const RunnerOutput out = run_runner(file);
    const std::string shown = std::string(c.text).substr(0, 80);
    EXPECT_EQ(out.summary, c.summary) << shown;
    EXPECT_EQ(out.status, std::string(c.summary).ends_with(" 0 failed") ? 0 : 1) << shown;
  }
}

// The UTF-8 column of the shared percent-encoding cases: the input written
// into the query of a web address reads back as the expected escapes.
TEST(UrlConformance, PercentEncodesQueriesAsUtf8) {
  std::ifstream file(shared_data("percent-encoding.json"));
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
