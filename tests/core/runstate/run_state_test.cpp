/*
 * Tests the small JSON file that records whether the program is running and how often it ended
 * uncleanly. mark_started reads the record of the previous run, reports on it and writes a fresh
 * one; set_risk, reset_unclean and mark_clean_exit then change that record in place. Reading falls
 * back to an empty record, and a failed write is tolerated, so the file can never stop a start.
 */
#include "core/runstate/run_state.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::runstate {
namespace {

using testing::read_bytes;
using testing::write_bytes;

class RunStateFile : public ::testing::Test {
 protected:
  testing::TempDir temp;
  std::filesystem::path file = temp / "run-state.json";
};

TEST_F(RunStateFile, FirstStartWritesTheCompactRecord) {
  const PreviousRun prev = mark_started(file, 1700000000123, "0.1.29");
  // With no file there is no earlier run, so this is not taken for a crash.
  EXPECT_EQ(prev, (PreviousRun{false, "", 0, 0}));
  EXPECT_EQ(read_bytes(file), R"({"running":true,"started":1700000000123,"version":"0.1.29","risk":"","unclean":0})");
}

TEST_F(RunStateFile, CountsUncleanExits) {
  struct Case {
    const char* name;
    std::string stored;
    PreviousRun expected;
  };
  // A record still marked running means an unclean exit. It adds one to the count only if no risk
  // label was set: 1 becomes 2 without a label but stays 1 during "preview". A clean exit resets
  // the count, here from 5 to 0, and the largest 32-bit value stays put instead of wrapping to 0.
  const Case cases[] = {
      {"crash without label",
       R"({"running":true,"started":5,"version":"0.1.28","risk":"","unclean":1})",
       {true, "", 5, 2}},
      {"crash during a preview",
       R"({"running":true,"started":5,"version":"0.1.28","risk":"preview","unclean":1})",
       {true, "preview", 5, 1}},
      {"clean exit", R"({"running":false,"started":5,"version":"0.1.28","risk":"","unclean":5})", {false, "", 5, 0}},
      {"the count saturates", R"({"running":true,"unclean":4294967295})", {true, "", 0, 4294967295u}},
      {"array form", R"([true,6,"0.1.28","capture",3])", {true, "capture", 6, 3}},
  };
  for (const Case& c : cases) {
    write_bytes(file, c.stored);
    EXPECT_EQ(mark_started(file, 99, "0.1.29"), c.expected) << c.name;
    // The new record carries the count on to the next start but clears the risk label, which
    // belonged to the old run.
    EXPECT_EQ(read_run_state(file), (RunState{true, 99, "0.1.29", "", c.expected.unclean})) << c.name;
  }
}

TEST_F(RunStateFile, ReadsLeniently) {
  // Missing members take their defaults, but a repeated key or a count one past the 32-bit limit
  // rejects the whole record.
  const std::pair<const char*, RunState> cases[] = {
      {"{", RunState{}},
      {R"({"unclean":3})", RunState{false, 0, "", "", 3}},
      {R"({"unclean":3,"unclean":4})", RunState{}},
      {R"({"unclean":4294967296})", RunState{}},
      {R"({"other":[1,{"x":2}],"risk":"memory"})", RunState{false, 0, "", "memory", 0}},
      {"", RunState{}},
  };
  for (const auto& [content, expected] : cases) {
    write_bytes(file, content);
    EXPECT_EQ(read_run_state(file), expected) << content;
    EXPECT_EQ(read_bytes(file), content) << "a bad file stays where it is";
  }
  EXPECT_EQ(read_run_state(temp / "none.json"), RunState{});
}

TEST_F(RunStateFile, WritesOnlyOnChange) {
  write_bytes(file, R"({"running":true,"started":5,"version":"v","risk":"capture","unclean":0})");
  // Moves the file's time back an hour before the change, so a write shows even where file times
  // are coarse. The time is read again after being set, in case the file system rounds it.
  const auto untouched = [&](auto change) {
    const auto before = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, before - std::chrono::hours(1));
    const auto marked = std::filesystem::last_write_time(file);
    change();
    return std::filesystem::last_write_time(file) == marked;
  };
  EXPECT_TRUE(untouched([&] { set_risk(file, "capture"); }));
  // The count is already 0, so there is nothing to write.
  EXPECT_TRUE(untouched([&] { reset_unclean(file); }));
  EXPECT_FALSE(untouched([&] { set_risk(file, ""); }));
  EXPECT_EQ(read_run_state(file).risk, "");

  write_bytes(file, R"({"running":true,"started":5,"version":"v","risk":"","unclean":2})");
  reset_unclean(file);
  EXPECT_EQ(read_run_state(file), (RunState{true, 5, "v", "", 0}));
}

TEST_F(RunStateFile, CleanExitKeepsStartAndVersion) {
  write_bytes(file, R"({"running":true,"started":5,"version":"v","risk":"memory","unclean":2})");
  mark_clean_exit(file);
  // Only the start time and version are kept; the risk label and the unclean count are both
  // cleared.
  EXPECT_EQ(read_bytes(file), R"({"running":false,"started":5,"version":"v","risk":"","unclean":0})");
}

TEST_F(RunStateFile, WritingCreatesFoldersAndIgnoresFailures) {
  write_run_state(temp / "a/b/run-state.json", RunState{true, 1, "v", "", 0});
  EXPECT_EQ(read_run_state(temp / "a/b/run-state.json"), (RunState{true, 1, "v", "", 0}));
  // A folder in the file's place makes the write fail; the call must neither throw nor remove it.
  std::filesystem::create_directories(temp / "dir.json");
  write_run_state(temp / "dir.json", RunState{});
  EXPECT_TRUE(std::filesystem::is_directory(temp / "dir.json"));
}

}  // namespace
}  // namespace orvel::runstate
