/*
 * Checks what a crash report looks like and when it is written. format_crash_block is tested on
 * fixed input, while CrashReporter and the installed hook write to a log in a temporary folder
 * that is then read back. Reports are counted by "\n===== " with its trailing space, which the
 * closing "=====" line of a block does not have, so each block counts once.
 */
#include "core/crash/crash_report.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

#include "core/result.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/time_stamp.h"

namespace orvel::crash {
namespace {

using testing::read_bytes;
using testing::TempDir;

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CrashBlock, HasHeaderFailureTraceAndBreadcrumbs) {
  // The expected text is built from this same object, so moving the test to other lines does not
  // break it.
  auto where = SourceLocation::current();
  std::string block = format_crash_block(1700000000000, 3, "main", {"chỉ số sai", where}, "  0: frame a\n  1: frame b",
                                         std::vector<std::string>{"1 NavCompleted", "2 Shell NewTab"});
  std::string expected = "\n===== 1700000000000 PANIC (Orvel 0.1.29, lần 3) =====\nluồng main: lỗi tại " +
                         std::string(where.file) + ":" + std::to_string(where.line) + ":" +
                         std::to_string(where.column) +
                         "\nchỉ số sai\n  0: frame a\n  1: frame b\n-- việc làm gần nhất --\n1 NavCompleted\n2 Shell "
                         "NewTab\n=====\n";
  EXPECT_EQ(block, expected);
}

TEST(CrashBlock, BusyBreadcrumbListLeavesTheSectionEmpty) {
  // With nullopt for the breadcrumbs the heading stays, directly followed by the closing line.
  std::string block = format_crash_block(1, 1, "?", {"", SourceLocation::current()}, "t", std::nullopt);
  EXPECT_TRUE(block.ends_with("\nt\n-- việc làm gần nhất --\n=====\n")) << block;
}

TEST(CrashReporter, WritesTenReportsPerRunAtMost) {
  TempDir dir;
  Breadcrumbs crumbs;
  crumbs.add("ShellIpc", 5);
  CrashReporter reporter(dir / "orvel.log", crumbs);
  for (int i = 0; i < 11; ++i) reporter.report({"hỏng", SourceLocation::current()});

  std::string log = read_bytes(dir / "orvel.log");
  EXPECT_EQ(count_of(log, "\n===== "), 10);
  // The ")" after the number keeps "lần 1" from also matching "lần 10".
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(count_of(log, "(Orvel 0.1.29, lần " + std::to_string(n) + ") =====\n"), 1) << n;
  EXPECT_EQ(count_of(log, "lần 11"), 0);
  EXPECT_EQ(count_of(log, "luồng main: lỗi tại "), 10);
  EXPECT_EQ(count_of(log, "-- việc làm gần nhất --\n5 ShellIpc\n=====\n"), 10);
  ASSERT_TRUE(log.starts_with("\n===== "));
  // Skips the 7 characters of "\n===== " to reach the time stamp. If none is found, value_or gives
  // an empty text and the check fails without throwing.
  EXPECT_TRUE(
      testing::after_time_stamp(log.substr(7), 13).value_or("").starts_with("PANIC (Orvel 0.1.29, lần 1) =====\n"));
}

TEST(CrashReporter, NamesTheFailingThread) {
  TempDir dir;
  Breadcrumbs crumbs;
  CrashReporter reporter(dir / "orvel.log", crumbs);
  // This thread sets no name and is reported as "?"; the next one names itself before it reports.
  // Both are joined before the log is read.
  std::thread([&] { reporter.report({"a", SourceLocation::current()}); }).join();
  std::thread([&] {
    pthread_setname_np(pthread_self(), "tai-xuong");
    reporter.report({"b", SourceLocation::current()});
  }).join();
  std::string log = read_bytes(dir / "orvel.log");
  EXPECT_NE(log.find("luồng ?: lỗi tại "), std::string::npos) << log;
  EXPECT_NE(log.find("luồng tai-xuong: lỗi tại "), std::string::npos) << log;
}

TEST(CrashReporter, CountsReportsOfAllThreadsTogether) {
  TempDir dir;
  Breadcrumbs crumbs;
  CrashReporter reporter(dir / "orvel.log", crumbs);
  // 8 threads with 4 reports each make 32 attempts. The limit of ten holds for the reporter as a
  // whole, not for each thread.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 4; ++i) reporter.report({"x", SourceLocation::current()});
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(count_of(read_bytes(dir / "orvel.log"), "\n===== "), 10);
}

// The hook is process-wide and installed once, so one test covers it.
TEST(CrashHook, BrokenInvariantReportsBeforeItUnwinds) {
  TempDir dir;
  auto log = dir / "orvel.log";
  install_crash_hook(log);
  add_breadcrumb("Shell NewTab");
  // Must stay directly above the failing call: a line put between them makes the expected number
  // wrong.
  unsigned line = __LINE__ + 1;
  EXPECT_THROW(broken_invariant("tab 7 không có trong cửa sổ"), BrokenInvariant);
  std::string text = read_bytes(log);
  EXPECT_NE(text.find("crash_report_test.cpp:" + std::to_string(line) + ":"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntab 7 không có trong cửa sổ\n"), std::string::npos) << text;
  auto crumbs_at = text.rfind("-- việc làm gần nhất --\n");
  // Fatal, because adding the heading's length to npos would wrap round to a wrong start.
  ASSERT_NE(crumbs_at, std::string::npos);
  // Compared up to the end of the file, so "Shell NewTab" has to be the only breadcrumb recorded
  // in this process.
  EXPECT_EQ(testing::after_time_stamp(text.substr(crumbs_at + std::string("-- việc làm gần nhất --\n").size())),
            "Shell NewTab\n=====\n");
}

}  // namespace
}  // namespace orvel::crash
