/*
 * Exercises the log on disk: opening, rotating and clearing the file, and the process-wide logger
 * that writes to it. The first tests call open_log_file and clear_logs directly on temporary
 * folders. The later ones go through init_logging and check what arrives in the file, or on
 * standard error when no file can be opened.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "core/log/log.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/time_stamp.h"

namespace orvel::log {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Two mebibytes are 2 * 1024 * 1024 = 2,097,152 bytes. A file of just that size stays in use, and
// one byte more moves it to orvel.old.log, replacing what was there.
TEST(LogFile, RotatesOnlyWhenLargerThanTwoMebibytes) {
  struct Case {
    std::size_t size;
    bool rotated;
  };
  for (const Case c : {Case{2'097'152, false}, Case{2'097'153, true}}) {
    TempDir dir;
    auto logs = dir / "Logs";
    std::filesystem::create_directories(logs);
    write_bytes(logs / "orvel.log", std::string(c.size, 'a'));
    write_bytes(logs / "orvel.old.log", "older");
    UniqueFd file = open_log_file(logs);
    ASSERT_TRUE(file.valid());
    EXPECT_EQ(std::filesystem::file_size(logs / "orvel.log"), c.rotated ? 0 : c.size) << c.size;
    // 5 is the length of "older", so without a rotation the old log is untouched.
    EXPECT_EQ(std::filesystem::file_size(logs / "orvel.old.log"), c.rotated ? c.size : 5) << c.size;
  }
}

TEST(LogFile, CreatesMissingFoldersAndAppends) {
  TempDir dir;
  auto logs = dir / "data" / "Logs";
  {
    // This handle goes out of scope before the file is opened again, so finding "one" at the end
    // shows that a second opening appends and does not truncate.
    UniqueFd file = open_log_file(logs);
    ASSERT_TRUE(write_all(file.get(), "one\n").ok());
  }
  UniqueFd file = open_log_file(logs);
  ASSERT_TRUE(write_all(file.get(), "two\n").ok());
  EXPECT_EQ(read_bytes(logs / "orvel.log"), "one\ntwo\n");
  // The mask leaves just the permission bits for owner, group and others. Nobody but the owner may
  // read or write the log.
  EXPECT_EQ(std::filesystem::status(logs / "orvel.log").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LogFile, AFolderThatCannotBeMadeGivesNoFileAndNoFailure) {
  TempDir dir;
  // A regular file in place of a parent folder makes the creation fail whatever rights the test
  // runs with, which taking away write permission would not do for root.
  write_bytes(dir / "data", "a file where the data folder should be");
  EXPECT_FALSE(open_log_file(dir / "data" / "Logs").valid());
}

TEST(ClearLogs, EmptiesTheLogAndDeletesTheOldOne) {
  TempDir dir;
  write_bytes(dir / "orvel.log", "lines\n");
  write_bytes(dir / "orvel.old.log", "old\n");
  clear_logs(dir.path());
  EXPECT_EQ(read_bytes(dir / "orvel.log"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "orvel.old.log"));

  // Second round, with no current log: clearing still deletes the old one but must not create an
  // empty orvel.log.
  write_bytes(dir / "orvel.old.log", "old\n");
  std::filesystem::remove(dir / "orvel.log");
  clear_logs(dir.path());
  EXPECT_FALSE(std::filesystem::exists(dir / "orvel.log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "orvel.old.log"));
}

// The installed logger is process-wide and installed once, so one test
// covers what goes through it.
TEST(InstalledLogger, WritesWholeLinesFromEveryThread) {
  TempDir dir;
  auto logs = dir / "Logs";
  init_logging(logs);
  init_logging(dir / "elsewhere");  // a second installation changes nothing

  // Of these five records three reach the file, the warning, the first debug line and the error.
  // They are written before any thread starts, so the check below can rely on their order.
  warn("orvel_browser::win::app", "x");
  debug("orvel_browser::win::app", "gỡ lỗi");
  debug("orv", "not ours");
  write(Level::Trace, "orvel_browser", "never");
  error("orvel_browser", "dòng 1\ndòng 2");
  {
    testing::LogCapture capture;  // a sink takes records away from the file
    // If this record did reach the file it would be neither one of the first three lines nor a
    // filler, and the loop below would report it.
    info("orvel_browser", "captured");
    EXPECT_EQ(capture.messages(Level::Info), std::vector<std::string>{"captured"});
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Each thread repeats a letter of its own, so a line that mixes two threads' text cannot
      // match a filler.
      for (int i = 0; i < 200; ++i) info("orvel_browser", std::string(100, static_cast<char>('a' + t)));
    });
  for (auto& t : threads) t.join();
  // The file is read back right after this, so the records of the joined threads have to be in it
  // by now.
  flush_log();

  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  std::string text = read_bytes(logs / "orvel.log");
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> first;
  int whole = 0;
  auto is_filler = [](const std::string& line) {
    auto rest = testing::after_time_stamp(line);
    for (char c : {'a', 'b', 'c', 'd'})
      if (rest == "INFO  [orvel_browser] " + std::string(100, c)) return true;
    return false;
  };
  while (std::getline(lines, line)) {
    // The first three lines are kept for exact checks. The threads' lines may come in any order,
    // so they are only counted: 4 threads * 200 records = 800.
    if (first.size() < 3)
      first.push_back(line);
    else if (is_filler(line))
      ++whole;
    else
      ADD_FAILURE() << "torn or unexpected line: " << line;
  }
  EXPECT_EQ(whole, 800);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(testing::after_time_stamp(first[0], 13), "WARN  [orvel_browser::win::app] x");
  EXPECT_EQ(testing::after_time_stamp(first[1]), "DEBUG [orvel_browser::win::app] gỡ lỗi");
  EXPECT_EQ(testing::after_time_stamp(first[2]), "ERROR [orvel_browser] dòng 1\\ndòng 2");

  // The logger goes on working after the file is emptied. The whole content is compared, so
  // neither an old line nor a gap of zero bytes may stand before the new record.
  clear_logs(logs);
  info("orvel_browser", "after clearing");
  EXPECT_EQ(testing::after_time_stamp(read_bytes(logs / "orvel.log")), "INFO  [orvel_browser] after clearing\n");
}

// A data folder that may only be read has no log file: what goes wrong
// there (every save failing) still reaches standard error.
TEST(InstalledLogger, WithoutALogFileRecordsGoToStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process whose logger is not installed yet
  // In the "threadsafe" style the child process runs this test again from its start, so it makes
  // and blocks a folder of its own.
  TempDir dir;
  write_bytes(dir / "Logs", "a file where the folder would be");
  // The pattern is matched against the child's standard error. The explicit exit is needed because
  // a statement that merely returns counts as a failure.
  EXPECT_EXIT(
      {
        init_logging(dir / "Logs");
        error("orvel_browser::core::bookmarks", "save failed: Read-only file system");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "ERROR \\[orvel_browser::core::bookmarks\\] save failed: Read-only file system");
}

}  // namespace
}  // namespace orvel::log
