#pragma once

// What one view's pages may hand the browser. A web page's text is held to
// kMaxContentMsgBytes where it enters, before it is copied; beyond that a
// view may have only so many texts waiting for the main loop and send only
// so many a second, so that a page posting without end costs a bounded
// amount of memory and time. The browser's own pages are not held: their
// commands have no size limit.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvel::ipc {

// The longest text, in UTF-8 bytes, that the document at `doc_url` may
// post; none for the browser's own pages.
std::optional<std::size_t> page_text_cap(std::string_view doc_url);

struct MessageBudgetLimits {
  // Taken in one second, counted from the first text of that second.
  std::size_t messages_per_second = 500;
  std::size_t bytes_per_second = 8 * 1024 * 1024;
  // Taken and not yet handled by the main loop.
  std::size_t queued_messages = 1000;
  std::size_t queued_bytes = 8 * 1024 * 1024;
};

class MessageBudget {
 public:
  using Instant = std::chrono::steady_clock::time_point;

  enum class Verdict { Taken, OverRate, QueueFull };
  struct Admission {
    Verdict verdict = Verdict::Taken;
    // A dropped text that begins a burst of drops: the first one after ten
    // seconds without any. A flood is reported once, not once a text.
    bool burst_starts = false;
  };

  explicit MessageBudget(MessageBudgetLimits limits = {}) : limits_(limits) {}

  // A text of `bytes` arrives at `now`. A taken one stays queued until released.
  Admission admit(std::size_t bytes, Instant now);
  // A taken text of `bytes` was handled (or dropped with the queue).
  void release(std::size_t bytes);

  std::size_t queued_messages() const { return queued_messages_; }
  std::size_t queued_bytes() const { return queued_bytes_; }

 private:
  Admission drop(Verdict verdict, Instant now);

  MessageBudgetLimits limits_;
  std::optional<Instant> second_start_{};
  std::size_t second_messages_ = 0;
  std::size_t second_bytes_ = 0;
  std::size_t queued_messages_ = 0;
  std::size_t queued_bytes_ = 0;
  std::optional<Instant> last_drop_{};
};

}  // namespace orvel::ipc
