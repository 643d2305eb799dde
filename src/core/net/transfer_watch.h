#pragma once

// Watches a transfer from its callbacks: a requested stop ends it, and so
// does an answer that stays silent too long.

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

namespace orvel::net {

class TransferWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // The silence is counted from now until the first byte.
  TransferWatch(std::stop_token stop, std::optional<std::chrono::milliseconds> stall_limit);

  // Bytes of the answer came in.
  void bytes_arrived() { last_bytes_ = Clock::now(); }
  // Asked by the transfer's progress callback: false ends the transfer.
  bool keep_going();

  bool stalled() const { return stalled_; }
  // The failure of a stalled transfer.
  std::string stall_message() const;

 private:
  std::stop_token stop_;
  std::optional<std::chrono::milliseconds> stall_limit_;
  Clock::time_point last_bytes_;
  bool stalled_ = false;
};

}  // namespace orvel::net
