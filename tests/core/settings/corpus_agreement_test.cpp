// The settings reader and the JSON reader judge text alike: over every input
// that the fuzzing of either has kept, what one refuses as text the other
// refuses too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json/json.h"
#include "core/settings/settings_json.h"
#include "support/files.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

// The reader's failures that say the text is no JSON. Two are left out
// because the settings reader also gives them for well-formed text of the
// wrong shape: "trailing characters" for an array with more elements than
// its record has members, "expected value" for a name of an enumeration
// given as neither a string nor a map.
constexpr std::string_view kTextFailures[] = {
    "EOF while parsing",
    "expected `",
    "expected ident",
    "invalid escape",
    "invalid number",
    "number out of range",
    "invalid unicode code point",
    "control character",
    "key must be a string",
    "lone leading surrogate in hex escape",
    "trailing comma",
    "unexpected end of hex escape",
    "recursion limit exceeded",
};

bool refused_as_text(std::string_view message) {
  return std::any_of(std::begin(kTextFailures), std::end(kTextFailures),
                     [&](std::string_view failure) { return message.starts_with(failure); });
}

std::vector<fs::path> corpus_inputs() {
  std::vector<fs::path> inputs;
  for (const char* corpus : {"settings_read_fuzz", "json_reader_fuzz"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(ORVEL_SOURCE_DIR) / "fuzz/corpus" / corpus)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(CorpusAgreement, SettingsAndJsonReadersRefuseTheSameText) {
  const std::vector<fs::path> inputs = corpus_inputs();
  ASSERT_GE(inputs.size(), 10u);
  for (const fs::path& input : inputs) {
    const std::string text = testing::read_bytes(input);
    json::Value value;
    const Status parsed = json::parse(text, value);
    const auto settings = settings_from_text(text);
    // The nesting budget is spent only by values that are read: a deep
    // value under a key the record does not know is skipped without it.
    if (!parsed.ok() && !parsed.message().starts_with("recursion limit exceeded")) {
      EXPECT_FALSE(settings.ok()) << input << ": the JSON reader refuses it: " << parsed.message();
    }
    if (!settings.ok() && refused_as_text(settings.message())) {
      EXPECT_FALSE(parsed.ok()) << input << ": the settings reader refuses it: " << settings.message();
    }
  }
}

}  // namespace
}  // namespace orvel
