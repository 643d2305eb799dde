#include "core/tasks/process_tree.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace orvel {
namespace {

namespace fs = std::filesystem;

template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view next_field(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const size_t end = std::min(rest.find(' '), rest.size());
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end);
  return field;
}

// A whole small file; none when it cannot be opened. The kernel's files
// report no size, so they are read to their end.
std::optional<std::string> read_small(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::optional<ProcStat> stat_of(const fs::path& proc_root, uint32_t pid) {
  const std::optional<std::string> text = read_small(proc_root / std::to_string(pid) / "stat");
  return text ? parse_proc_stat(*text) : std::nullopt;
}

// The children of every thread of `pid`, as the kernel lists them; none
// when it keeps no such lists.
std::optional<std::vector<uint32_t>> children_of(const fs::path& proc_root, uint32_t pid) {
  std::error_code error;
  const fs::path tasks = proc_root / std::to_string(pid) / "task";
  if (!fs::exists(tasks / std::to_string(pid) / "children", error)) return std::nullopt;
  std::vector<uint32_t> out;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
    const std::optional<std::string> listed = read_small(task.path() / "children");
    std::string_view rest = listed ? std::string_view(*listed) : std::string_view();
    while (!rest.empty()) {
      const std::string_view field = next_field(rest);
      if (const std::optional<uint32_t> child = number<uint32_t>(field)) out.push_back(*child);
    }
  }
  return out;
}

// Every process of the tree below `root` with its stat, `root` included:
// by the kernel's lists of children where it keeps them, which spares
// reading every process of the machine, else by all of /proc.
std::map<uint32_t, ProcStat> tree_stats(const fs::path& proc_root, uint32_t root) {
  std::map<uint32_t, ProcStat> stats;  // by pid, so in pid order
  if (children_of(proc_root, root)) {
    std::vector<std::pair<uint32_t, std::optional<uint32_t>>> todo{{root, std::nullopt}};  // with its parent
    while (!todo.empty()) {
      const auto [pid, parent] = todo.back();
      todo.pop_back();
      // A process may end between the listing and the reading, and its pid
      // go to another.
      std::optional<ProcStat> stat = stat_of(proc_root, pid);
      if (!stat || (parent && stat->ppid != *parent) || !stats.emplace(pid, std::move(*stat)).second) continue;
      for (uint32_t child : children_of(proc_root, pid).value_or(std::vector<uint32_t>{})) todo.push_back({child, pid});
    }
    return stats;
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(proc_root, error)) {
    const std::optional<uint32_t> pid = number<uint32_t>(entry.path().filename().string());
    if (!pid) continue;
    if (std::optional<ProcStat> stat = stat_of(proc_root, *pid)) stats.emplace(*pid, std::move(*stat));
  }
  // Below the root: a process whose parent is in the tree, found by
  // rounds until a round adds none (a child may have a smaller pid).
  std::set<uint32_t> tree{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, stat] : stats)
      if (!tree.contains(pid) && tree.contains(stat.ppid)) grew = tree.insert(pid).second || grew;
  }
  std::erase_if(stats, [&](const auto& entry) { return !tree.contains(entry.first); });
  return stats;
}

}  // namespace

std::optional<ProcStat> parse_proc_stat(std::string_view text) {
  // "pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt
  // majflt cmajflt utime stime …"
  const size_t open = text.find(" (");
  const size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  ProcStat stat;
  stat.comm = std::string(text.substr(open + 2, close - open - 2));
  std::string_view rest = text.substr(close + 1);
  const std::string_view state = next_field(rest);
  if (state.size() != 1) return std::nullopt;
  stat.state = state[0];
  const std::optional<uint32_t> ppid = number<uint32_t>(next_field(rest));
  if (!ppid) return std::nullopt;
  stat.ppid = *ppid;
  // pgrp to cmajflt: nine fields.
  for (int skip = 0; skip < 9; ++skip) next_field(rest);
  const std::optional<uint64_t> utime = number<uint64_t>(next_field(rest));
  const std::optional<uint64_t> stime = number<uint64_t>(next_field(rest));
  if (!utime || !stime) return std::nullopt;
  stat.cpu_ticks = *utime + *stime;
  return stat;
}

std::optional<uint64_t> parse_pss_bytes(std::string_view smaps_rollup) {
  constexpr std::string_view kKey = "Pss:";
  for (size_t at = 0; at < smaps_rollup.size();) {
    const size_t end = std::min(smaps_rollup.find('\n', at), smaps_rollup.size());
    std::string_view line = smaps_rollup.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    const std::string_view figure = next_field(line);
    if (next_field(line) != "kB") return std::nullopt;
    const std::optional<uint64_t> kib = number<uint64_t>(figure);
    if (!kib || *kib > UINT64_MAX / 1024) return std::nullopt;
    return *kib * 1024;
  }
  return std::nullopt;
}

std::string engine_process_kind(std::string_view comm) {
  // The kernel keeps the first 15 bytes of the program's name.
  if (comm == "WebKitWebProces") return "renderer";
  if (comm == "WebKitNetworkPr") return "utility";
  if (comm == "WebKitGPUProces") return "gpu";
  return "other";
}

std::vector<ProcessInfo> measure_process_tree(const fs::path& proc_root, uint32_t root,
                                              const std::map<uint32_t, std::vector<uint32_t>>& pages,
                                              uint64_t ticks_per_second) {
  const std::map<uint32_t, ProcStat> stats = tree_stats(proc_root, root);
  const auto found_root = stats.find(root);
  if (found_root == stats.end()) return {};

  const uint64_t ticks = std::max<uint64_t>(ticks_per_second, 1);
  auto info = [&](uint32_t pid, const ProcStat& stat, std::string kind) {
    ProcessInfo p{.pid = pid, .kind = std::move(kind)};
    const std::optional<std::string> rollup = read_small(proc_root / std::to_string(pid) / "smaps_rollup");
    p.memory = rollup ? parse_pss_bytes(*rollup).value_or(0) : 0;
    p.cpu_time = stat.cpu_ticks * (10'000'000 / ticks);
    if (const auto served = pages.find(pid); served != pages.end() && p.kind == "renderer")
      p.frame_ids = served->second;
    return p;
  };
  std::vector<ProcessInfo> out;
  out.push_back(info(root, found_root->second, "orvel"));
  for (const auto& [pid, stat] : stats) {
    // A process that has ended and waits to be reaped uses nothing.
    if (pid == root || stat.state == 'Z' || stat.state == 'X') continue;
    out.push_back(info(pid, stat, engine_process_kind(stat.comm)));
  }
  return out;
}

}  // namespace orvel
