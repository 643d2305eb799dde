/*
 * Runs a table of shortcut texts through parse_key_chord and compares each result with the
 * expected chord, or with nullopt where the text must be refused.
 */
#include "platform/key_chord.h"

#include <gtest/gtest.h>

namespace orvel::platform {
namespace {

TEST(KeyChord, ReadsTheMenusKeyEquivalents) {
  struct Case {
    std::string text;
    std::optional<KeyChord> chord;
  };
  // Cmd stands for control here, so "Cmd+T" expects control with key "T". "Ctrl+Cmd+F" is the
  // exception: it gives plain F11 with no modifier set.
  const std::vector<Case> cases = {
      {"Cmd+T", KeyChord{.control = true, .key = "T"}},
      {"Cmd+Shift+BracketRight", KeyChord{.control = true, .shift = true, .key = "BracketRight"}},
      {"Cmd+Alt+I", KeyChord{.control = true, .alt = true, .key = "I"}},
      {"Cmd+Digit0", KeyChord{.control = true, .key = "Digit0"}},
      {"Cmd+Comma", KeyChord{.control = true, .key = "Comma"}},
      {"Ctrl+Cmd+F", KeyChord{.key = "F11"}},  // full screen: the desktop's own key
      {"F5", KeyChord{.key = "F5"}},
      {"Cmd+t", std::nullopt},  // key names are the W3C codes
      {"Cmd+Digit", std::nullopt},
      {"Hyper+T", std::nullopt},
      {"Cmd+", std::nullopt},
      {"", std::nullopt},
      {"Cmd+F13", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_key_chord(c.text), c.chord) << c.text;
}

}  // namespace
}  // namespace orvel::platform
