// The entry points for commands: the warning a refused text leaves, and a
// command given as an already parsed value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/message_text.h"
#include "support/log_capture.h"

namespace orvel::ipc {
namespace {

// The tag may follow the fields. The capture has to exist before parse_cmd runs, or a record could
// be missed.
TEST(ParseCmd, DecodesWithoutLogging) {
  testing::LogCapture log;
  auto cmd = parse_cmd(R"({"input":"x","cmd":"navigate"})");
  ASSERT_TRUE(cmd);
  ASSERT_TRUE(std::holds_alternative<cmd::Navigate>(*cmd));
  EXPECT_EQ(std::get<cmd::Navigate>(*cmd).input, "x");
  EXPECT_TRUE(log.records().empty());
}

// A refusal gives one warning that holds the reason in brackets and then the text as it was
// received.
TEST(ParseCmd, LogsARefusedTextOnce) {
  testing::LogCapture log;
  EXPECT_FALSE(parse_cmd(R"({"cmd":"navigate"})"));
  auto records = log.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Warn);
  EXPECT_EQ(records[0].target, "orvel_browser::core::ipc");
  EXPECT_EQ(records[0].message, R"(IPC không hợp lệ (missing field `input`): {"cmd":"navigate"})");
}

// The limit counts characters, not bytes. The wide text keeps its two ASCII characters and 198 of
// the three-byte ones, 596 bytes in all; a cut at 200 bytes would keep only 66 of them.
TEST(ParseCmd, LogsTheFirst200CharactersOnly) {
  struct Case {
    std::string text;
    std::string logged;
  };
  // The opening has 11 characters, so 189 of the 5000 letters are logged.
  const std::string ascii = "{\"cmd\":\"x\"," + std::string(5000, 'a');
  const std::string wide = "[\"" + [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "\xE1\xBB\x87";  // ệ, three bytes
    return s;
  }();
  std::string wide_logged = "[\"";
  for (int i = 0; i < 198; ++i) wide_logged += "\xE1\xBB\x87";
  const Case cases[] = {{ascii, ascii.substr(0, 200)}, {wide, wide_logged}, {"nul", "nul"}};
  for (const auto& c : cases) {
    testing::LogCapture log;
    EXPECT_FALSE(parse_cmd(c.text));
    auto messages = log.messages(log::Level::Warn);
    ASSERT_EQ(messages.size(), 1u);
    // The reason ends at the first `): `, and the logged text starts three bytes after that. This
    // works as long as no reason in these cases holds the same three characters.
    auto logged = messages[0].substr(messages[0].find("): ") + 3);
    EXPECT_EQ(logged, c.logged);
  }
}

TEST(ParseCmdValue, DecodesByTheSameRules) {
  struct Case {
    const char* value;
    // A null pointer marks the unknown command, whose message goes on to list the known names and
    // is checked by its opening only.
    const char* expected;  // the decoded command as JSON, or "!! error"
  };
  // These messages carry no line or column, since a parsed value no longer knows its place in a
  // text. In the array form the tag comes first and the fields follow in order, so
  // `["stopTab",7,null]` is written back as an object with `id` 7 and `reload` null.
  const Case cases[] = {
      {R"({"cmd":"navigate","input":"x"})", R"({"cmd":"navigate","input":"x"})"},
      {R"(["stopTab",7,null])", R"({"cmd":"stopTab","id":7,"reload":null})"},
      {R"({"cmd":"ungroup"})", "!! missing field `id`"},
      {R"({"cmd":"Ready"})", nullptr},
      {"null", "!! invalid type: null, expected internally tagged enum Cmd"},
      {"true", "!! invalid type: boolean `true`, expected internally tagged enum Cmd"},
      {R"("back")", "!! invalid type: string \"back\", expected internally tagged enum Cmd"},
      {"5", "!! invalid type: integer `5`, expected internally tagged enum Cmd"},
      {"[]", "!! missing field `cmd`"},
      {"{}", "!! missing field `cmd`"},
      {R"({"cmd":5})", "!! invalid type: integer `5`, expected variant identifier"},
      {R"(["ready",1])", "!! invalid length 1, expected 0 elements in sequence"},
      // Keys come in byte order, so of two faults the one whose key sorts first is reported.
      {R"({"cmd":"limitSet","minutes":"x","host":5})", "!! invalid type: integer `5`, expected a string"},
      {R"({"cmd":"popupAction","action":{"cmd":"ready"},"keepOpen":true})",
       R"({"cmd":"popupAction","action":{"cmd":"ready"},"keepOpen":true})"},
  };
  for (const auto& c : cases) {
    auto value = nlohmann::json::parse(c.value);
    auto cmd = parse_cmd_value(value);
    // This case has to leave the loop here, because comparing a string with a null pointer below
    // would be undefined.
    if (c.expected == nullptr) {
      ASSERT_FALSE(cmd) << c.value;
      EXPECT_TRUE(cmd.message().starts_with("unknown variant `Ready`, expected one of `ready`, ")) << c.value;
      continue;
    }
    // Success and failure are folded into one text; the "!! " in front keeps an error from passing
    // for a command.
    EXPECT_EQ(cmd ? cmd_to_json(*cmd) : "!! " + cmd.message(), c.expected) << c.value;
  }
}

// Decoding takes two steps: the outer command keeps its action as a JSON value, and
// parse_cmd_value turns that into a command later. The action may use the array form even when the
// outer command is an object.
TEST(ParseCmdValue, RunsTheActionOfAPopupItem) {
  auto outer = parse_cmd(R"({"cmd":"popupAction","action":["closeTab",4],"keepOpen":false})");
  ASSERT_TRUE(outer);
  const auto& action = std::get<cmd::PopupAction>(*outer);
  EXPECT_EQ(action.keepOpen, false);
  auto inner = parse_cmd_value(action.action);
  ASSERT_TRUE(inner);
  EXPECT_EQ(std::get<cmd::CloseTab>(*inner).id, 4u);
}

}  // namespace
}  // namespace orvel::ipc
