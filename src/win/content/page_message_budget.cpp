/*
 * Admits or drops a view's page messages against two separate budgets, one for the page and one
 * for the helper. An admitted text gets a hold whose destruction gives its bytes back to the
 * budget they came from. Admission and release share one mutex.
 */
#include "win/content/page_message_budget.h"

#include <fmt/format.h>

#include "core/log/log.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::content";

}  // namespace

// One taken text's share of its view's queue, given back when it goes.
struct PageMessageBudget::Share {
  // Weak, so a waiting message does not keep the budget alive; a hold that outlives it gives
  // nothing back.
  std::weak_ptr<PageMessageBudget> budget;
  std::size_t bytes = 0;
  bool from_helper = false;
  Share(std::weak_ptr<PageMessageBudget> b, std::size_t n, bool helper)
      : budget(std::move(b)), bytes(n), from_helper(helper) {}
  // A copy would give the same bytes back twice.
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  ~Share() {
    if (auto live = budget.lock()) live->release(bytes, from_helper);
  }
};

std::shared_ptr<PageMessageBudget> PageMessageBudget::make(uint64_t view_id, std::function<platform::Instant()> clock,
                                                           ipc::MessageBudgetLimits limits) {
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<PageMessageBudget>(new PageMessageBudget(view_id, std::move(clock), limits));
}

PageMessageBudget::PageMessageBudget(uint64_t view_id, std::function<platform::Instant()> clock,
                                     ipc::MessageBudgetLimits limits)
    : view_id_(view_id), clock_(std::move(clock)), page_(limits), helper_(limits) {}

std::shared_ptr<void> PageMessageBudget::take(std::size_t bytes, bool from_helper) {
  ipc::MessageBudget::Admission admission;
  {
    // The lock covers only the admission and its clock reading; logging happens after it is
    // released.
    std::lock_guard lock(mutex_);
    admission = (from_helper ? helper_ : page_).admit(bytes, clock_());
  }
  if (admission.verdict != ipc::MessageBudget::Verdict::Taken) {
    if (admission.burst_starts)
      log::warn(kTarget, fmt::format("tab {}: trang gửi tin nhắn dồn dập quá mức: bỏ phần vượt mức", view_id_));
    return nullptr;
  }
  // The shared_ptr<void> still remembers how to destroy a Share, so the bytes return when the last
  // copy goes.
  return std::make_shared<Share>(weak_from_this(), bytes, from_helper);
}

void PageMessageBudget::release(std::size_t bytes, bool from_helper) {
  std::lock_guard lock(mutex_);
  (from_helper ? helper_ : page_).release(bytes);
}

}  // namespace orvel::win
