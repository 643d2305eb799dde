// What one view may post: the size cap of a web page's text, the texts a
// second, and what may wait for the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ipc/message_budget.h"

namespace orvel::ipc {
namespace {

using Verdict = MessageBudget::Verdict;
using namespace std::chrono_literals;

TEST(MessageBudget, OnlyWebPagesTextsAreCapped) {
  struct Case {
    std::string url;
    // An empty optional means no cap, which is not the same as a cap of zero.
    std::optional<std::size_t> cap;
  };
  const std::vector<Case> cases = {
      {"https://example.com/", 262144},
      {"orvel://localhost/newtab", std::nullopt},
      {"orvel://localhost", std::nullopt},
      {"orvel://localhost?x", std::nullopt},
      // Another host of the scheme, or a host that only begins alike, is no page of the browser.
      {"orvel://localhost.example.com/", 262144},
      {"orvel://settings", 262144},
      {"", 262144},
  };
  for (const Case& c : cases) EXPECT_EQ(page_text_cap(c.url), c.cap) << c.url;
}

// One text arriving (bytes, milliseconds after the start) or, with
// `release`, a taken text of `bytes` handled by the main loop.
struct Step {
  // The defaults describe one byte arriving at the start and taken without a report, so a step
  // names only what differs. A release step uses bytes alone.
  std::size_t bytes = 1;
  int at_ms = 0;
  Verdict verdict = Verdict::Taken;
  // True on the drop that opens a burst, false on its later drops and on taken texts.
  bool burst_starts = false;
  bool release = false;
};

// The steps of one case run in order on one budget, so a verdict depends on the steps before it.
struct Case {
  std::string name;
  MessageBudgetLimits limits;
  std::vector<Step> steps;
};

TEST(MessageBudget, RateAndQueueBoundWhatAViewSends) {
  // Both queue limits lie above what one second lets through, so the queue can fill only in a
  // later second. That tells a full queue apart from the rate.
  const MessageBudgetLimits small{
      .messages_per_second = 3, .bytes_per_second = 100, .queued_messages = 4, .queued_bytes = 150};
  // The queue is far larger than what the steps using it send, so a refusal there can come only
  // from the rate.
  const MessageBudgetLimits roomy_queue{
      .messages_per_second = 3, .bytes_per_second = 100, .queued_messages = 100, .queued_bytes = 10000};
  // In the burst case the drops at 900, 1800, 2700 and 12699 ms each follow the one before by less
  // than 10000 ms, the last by 9999, so none is reported. The drop at 30000 comes 17301 ms later
  // and starts a new burst. For the queue's bytes, 100 and 50 fill the 150; releasing 100 leaves
  // 50, and another 100 fits exactly. With the dropped text, 90 + 50 would pass 100 while 90 + 10
  // just reaches it: a limit itself is still allowed.
  const std::vector<Case> cases = {
      {"texts a second",
       roomy_queue,
       {{.at_ms = 0},
        {.at_ms = 10},
        {.at_ms = 20},
        {.at_ms = 30, .verdict = Verdict::OverRate, .burst_starts = true},
        {.at_ms = 999, .verdict = Verdict::OverRate},
        // The next second, counted from the first text of the last one.
        {.at_ms = 1000}}},
      {"bytes a second",
       roomy_queue,
       {{.bytes = 60, .at_ms = 0},
        {.bytes = 40, .at_ms = 1},
        {.bytes = 1, .at_ms = 2, .verdict = Verdict::OverRate, .burst_starts = true},
        {.bytes = 100, .at_ms = 1000},
        // One text larger than a second's bytes never passes.
        {.bytes = 101, .at_ms = 2000, .verdict = Verdict::OverRate}}},
      {"a dropped text costs nothing of the second",
       roomy_queue,
       {{.bytes = 90, .at_ms = 0},
        {.bytes = 50, .at_ms = 1, .verdict = Verdict::OverRate, .burst_starts = true},
        {.bytes = 10, .at_ms = 2}}},
      {"a burst is reported once, until ten seconds pass without a drop",
       roomy_queue,
       {{.at_ms = 0},
        {.at_ms = 0},
        {.at_ms = 0},
        {.at_ms = 1, .verdict = Verdict::OverRate, .burst_starts = true},
        {.at_ms = 900, .verdict = Verdict::OverRate},
        {.at_ms = 1000},
        {.at_ms = 1000},
        {.at_ms = 1000},
        {.at_ms = 1800, .verdict = Verdict::OverRate},
        {.at_ms = 2000},
        {.at_ms = 2000},
        {.at_ms = 2000},
        {.at_ms = 2700, .verdict = Verdict::OverRate},
        {.at_ms = 12699},
        {.at_ms = 12699},
        {.at_ms = 12699},
        {.at_ms = 12699, .verdict = Verdict::OverRate},
        {.at_ms = 30000},
        {.at_ms = 30000},
        {.at_ms = 30000},
        {.at_ms = 30000, .verdict = Verdict::OverRate, .burst_starts = true}}},
      {"the queue holds what the main loop has not handled, across seconds",
       small,
       {{.bytes = 1, .at_ms = 0},
        {.bytes = 1, .at_ms = 0},
        {.bytes = 1, .at_ms = 0},
        {.bytes = 1, .at_ms = 1000},
        {.bytes = 1, .at_ms = 1001, .verdict = Verdict::QueueFull, .burst_starts = true},
        {.bytes = 1, .at_ms = 5000, .verdict = Verdict::QueueFull},
        {.bytes = 1, .release = true},
        {.bytes = 1, .at_ms = 5001}}},
      {"the queue's bytes",
       small,
       {{.bytes = 100, .at_ms = 0},
        {.bytes = 50, .at_ms = 1000},
        {.bytes = 1, .at_ms = 2000, .verdict = Verdict::QueueFull, .burst_starts = true},
        {.bytes = 100, .release = true},
        {.bytes = 100, .at_ms = 2001}}},
      {"a clock that goes back starts a new second",
       roomy_queue,
       {{.at_ms = 5000}, {.at_ms = 5000}, {.at_ms = 5000}, {.at_ms = 10}}},
  };
  // Times are computed from a fixed point and not read from the clock, so the test never waits and
  // its results do not depend on how fast it runs.
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  for (const Case& c : cases) {
    MessageBudget budget(c.limits);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      // A release gives no verdict to check; it only frees room for the steps after it.
      if (step.release) {
        budget.release(step.bytes);
        continue;
      }
      const MessageBudget::Admission got = budget.admit(step.bytes, start + std::chrono::milliseconds(step.at_ms));
      EXPECT_EQ(got.verdict, step.verdict) << c.name << ", step " << i;
      EXPECT_EQ(got.burst_starts, step.burst_starts) << c.name << ", step " << i;
    }
  }
}

TEST(MessageBudget, ReleasingMoreThanWasTakenLeavesAnEmptyQueue) {
  MessageBudget budget;
  const auto now = std::chrono::steady_clock::time_point{} + 1h;
  ASSERT_EQ(budget.admit(10, now).verdict, Verdict::Taken);
  budget.release(10);
  // Nothing is left to release here. An unsigned count taken below zero would wrap to a huge value
  // and make the queue look full.
  budget.release(10);
  EXPECT_EQ(budget.queued_messages(), 0u);
  EXPECT_EQ(budget.queued_bytes(), 0u);
}

}  // namespace
}  // namespace orvel::ipc
