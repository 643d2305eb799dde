#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "win/app/app.h"

namespace orvel::win {

// Has the active window's tick come no later than `at`.
inline void bring_deadline_forward(App& app, Instant at) {
  if (app.win.deadline > at) app.win.deadline = at;
}

// The earliest instant still ahead among those the duties offer, or
// `latest` when none comes sooner. An instant that has passed was dealt
// with in this pass, or waits on something that comes as an event.
class NextDue {
 public:
  NextDue(Instant now, Instant latest) : now_(now), next_(latest) {}
  void at(std::optional<Instant> when) {
    if (when && *when > now_) next_ = std::min(next_, *when);
  }
  // For a duty that runs once more than `span` has passed since `since`.
  void after(Instant since, platform::Clock::duration span) { at(since + span + std::chrono::milliseconds(1)); }
  Instant now() const { return now_; }
  Instant next() const { return next_; }

 private:
  Instant now_;
  Instant next_;
};

}  // namespace orvel::win
