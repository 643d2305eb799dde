#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crash/breadcrumbs.h"
#include "core/result.h"

namespace orvel::crash {

// A broken invariant as the crash hook sees it.
struct Failure {
  std::string_view message;
  SourceLocation where;
};

inline constexpr int kMaxReportsPerRun = 10;

// The text of one report, as appended to the log: it begins with a line
// break, so "\n===== " marks every report's start for the reader that shows
// the last one after a crash. `crumbs` is nothing when the list was busy.
std::string format_crash_block(std::int64_t ms, int number, std::string_view thread, const Failure& failure,
                               std::string_view trace, const std::optional<std::vector<std::string>>& crumbs);

// "main" for the main thread and "?" for another thread without a name of
// its own.
std::string current_thread_name();

// The calling thread's stack, one frame per line.
std::string current_stack_trace();

// Appends reports to one log file, at most ten per run even when several
// threads fail at once.
class CrashReporter {
 public:
  CrashReporter(std::filesystem::path log_file, const Breadcrumbs& crumbs);

  // Writes the report of a failure on the calling thread. Never fails
  // visibly: a report that cannot be written is lost.
  void report(const Failure& failure) noexcept;

 private:
  std::string log_file_;
  const Breadcrumbs& crumbs_;
  std::atomic<int> written_{0};
};

// Makes every broken invariant from now on write its report to `log_file`
// (Logs/orvel.log), with the process-wide breadcrumbs, before it unwinds.
// Installed once; later calls change nothing.
void install_crash_hook(const std::filesystem::path& log_file);

// The installed hook; does nothing before `install_crash_hook`.
void crash_hook(const Failure& failure) noexcept;

}  // namespace orvel::crash
