/*
 * Checks that a field is cut straight out of a message's text without parsing it as JSON: the
 * value starts right after the quoted key, colon and quote, and runs to the next quote, the end of
 * the text or 32 characters.
 */
#include "win/app/ipc_field_text.h"

#include <gtest/gtest.h>

namespace orvel::win {
namespace {

TEST(IpcFieldText, ReadsTheRawTextAfterTheKey) {
  struct Case {
    std::string message, key, expected;
  };
  // The key's opening quote is part of the match, so "xcmd" is not taken for cmd. The limit counts
  // characters, not bytes: the row of accented letters, several bytes each in UTF-8, is cut
  // between letters.
  const std::vector<Case> cases = {
      {R"({"cmd":"navigate","input":"a"})", "cmd", "navigate"},
      {R"({"input":"x","cmd":"newTab"})", "cmd", "newTab"},
      {R"({"cmd": "navigate"})", "cmd", ""},  // a space breaks the pattern
      {R"({"t":"media","cmd":"x"})", "t", "media"},
      {R"({"cmd":"unterminated)", "cmd", "unterminated"},  // up to the end
      {R"({"cmd":"a\"b"})", "cmd", "a\\"},                 // no unescaping
      {R"({"cmd":"0123456789012345678901234567890123456789"})", "cmd", "01234567890123456789012345678901"},
      {R"({"cmd":"ệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệ"})", "cmd", "ệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệệ"},
      {R"({"xcmd":"a","cmd":"b"})", "cmd", "b"},
      {"", "cmd", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ipc_field_text(c.message, c.key), c.expected) << c.message;
}

}  // namespace
}  // namespace orvel::win
