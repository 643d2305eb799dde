#pragma once

// Each process's share of the processors between two measurements, from
// the processor time it reports.

#include <map>
#include <vector>

#include "core/tasks/process_info.h"
#include "win/tasks/task_state.h"

namespace orvel::win {

struct CpuFigures {
  std::map<uint32_t, CpuSample> samples;  // by pid
  std::map<uint32_t, float> percent;      // by pid; a process without a figure is missing
};

// The figures of a new measurement taken at `now`, against the previous
// samples and figures; `processors` is at least 1. A process seen for the
// first time gets a sample and no figure. One sampled less than 0.2 s ago
// keeps its figure and sample, as too short a span says nothing. One whose
// processor time went down (a new process under an old pid) gets no
// figure and a new sample. Processes that are gone lose theirs.
CpuFigures cpu_figures(const std::vector<ProcessInfo>& processes, const std::map<uint32_t, CpuSample>& samples,
                       const std::map<uint32_t, float>& percent, platform::Instant now, unsigned processors);

}  // namespace orvel::win
