/*
 * Appends a text block to the crash log for a reported failure, up to a limit per run.
 * install_crash_hook publishes one reporter through an atomic pointer, and crash_hook loads it,
 * doing nothing when none is installed. The reporter gathers the thread name, stack trace and
 * breadcrumbs, and format_crash_block joins them into one text.
 */
#include "core/crash/crash_report.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <mutex>

#include "core/fd/unique_fd.h"
#include "core/log/log.h"
#include "core/result.h"

namespace orvel::crash {
namespace {

std::atomic<CrashReporter*> installed{nullptr};

}  // namespace

std::string format_crash_block(std::int64_t ms, int number, std::string_view thread, const Failure& failure,
                               std::string_view trace, const std::optional<std::vector<std::string>>& crumbs) {
  std::string block =
      fmt::format("\n===== {} PANIC (Orvel {}, lần {}) =====\nluồng {}: lỗi tại {}:{}:{}", ms, ORVEL_VERSION, number,
                  thread, failure.where.file, failure.where.line, failure.where.column);
  if (!failure.message.empty()) {
    block += '\n';
    // Escaped so that the message cannot start a line that reads as a report header. Breadcrumbs
    // were escaped when they were added.
    block += log::escape_log_text(failure.message);
  }
  block += '\n';
  block += trace;
  block += "\n-- việc làm gần nhất --\n";
  // When the list was busy the heading stays, with nothing below it.
  if (crumbs)
    for (const auto& c : *crumbs) block += c + "\n";
  block += "=====\n";
  return block;
}

CrashReporter::CrashReporter(std::filesystem::path log_file, const Breadcrumbs& crumbs)
    : log_file_(log_file.string()), crumbs_(crumbs) {}

void CrashReporter::report(const Failure& failure) noexcept {
  if (written_.load() >= kMaxReportsPerRun) return;
  try {
    std::string thread = current_thread_name();
    std::string trace = current_stack_trace();
    // Several threads can pass the check at the top together, so the atomic add decides: with one
    // report left, two threads get different values and only the lower one writes.
    int previous = written_.fetch_add(1);
    if (previous >= kMaxReportsPerRun) return;
    std::string block =
        format_crash_block(log::epoch_ms_now(), previous + 1, thread, failure, trace, crumbs_.try_entries());
    UniqueFd file(::open(log_file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (file) (void)write_all(file.get(), block);
  } catch (...) {
    // Out of memory while reporting: the report is lost, the failure goes on.
  }
}

void install_crash_hook(const std::filesystem::path& log_file) {
  static std::once_flag once;
  // Later calls change nothing, even with another path. The reporter is never deleted, so a
  // failure during exit can still use it.
  std::call_once(once, [&] { installed.store(new CrashReporter(log_file, breadcrumbs())); });
}

void crash_hook(const Failure& failure) noexcept {
  if (CrashReporter* reporter = installed.load()) reporter->report(failure);
}

}  // namespace orvel::crash

namespace orvel::detail {

void on_broken_invariant(std::string_view what, const SourceLocation& where) noexcept {
  crash::crash_hook({what, where});
}

}  // namespace orvel::detail
