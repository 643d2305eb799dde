/*
 * Plays scripted sequences of presses, new documents and window requests against a WindowGate and
 * compares its answer to each request. Each case is a list of steps built by the small helpers
 * below, and the loop at the end turns them into calls in order. Order matters, because the gate
 * carries presses, its budget and the current burst from one step to the next. Time is passed in
 * as a number, so no case waits for a real clock.
 */
#include "platform/window_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;
using Answer = WindowGate::Answer;

// One step of a page's life: a press of the user, a new document, or a
// request at `at` (ms after the start) with the answer it must get.
struct Step {
  enum Kind { Press, NewDocument, Ask } kind;
  // This and the fields below are read for Ask steps only; the loop moves on before it reaches
  // them for the other kinds.
  int at_ms = 0;
  bool gesture = false;
  bool without_gesture = false;
  Answer answer{};
};

constexpr Answer kOpen{.open = true};
// Expected for the first refusal of a burst; the ones that follow in it expect kRefused, so a page
// that keeps asking is reported once.
constexpr Answer kRefusedAndTold{.open = false, .report = true};
constexpr Answer kRefused{};

Step press() {
  return {.kind = Step::Press};
}
Step new_document() {
  return {.kind = Step::NewDocument};
}
// With without_gesture left false the document has no allowance of its own, so kOpen can then come
// only from a press.
Step with_gesture(int at_ms, Answer answer, bool without_gesture = false) {
  return {.kind = Step::Ask, .at_ms = at_ms, .gesture = true, .without_gesture = without_gesture, .answer = answer};
}
Step without(int at_ms, Answer answer) {
  return {.kind = Step::Ask, .at_ms = at_ms, .without_gesture = true, .answer = answer};
}

// The quiet second counts from the latest refusal, not from the first: refusals at 10 and 1009 ms
// are 999 ms apart and share a burst, while the one at 2009 ms comes a full 1000 ms later and is
// reported again.
TEST(WindowGate, OnePressOneWindowAndABoundWithoutOne) {
  struct Case {
    std::string what;
    std::vector<Step> steps;
  };
  // The budget of three slides with time. After openings at 0, 1 and 2 ms, a request at 59'999 is
  // refused; at 60'000 the opening at 0 no longer counts, so one passes, and a second at the same
  // instant is refused because those at 1, 2 and 60'000 fill the budget.
  const std::vector<Case> cases = {
      {"a handler opening a window over and over gets one, and one report for the rest",
       {press(), with_gesture(0, kOpen), with_gesture(1, kRefusedAndTold), with_gesture(2, kRefused),
        with_gesture(900, kRefused), with_gesture(1800, kRefused)}},
      {"each press lets one more through, and starts a new burst",
       {press(), with_gesture(0, kOpen), with_gesture(1, kRefusedAndTold), press(), with_gesture(2, kOpen),
        with_gesture(3, kRefusedAndTold), with_gesture(4, kRefused)}},
      {"presses do not pile up: two presses before any request give one window",
       {press(), press(), with_gesture(0, kOpen), with_gesture(1, kRefusedAndTold)}},
      {"the engine's gesture without a press the view saw opens nothing",
       {with_gesture(0, kRefusedAndTold), with_gesture(10, kRefused)}},
      {"a press is spent only by a request from a gesture", {press(), without(0, kOpen), with_gesture(1, kOpen)}},
      {"a burst ends after a quiet second",
       {press(), with_gesture(0, kOpen), with_gesture(10, kRefusedAndTold), with_gesture(1009, kRefused),
        with_gesture(2009, kRefusedAndTold)}},
      {"without a gesture an allowed document opens three a minute",
       {without(0, kOpen), without(1, kOpen), without(2, kOpen), without(3, kRefusedAndTold), without(4, kRefused),
        without(59'999, kRefusedAndTold), without(60'000, kOpen), without(60'000, kRefused)}},
      {"an allowed document's gesture opens one, then draws on the same three",
       {press(), with_gesture(0, kOpen, true), with_gesture(1, kOpen, true), with_gesture(2, kOpen, true),
        with_gesture(3, kOpen, true), with_gesture(4, kRefusedAndTold, true), with_gesture(5, kRefused, true)}},
      {"a new document starts with a full budget and no press of the page before",
       {press(), without(0, kOpen), without(1, kOpen), without(2, kOpen), new_document(), with_gesture(3, kOpen, true),
        without(4, kOpen), without(5, kOpen), without(6, kRefusedAndTold)}},
      {"a press before the new document is not the new document's, and its refusals are a burst of their own",
       {press(), with_gesture(0, kOpen), with_gesture(1, kRefusedAndTold), new_document(),
        with_gesture(2, kRefusedAndTold), with_gesture(3, kRefused)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh gate for each case keeps presses, budget and bursts of one case out of the next.
    WindowGate gate;
    const WindowGate::Instant start{};
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      if (s.kind == Step::Press) gate.press();
      if (s.kind == Step::NewDocument) gate.new_document();
      if (s.kind != Step::Ask) continue;
      // The step number counts from 0 and includes presses and new documents, so in the first case
      // step 2 is the request at 1 ms.
      EXPECT_EQ(gate.ask(start + std::chrono::milliseconds(s.at_ms), s.gesture, s.without_gesture), s.answer)
          << "step " << i;
    }
  }
}

}  // namespace
}  // namespace orvel::platform
