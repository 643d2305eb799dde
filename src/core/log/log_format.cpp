/*
 * Turns a log record into one line of text and decides which records are kept. format_log_line
 * sends target and message through escape_log_text, which copies text unchanged when a first scan
 * finds nothing to escape. The functions share no state, so the writer can call them before it
 * takes its lock.
 */
#include <fmt/format.h>

#include <chrono>

#include "core/log/log.h"

namespace orvel::log {
namespace {

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  // Reached for a value outside the enumerators; the switch has no default.
  return "INFO";
}

// The length of the Unicode control or line-separator character encoded at
// `at` (C1 controls, U+2028, U+2029), or 0 when there is none.
std::size_t unicode_break_length(std::string_view text, std::size_t at) {
  // Plain char may be signed, and a negative value would never equal 0xC2 or 0xE2.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The size is tested before the next byte is read, so a sequence cut off at the end of the text
  // gives 0.
  if (byte(at) == 0xC2 && at + 1 < text.size() && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) return 2;
  if (byte(at) == 0xE2 && at + 2 < text.size() && byte(at + 1) == 0x80 &&
      (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9))
    return 3;
  return 0;
}

bool needs_escape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || unicode_break_length(text, i) > 0) return true;
  }
  return false;
}

}  // namespace

std::int64_t epoch_ms_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : ms;
}

std::string escape_log_text(std::string_view text) {
  if (!needs_escape(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (std::size_t n = unicode_break_length(text, i)) {
      char32_t cp = n == 2 ? (c & 0x1F) << 6 | (text[i + 1] & 0x3F)
                           : (c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(cp));
      // The loop's own ++i steps over the remaining byte.
      i += n - 1;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", c);
    } else {
      // Other bytes from 0x80 up pass unchanged, so accented text stays readable in the log.
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string format_log_line(std::int64_t ms, Level level, std::string_view target, std::string_view message) {
  // The level is padded to five characters so that the targets line up: "INFO" gets one space more
  // than "ERROR".
  return fmt::format("{} {:<5} [{}] {}\n", ms, level_name(level), escape_log_text(target), escape_log_text(message));
}

bool log_enabled(Level level, std::string_view target) {
  switch (level) {
    case Level::Error:
    case Level::Warn:
    case Level::Info: return true;
    case Level::Debug: return target.starts_with("orvel");
    case Level::Trace: return false;
  }
  return false;
}

}  // namespace orvel::log
