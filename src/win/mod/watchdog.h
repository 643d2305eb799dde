#pragma once

// The event watchdog: every event the loop delivers passes through
// guard_event, which labels it, times it, survives a failure raised while
// handling it and stops the browser when failures repeat.

#include <functional>
#include <string>
#include <vector>

#include "win/mod/app_event.h"

namespace orvel::win {

using LoopEvent = AppLoop::Event;
using platform::ControlFlow;
using platform::Instant;

// The exit status after twelve failed events within 30 seconds.
constexpr int kRepeatedFailureStatus = 3;

struct EventGuard {
  // Handles one event (the event handler proper).
  std::function<void(LoopEvent&&, platform::Platform&, ControlFlow&)> handle;
  // The active window's next tick deadline, which a failure puts off.
  std::function<Instant&()> next_deadline;
  // Instants of failed events; pruned to the last 30 seconds at each failure.
  std::vector<Instant> recent_failures;
};

// The text that names an event in the log ("giao diện: navigate").
std::string event_label(const LoopEvent& event);

// Runs one step; false when a failure escaped it. The failure has then
// been reported (crash report, breadcrumbs and a PANIC log line) as the
// watchdog reports a failed event, and the caller goes on.
bool run_guarded(const std::function<void()>& step);

void guard_event(EventGuard& guard, LoopEvent&& event, platform::Platform& target, ControlFlow& flow);

}  // namespace orvel::win
