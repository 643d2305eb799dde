/*
 * Times the silence of a transfer: keep_going compares it with the limit on each call and answers
 * false on a stop or a stall.
 */
#include "core/net/transfer_watch.h"

#include <fmt/format.h>

#include <utility>

namespace orvel::net {

TransferWatch::TransferWatch(std::stop_token stop, std::optional<std::chrono::milliseconds> stall_limit)
    : stop_(std::move(stop)), stall_limit_(stall_limit), last_bytes_(Clock::now()) {}

bool TransferWatch::keep_going() {
  if (stop_.stop_requested()) return false;
  // The flag is not cleared again, so bytes that arrive later do not revive a stalled transfer.
  if (stall_limit_ && Clock::now() - last_bytes_ > *stall_limit_) stalled_ = true;
  return !stalled_;
}

std::string TransferWatch::stall_message() const {
  const double seconds = static_cast<double>(stall_limit_.value_or(std::chrono::milliseconds(0)).count()) / 1000.0;
  return fmt::format("không nhận được dữ liệu nào trong {} giây", seconds);
}

}  // namespace orvel::net
