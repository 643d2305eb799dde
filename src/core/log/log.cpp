#include "core/log/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace orvel::log {
namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}

Sink& current_sink() {
  static Sink sink;
  return sink;
}

const char* level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "INFO";
}

}  // namespace

void set_sink(Sink sink) {
  std::lock_guard lock(sink_mutex());
  current_sink() = std::move(sink);
}

void reset_sink() {
  set_sink(nullptr);
}

void write(Level level, std::string_view target, std::string_view message) {
  std::lock_guard lock(sink_mutex());
  if (current_sink()) {
    current_sink()(level, target, message);
    return;
  }
  std::fprintf(stderr, "%-5s [%.*s] %.*s\n", level_name(level), static_cast<int>(target.size()), target.data(),
               static_cast<int>(message.size()), message.data());
}

}  // namespace orvel::log
