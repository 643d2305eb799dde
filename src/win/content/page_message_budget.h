#pragma once

// One content view's budget for its pages' messages: what it may send a
// second and what may wait for the main loop (ipc::MessageBudget). The
// browser's helper in the page has a budget of its own, so a page that
// floods cannot crowd out the helper's requests. A taken text holds its
// share of the queue until the event that carries it goes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/ipc/message_budget.h"
#include "platform/platform.h"

namespace orvel::win {

class PageMessageBudget : public std::enable_shared_from_this<PageMessageBudget> {
 public:
  // Made shared only: the holds it gives out reach back to it weakly.
  static std::shared_ptr<PageMessageBudget> make(uint64_t view_id, std::function<platform::Instant()> clock,
                                                 ipc::MessageBudgetLimits limits = {});

  // A hold on the budget for one text of `bytes`, released when its last
  // copy goes; none when the text is dropped. The first drop of a burst is
  // logged.
  std::shared_ptr<void> take(std::size_t bytes, bool from_helper);

 private:
  struct Share;
  PageMessageBudget(uint64_t view_id, std::function<platform::Instant()> clock, ipc::MessageBudgetLimits limits);
  void release(std::size_t bytes, bool from_helper);

  const uint64_t view_id_;
  const std::function<platform::Instant()> clock_;
  std::mutex mutex_;  // a hold may go on any thread
  ipc::MessageBudget page_, helper_;
};

}  // namespace orvel::win
