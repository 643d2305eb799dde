#include "core/log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <optional>

#include "core/paths/paths.h"

namespace orvel::log {
namespace {

// The one lock of the logger: it orders the lines of all threads and guards
// where they go.
struct Logger {
  std::mutex mutex;
  Sink sink;
  std::optional<UniqueFd> file;  // set once by init_logging; may hold no file
};

Logger& logger() {
  static Logger* instance = new Logger();  // lives on for threads logging at exit
  return *instance;
}

}  // namespace

void set_sink(Sink sink) {
  std::lock_guard lock(logger().mutex);
  logger().sink = std::move(sink);
}

void reset_sink() {
  set_sink(nullptr);
}

void write(Level level, std::string_view target, std::string_view message) {
  if (!log_enabled(level, target)) return;
  std::string line = format_log_line(epoch_ms_now(), level, target, message);
  Logger& l = logger();
  std::lock_guard lock(l.mutex);
  if (l.sink) {
    l.sink(level, target, message);
  } else if (l.file && l.file->valid()) {
    (void)write_all(l.file->get(), line);
  } else {
    // No log file (none opened yet, or a data folder that may only be
    // read): the lines go to standard error rather than nowhere.
    (void)write_all(STDERR_FILENO, line);
  }
}

UniqueFd open_log_file(const std::filesystem::path& logs_dir) {
  (void)paths::make_private_dirs(logs_dir);
  std::error_code ec;
  auto current = logs_dir / kLogFileName;
  auto size = std::filesystem::file_size(current, ec);
  if (!ec && size >= kRotateAtBytes) std::filesystem::rename(current, logs_dir / kOldLogFileName, ec);
  // Owner-only: the log names the sites that were visited.
  return UniqueFd(::open(current.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
}

void init_logging(const std::filesystem::path& logs_dir) {
  Logger& l = logger();
  std::lock_guard lock(l.mutex);
  if (l.file) return;
  l.file = open_log_file(logs_dir);
}

void flush_log() {
  std::lock_guard lock(logger().mutex);
}

void clear_logs(const std::filesystem::path& logs_dir) {
  UniqueFd emptied(::open((logs_dir / kLogFileName).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  std::error_code ec;
  std::filesystem::remove(logs_dir / kOldLogFileName, ec);
}

}  // namespace orvel::log
