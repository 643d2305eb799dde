#pragma once

// What the task manager and the handling of crashed and hung tabs keep
// over the run, for the whole browser (not per window). Per-tab entries
// are keyed by tab id and go with the tab (forget_tab_tasks). Nothing of
// it is stored across runs. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/tasks/process_info.h"
#include "platform/platform.h"
#include "win/tasks/crash_reloads.h"
#include "win/tasks/hang_probes.h"

namespace orvel::win {

// The figure a process's CPU use is computed against.
struct CpuSample {
  uint64_t cpu_time = 0;  // 100 ns units
  platform::Instant taken{};
  bool operator==(const CpuSample&) const = default;
};

// A stop of a tab's page that waits for a fresh measurement.
struct QueuedStop {
  bool reload = false;
  platform::Instant queued{};
};

struct TaskManagerState {
  // The last measurement, and the requests for the next.
  std::vector<ProcessInfo> processes;
  std::optional<platform::Instant> requested_at;
  std::optional<platform::Instant> in_flight_since;  // asked, not answered yet
  std::optional<platform::Instant> measured_at;
  bool measured_once = false;                 // a measurement answered in this run
  std::map<uint32_t, CpuSample> cpu_samples;  // by pid
  std::map<uint32_t, float> cpu_percent;      // by pid, of all processors
  // The renderer process of each tab, from the last measurement.
  std::map<uint64_t, uint32_t> tab_renderer;
  std::map<uint64_t, QueuedStop> queued_stops;
  // Announced ends of page processes and the crashes of the last minute.
  TabCrashRecords crashes;
  // When the chrome page was last told that the tab hangs.
  std::map<uint64_t, platform::Instant> hung_notices;
  // The questions put to the pages to find those that hang.
  HangProbes hangs;
};

}  // namespace orvel::win
