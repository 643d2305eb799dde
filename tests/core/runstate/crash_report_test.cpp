/*
 * Tests last_crash_report, which searches log text for the last crash block, drops it if it is
 * older than a given time, and returns its title and body cut to a size limit.
 */
#include "core/runstate/crash_report.h"

#include <gtest/gtest.h>

#include "core/text/utf8.h"

namespace orvel::runstate {
namespace {

TEST(LastCrashReport, PicksTheLastReportOfTheRun) {
  struct Case {
    const char* name;
    std::string log;
    std::uint64_t since;
    std::optional<std::string> expected;
  };
  // The second header has two spaces inside its title and the second body is indented and ends in
  // blank lines: the inner spacing is kept, the trailing newlines are not.
  const std::string two =
      "INFO start\n===== 1000 panic in tab =====\nfirst body\n"
      "INFO again\n===== 2000 panic  in window =====\nline 1\n  line 2\n\n\n";
  // The title has to start with a number that fits 64 bits and is at least since; an equal time
  // counts. The header also needs its closing marks and a newline. The body ends at the next line
  // that starts with =====, even if that line is no valid header.
  const Case cases[] = {
      {"the last of two", two, 1500, "2000 panic  in window\nline 1\n  line 2"},
      {"the last is older than since", two, 2001, std::nullopt},
      {"since equal to the time", two, 2000, "2000 panic  in window\nline 1\n  line 2"},
      {"no report", "INFO only\nWARN lines\n", 0, std::nullopt},
      {"a header without its newline", "x\n===== 5 crash =====", 0, std::nullopt},
      {"a header without a number", "x\n===== soon crash =====\nbody", 0, std::nullopt},
      {"a plus sign is allowed", "x\n===== +7 crash =====\nbody", 0, "+7 crash\nbody"},
      {"an overflowing number", "x\n===== 18446744073709551616 crash =====\nbody", 0, std::nullopt},
      {"the largest number", "x\n===== 18446744073709551615 c =====\nb", 0, "18446744073709551615 c\nb"},
      {"the body stops at the next block", "x\n===== 9 a =====\nbody\n=====not a header\nmore", 0, "9 a\nbody"},
      {"an empty body", "x\n===== 9 a =====\n", 0, "9 a\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(last_crash_report(c.log, c.since), c.expected) << c.name;
}

TEST(LastCrashReport, CutsALongReportOnACharacterBoundary) {
  // The title "1 t" and its newline take 4 bytes; "ế" takes 3, so the body
  // "a" + "ế"… crosses byte 6000 in the middle of a character.
  std::string body = "a";
  while (body.size() < 10000) body += "ế";
  const auto report = last_crash_report("\n===== 1 t =====\n" + body, 0);
  ASSERT_TRUE(report.has_value());
  ASSERT_TRUE(report->ends_with("\n…"));
  const std::string kept = report->substr(0, report->size() - std::string("\n…").size());
  // The limit covers the title and body but not the added "\n…". After 5 bytes of "1 t\na", 1998
  // characters of 3 bytes reach 5999, and one more would pass 6000. Stepping back to a boundary
  // costs at most 2 bytes, hence 5998 below.
  EXPECT_LE(kept.size(), 6000u);
  EXPECT_GE(kept.size(), 5998u);
  EXPECT_TRUE(text::is_valid_utf8(kept));
  EXPECT_TRUE(kept.starts_with("1 t\na"));
}

TEST(LastCrashReport, KeepsAReportOfExactlyTheLimit) {
  // The 4 bytes of "1 t\n" and 5996 of body make exactly 6000, so nothing is cut and no ellipsis
  // is added.
  const std::string body(6000 - 4, 'x');
  EXPECT_EQ(last_crash_report("\n===== 1 t =====\n" + body, 0), "1 t\n" + body);
}

}  // namespace
}  // namespace orvel::runstate
