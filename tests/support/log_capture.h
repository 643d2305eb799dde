#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/log/log.h"

namespace orvel::testing {

// Collects what is logged while it lives, for tests that check log lines.
class LogCapture {
 public:
  struct Record {
    log::Level level;
    std::string target;
    std::string message;
  };

  LogCapture() {
    log::set_sink([this](log::Level level, std::string_view target, std::string_view message) {
      std::lock_guard lock(mutex_);
      records_.push_back({level, std::string(target), std::string(message)});
    });
  }
  ~LogCapture() { log::reset_sink(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Record> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }

  // The messages logged at `level`, in order.
  std::vector<std::string> messages(log::Level level) const {
    std::vector<std::string> out;
    for (const auto& r : records())
      if (r.level == level) out.push_back(r.message);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace orvel::testing
