#pragma once

#include <functional>
#include <string_view>

namespace orvel::log {

enum class Level { Error, Warn, Info, Debug, Trace };

// Where records go. Until the log file is opened they go to standard error;
// tests install their own sink to read what was logged.
using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;
void set_sink(Sink sink);
void reset_sink();

// Writes one record. `target` is the module path, e.g.
// "orvel_browser::core::settings".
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

}  // namespace orvel::log
