/*
 * Bounds what pages can queue and send per second by counting alone; no text is held here. admit
 * checks the queue first and the rate second. A taken text adds to both counts, and release later
 * lowers only the queue counts.
 */
#include "core/ipc/message_budget.h"

#include <algorithm>

#include "core/ipc/content_msg.h"
#include "core/tabs/security.h"

namespace orvel::ipc {

namespace {

constexpr std::chrono::seconds kSecond{1};
// Drops closer together than this are one burst, told once.
constexpr std::chrono::seconds kQuiet{10};

}  // namespace

std::optional<std::size_t> page_text_cap(std::string_view doc_url) {
  if (tabs::is_internal_origin_url(doc_url)) return std::nullopt;
  return kMaxContentMsgBytes;
}

MessageBudget::Admission MessageBudget::admit(std::size_t bytes, Instant now) {
  // queued_bytes_ stays within its limit, so the subtraction cannot wrap, whereas adding a huge
  // size could.
  if (queued_messages_ >= limits_.queued_messages || bytes > limits_.queued_bytes - queued_bytes_)
    return drop(Verdict::QueueFull, now);
  // A clock that went back starts a new second too.
  if (!second_start_ || now - *second_start_ >= kSecond || now < *second_start_) {
    second_start_ = now;
    second_messages_ = 0;
    second_bytes_ = 0;
  }
  if (second_messages_ >= limits_.messages_per_second || bytes > limits_.bytes_per_second - second_bytes_)
    return drop(Verdict::OverRate, now);
  ++second_messages_;
  second_bytes_ += bytes;
  ++queued_messages_;
  queued_bytes_ += bytes;
  return {};
}

void MessageBudget::release(std::size_t bytes) {
  queued_messages_ -= std::min<std::size_t>(queued_messages_, 1);
  queued_bytes_ -= std::min(queued_bytes_, bytes);
}

MessageBudget::Admission MessageBudget::drop(Verdict verdict, Instant now) {
  // The gap is measured from the latest drop, so drops at 0, 8 and 16 seconds are one burst.
  const bool starts = !last_drop_ || now - *last_drop_ >= kQuiet || now < *last_drop_;
  last_drop_ = now;
  return {.verdict = verdict, .burst_starts = starts};
}

}  // namespace orvel::ipc
