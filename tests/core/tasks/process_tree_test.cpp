// Reading the browser's process tree from /proc: the stat line's fields
// (names with spaces and parentheses), the PSS figure, and the tree below
// the browser in a /proc of the test's own, with one real reading.

#include "core/tasks/process_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

std::string stat_line(uint32_t pid, const std::string& comm, char state, uint32_t ppid, uint64_t utime,
                      uint64_t stime) {
  return std::to_string(pid) + " (" + comm + ") " + state + " " + std::to_string(ppid) + " 1 1 0 -1 4194560 10 0 0 0 " +
         std::to_string(utime) + " " + std::to_string(stime) + " 0 0 20 0 1 0 100 1000 100\n";
}

TEST(ProcStat, TheNameEndsAtTheLastParenthesis) {
  struct Case {
    std::string text;
    std::optional<ProcStat> stat;
  };
  const Case cases[] = {
      {stat_line(12, "WebKitWebProces", 'S', 10, 150, 50), ProcStat{"WebKitWebProces", 'S', 10, 200}},
      // A program may name itself anything, a ") Z 1" included.
      {stat_line(13, "a) Z 1 (b", 'R', 10, 1, 2), ProcStat{"a) Z 1 (b", 'R', 10, 3}},
      {stat_line(14, "", 'Z', 1, 0, 0), ProcStat{"", 'Z', 1, 0}},
      {"", std::nullopt},
      {"12 WebKitWebProces S 10", std::nullopt},
      {"12 (x) S", std::nullopt},
      {"12 (x) S -1 1 1 0 -1 0 0 0 0 0 1 2", std::nullopt},
      {"12 (x) S 10 1 1 0 -1 0 0 0 0 0 1", std::nullopt},
      {"12 (x) SS 10 1 1 0 -1 0 0 0 0 0 1 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_proc_stat(c.text), c.stat) << c.text;
}

TEST(ProcStat, PssIsTheRollupsFigureInBytes) {
  const std::string rollup =
      "55d0c0a00000-7ffd6a1f6000 ---p 00000000 00:00 0                          [rollup]\n"
      "Rss:              363440 kB\nPss:              181722 kB\nPss_Anon:          90000 kB\n";
  EXPECT_EQ(parse_pss_bytes(rollup), 181722ull * 1024);
  EXPECT_EQ(parse_pss_bytes("Rss: 10 kB\nPss_Anon: 4 kB\n"), std::nullopt);
  EXPECT_EQ(parse_pss_bytes("Pss: 10 MB\n"), std::nullopt);
  EXPECT_EQ(parse_pss_bytes("Pss: x kB\n"), std::nullopt);
  EXPECT_EQ(parse_pss_bytes("Pss: 99999999999999999999 kB\n"), std::nullopt);
}

// The same tree, read from the kernel's lists of children where it keeps
// them, else from every process of /proc.
class ProcessTree : public ::testing::TestWithParam<bool> {
 protected:
  void process(uint32_t pid, const std::string& comm, uint32_t ppid, uint64_t ticks,
               std::optional<uint64_t> pss_kib = std::nullopt, char state = 'S') {
    const std::filesystem::path dir = proc / std::to_string(pid);
    std::filesystem::create_directories(dir / "task" / std::to_string(pid));
    testing::write_bytes(dir / "stat", stat_line(pid, comm, state, ppid, ticks, 0));
    if (pss_kib) testing::write_bytes(dir / "smaps_rollup", "Rss: 1 kB\nPss: " + std::to_string(*pss_kib) + " kB\n");
    if (!GetParam()) return;
    // Each child in the list of one of its parent's threads.
    testing::write_bytes(dir / "task" / std::to_string(pid) / "children", "");
    const std::filesystem::path thread = proc / std::to_string(ppid) / "task" / std::to_string(ppid + (pid / 10 % 2));
    std::filesystem::create_directories(thread);
    const std::string listed =
        std::filesystem::exists(thread / "children") ? testing::read_bytes(thread / "children") : "";
    testing::write_bytes(thread / "children", listed + std::to_string(pid) + " ");
  }
  testing::TempDir proc;
};

INSTANTIATE_TEST_SUITE_P(ByChildLists, ProcessTree, ::testing::Values(true, false));

TEST_P(ProcessTree, TheBrowserFirstThenEveryLivingProcessBelowIt) {
  process(100, "orvel", 1, 50, 2000);
  process(40, "WebKitWebProces", 100, 7, 3000);  // a child with a smaller pid
  process(120, "WebKitNetworkPr", 100, 1, 100);
  process(130, "bwrap", 100, 0, 10);
  process(20, "WebKitWebProces", 130, 2);  // a grandchild; its memory unreadable
  process(140, "WebKitWebProces", 100, 0, 5, 'Z');
  process(150, "WebKitWebProces", 1, 0, 9000);  // another browser's
  // A child that ended, its pid now another process's.
  if (GetParam()) {
    const std::filesystem::path list = proc / "100" / "task" / "100" / "children";
    testing::write_bytes(list, testing::read_bytes(list) + "150 ");
  }
  std::filesystem::create_directories(proc / "self");
  testing::write_bytes(proc / "160" / "stat", "garbage");

  const std::vector<ProcessInfo> tree = measure_process_tree(proc.path(), 100, {{40, {7, 9}}, {120, {3}}}, 100);
  const std::vector<ProcessInfo> expected = {
      {.pid = 100, .kind = "orvel", .memory = 2000 * 1024, .cpu_time = 50 * 100'000},
      {.pid = 20, .kind = "renderer", .memory = 0, .cpu_time = 2 * 100'000},
      {.pid = 40, .kind = "renderer", .memory = 3000 * 1024, .cpu_time = 7 * 100'000, .frame_ids = {7, 9}},
      // Only web processes serve pages.
      {.pid = 120, .kind = "utility", .memory = 100 * 1024, .cpu_time = 100'000},
      {.pid = 130, .kind = "other", .memory = 10 * 1024},
  };
  EXPECT_EQ(tree, expected);
  EXPECT_TRUE(measure_process_tree(proc.path(), 99, {}, 100).empty());
  EXPECT_TRUE(measure_process_tree(proc / "none", 100, {}, 100).empty());
}

TEST(ProcessTreeOfThisProcess, TheRealProcHasItsFigures) {
  const uint32_t self = static_cast<uint32_t>(::getpid());
  const std::vector<ProcessInfo> tree = measure_process_tree("/proc", self, {}, 100);
  ASSERT_FALSE(tree.empty());
  EXPECT_EQ(tree[0].pid, self);
  EXPECT_EQ(tree[0].kind, "orvel");
  EXPECT_GT(tree[0].memory, 0u);
}

}  // namespace
}  // namespace orvel
