/*
 * Tests the log's formatting and filtering rules without a file or an installed logger.
 * format_log_line is compared as a whole line, with time, level, target and message, and
 * log_enabled is asked which levels pass for which targets.
 */
#include <gtest/gtest.h>

#include "core/log/log.h"

namespace orvel::log {
namespace {

// WARN and INFO get one space of padding, so two spaces stand before their bracket and one after
// ERROR and DEBUG, which keeps the targets in one column.
TEST(LogLine, LevelIsPaddedToFiveCharacters) {
  struct Case {
    Level level;
    const char* line;
  };
  const Case cases[] = {
      {Level::Warn, "1700000000123 WARN  [orvel_browser::win::app] x\n"},
      {Level::Info, "1700000000123 INFO  [orvel_browser::win::app] x\n"},
      {Level::Error, "1700000000123 ERROR [orvel_browser::win::app] x\n"},
      {Level::Debug, "1700000000123 DEBUG [orvel_browser::win::app] x\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_log_line(1700000000123, c.level, "orvel_browser::win::app", "x"), c.line);
}

TEST(LogLine, OutsideTextCannotStartALineOfItsOwn) {
  struct Case {
    const char* message;
    const char* written;
  };
  const Case cases[] = {
      {"đóng tab 3", "đóng tab 3"},
      {"a\nb", "a\\nb"},
      {"a\r\nb", "a\\r\\nb"},
      {"a\tb", "a\\tb"},
      {"esc \x1b[31m", "esc \\x1b[31m"},
      {"nul \x7f", "nul \\x7f"},
      {"next \xc2\x85line", "next \\u{85}line"},
      {"line \xe2\x80\xa8sep \xe2\x80\xa9para", "line \\u{2028}sep \\u{2029}para"},
      {"trang\n===== 1 PANIC (Orvel 0.1.29, lần 1) =====", "trang\\n===== 1 PANIC (Orvel 0.1.29, lần 1) ====="},
  };
  for (const auto& c : cases) {
    std::string line = format_log_line(5, Level::Info, "orvel_browser", c.message);
    EXPECT_EQ(line, std::string("5 INFO  [orvel_browser] ") + c.written + "\n") << c.message;
    EXPECT_EQ(line.find('\n'), line.size() - 1);
  }
}

TEST(LogEnabled, DebugOnlyForOurOwnTargetsAndTraceNever) {
  struct Case {
    Level level;
    const char* target;
    bool enabled;
  };
  // "orvel" has to start the target: "orv" is too short and "webkit::orvel" has it in the wrong
  // place. The higher levels pass even for an empty target.
  const Case cases[] = {
      {Level::Error, "hyper::client", true},
      {Level::Warn, "", true},
      {Level::Info, "x", true},
      {Level::Debug, "orvel_browser::win::app", true},
      {Level::Debug, "orvel", true},
      {Level::Debug, "orv", false},
      {Level::Debug, "webkit::orvel", false},
      {Level::Trace, "orvel_browser::win::app", false},
  };
  for (const auto& c : cases) EXPECT_EQ(log_enabled(c.level, c.target), c.enabled) << c.target;
}

}  // namespace
}  // namespace orvel::log
