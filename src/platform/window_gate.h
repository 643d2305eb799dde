#pragma once

// The view's own bound on the windows its page may open, kept where the
// page's scripts cannot reach: the pop-up guard in the page's world can be
// worked round (another frame's `window.open` is not wrapped), this cannot.
//
// - One real press of the user on the view (a mouse button, a key that is
//   not held down, a touch) lets one window open: the engine's word that a
//   request comes from the user's gesture counts only while that press is
//   unspent. A handler that calls `window.open` thousands of times gets one.
// - Otherwise only a document allowed windows without a gesture gets any,
//   and at most kWindowsWithoutGesture of them within any
//   kWithoutGestureSpan; a newly committed document starts afresh.
// - Refusals are told in bursts: a refusal that follows another within
//   kBurstGap, with no press between, is part of its burst and is not
//   reported again; a new document starts a new one.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace orvel::platform {

class WindowGate {
 public:
  using Instant = std::chrono::steady_clock::time_point;

  static constexpr std::size_t kWindowsWithoutGesture = 3;
  static constexpr std::chrono::seconds kWithoutGestureSpan{60};
  static constexpr std::chrono::seconds kBurstGap{1};

  struct Answer {
    bool open = false;
    // A refusal that starts a burst: the one to report.
    bool report = false;
    bool operator==(const Answer&) const = default;
  };

  // The user pressed a button or a key, or touched the view.
  void press();
  // The main frame committed a new document: its page starts afresh.
  void new_document();
  // A request for a window at `at`. `gesture`: the engine says it comes
  // from the user's gesture; `without_gesture`: the asking document may
  // open windows without one.
  Answer ask(Instant at, bool gesture, bool without_gesture);

 private:
  bool press_unspent_ = false;
  bool pressed_since_refusal_ = false;
  std::optional<Instant> last_refusal_;
  std::deque<Instant> opened_without_gesture_;  // oldest first, within the span
};

}  // namespace orvel::platform
