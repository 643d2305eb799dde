#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/fd/unique_fd.h"

namespace orvel::log {

enum class Level { Error, Warn, Info, Debug, Trace };

// Where records go instead of the log file; tests install one to read what
// was logged.
using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;
void set_sink(Sink sink);
void reset_sink();

// Writes one record. `target` is the module path, e.g.
// "orvel_browser::core::settings". Records that `log_enabled` refuses are
// dropped. Before `init_logging`, and when the log file could not be opened
// (a data folder that may only be read), they go to standard error, so that
// what went wrong is still shown somewhere.
void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
  write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
  write(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
  write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
  write(Level::Debug, target, message);
}

// Error, warning and info always; debug only for our own modules (targets
// beginning with "orvel"); trace never.
bool log_enabled(Level level, std::string_view target);

// Wall-clock milliseconds since the Unix epoch; 0 before it.
std::int64_t epoch_ms_now();

// Line breaks and other control characters as visible escapes ("\n",
// "\x1b", "\u{2028}"), so that text from outside (page titles, addresses)
// can neither start a line of its own nor forge a crash-report header.
std::string escape_log_text(std::string_view text);

// One line of the log file: "{ms} {level:<5} [{target}] {message}\n".
std::string format_log_line(std::int64_t ms, Level level, std::string_view target, std::string_view message);

// The log file is rotated at start when it is larger than 2 MiB.
inline constexpr std::uintmax_t kRotateAtBytes = 2'097'153;
inline constexpr std::string_view kLogFileName = "orvel.log";
inline constexpr std::string_view kOldLogFileName = "orvel.old.log";

// Opens the log file in `logs_dir` (creating the folders, private to the user) for the logger,
// rotating a large one to orvel.old.log first. An invalid handle when it
// cannot be opened; the logger then writes to standard error.
UniqueFd open_log_file(const std::filesystem::path& logs_dir);

// Installs the file logger over `logs_dir`/orvel.log, once per process; a
// later call changes nothing. Never fails.
void init_logging(const std::filesystem::path& logs_dir);

// Lines are written without a buffer of their own: this only waits for a
// line being written by another thread.
void flush_log();

// Empties orvel.log (without creating it) and deletes orvel.old.log. The
// installed logger appends, so its next line starts the emptied file.
void clear_logs(const std::filesystem::path& logs_dir);

}  // namespace orvel::log
