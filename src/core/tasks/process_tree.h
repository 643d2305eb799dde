#pragma once

// The browser's process and every process below it as the kernel's /proc
// tells them: what each is (by its command name), the memory it uses
// (proportional set size, shared pages split among their users) and the
// processor time it has taken. Reads files only; any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tasks/process_info.h"

namespace orvel {

// What /proc/<pid>/stat says of a process.
struct ProcStat {
  std::string comm{};  // the command name, at most 15 bytes, as the kernel keeps it
  char state = '?';
  uint32_t ppid = 0;
  uint64_t cpu_ticks = 0;  // user and system time, in clock ticks
  bool operator==(const ProcStat&) const = default;
};

// None when the text is no stat line. The name may hold spaces and
// parentheses: it ends at the last ")".
std::optional<ProcStat> parse_proc_stat(std::string_view text);

// The "Pss:" figure of /proc/<pid>/smaps_rollup in bytes; none without one.
std::optional<uint64_t> parse_pss_bytes(std::string_view smaps_rollup);

// The task manager's kind of an engine process by its command name:
// "renderer", "utility" (network), "gpu", else "other".
std::string engine_process_kind(std::string_view comm);

// `root` (kind "orvel") first, then every living process below it in pid
// order. `pages`: the page ids each web process said it serves, which
// become its frame ids. `ticks_per_second` converts the kernel's clock
// ticks. A figure that cannot be read is 0; a process that is gone, or
// never was, is left out (an unreadable root gives an empty list).
std::vector<ProcessInfo> measure_process_tree(const std::filesystem::path& proc_root, uint32_t root,
                                              const std::map<uint32_t, std::vector<uint32_t>>& pages,
                                              uint64_t ticks_per_second);

}  // namespace orvel
