/*
 * Grants a window request from the unspent press first, then from the gesture-free quota; anything
 * left is refused and may be reported.
 */
#include "platform/window_gate.h"

#include <utility>

namespace orvel::platform {

void WindowGate::press() {
  press_unspent_ = true;
  pressed_since_refusal_ = true;
}

void WindowGate::new_document() {
  press_unspent_ = false;
  opened_without_gesture_.clear();
  last_refusal_.reset();
}

WindowGate::Answer WindowGate::ask(Instant at, bool gesture, bool without_gesture) {
  // `&&` short-circuits: a request without a gesture leaves the press unspent.
  if (gesture && std::exchange(press_unspent_, false)) return {.open = true};
  if (without_gesture) {
    while (!opened_without_gesture_.empty() && at - opened_without_gesture_.front() >= kWithoutGestureSpan)
      opened_without_gesture_.pop_front();
    if (opened_without_gesture_.size() < kWindowsWithoutGesture) {
      opened_without_gesture_.push_back(at);
      return {.open = true};
    }
  }
  const bool pressed = std::exchange(pressed_since_refusal_, false);
  const bool starts_burst = pressed || !last_refusal_ || at - *last_refusal_ >= kBurstGap;
  // Moves on every refusal: without a press, refusals 0.9 s apart stay one burst.
  last_refusal_ = at;
  return {.open = false, .report = starts_burst};
}

}  // namespace orvel::platform
