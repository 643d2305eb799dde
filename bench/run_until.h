#pragma once

// The measuring programs' wait on a real engine: runs the platform's loop
// until `done` answers true, looking every `step`; false when 30 seconds
// passed first.

#include <chrono>
#include <functional>

#include "platform/event_loop.h"
#include "platform/platform.h"

namespace orvel::bench {

inline bool run_until(platform::Platform& platform, const std::function<bool()>& done, std::chrono::milliseconds step) {
  platform::EventLoop<int> loop(platform);
  const platform::Instant give_up = platform.now() + std::chrono::seconds(30);
  return loop.run([&](platform::EventLoop<int>::Event&&, platform::ControlFlow& flow) {
    if (done()) return flow.exit(0);
    if (platform.now() >= give_up) return flow.exit(1);
    flow.wait_until(platform.now() + step);
  }) == 0;
}

}  // namespace orvel::bench
