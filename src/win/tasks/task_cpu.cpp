/*
 * Works out how much of all processors each process used since its previous sample, building fresh
 * maps from the current list so that pids no longer in it drop out.
 */
#include "win/tasks/task_cpu.h"

#include <algorithm>
#include <chrono>

namespace orvel::win {
namespace {

constexpr double kShortestSpan = 0.2;  // seconds
constexpr double kTicksPerSecond = 10'000'000;

}  // namespace

CpuFigures cpu_figures(const std::vector<ProcessInfo>& processes, const std::map<uint32_t, CpuSample>& samples,
                       const std::map<uint32_t, float>& percent, platform::Instant now, unsigned processors) {
  CpuFigures out;
  for (const ProcessInfo& p : processes) {
    const auto previous = samples.find(p.pid);
    if (previous == samples.end()) {
      out.samples[p.pid] = {.cpu_time = p.cpu_time, .taken = now};
      continue;
    }
    const CpuSample& before = previous->second;
    const double span = before.taken <= now ? std::chrono::duration<double>(now - before.taken).count() : 0;
    if (span < kShortestSpan) {
      if (const auto figure = percent.find(p.pid); figure != percent.end()) out.percent[p.pid] = figure->second;
      // The old sample stays, so the span keeps growing until it reaches 0.2 s however often
      // measurements come.
      out.samples[p.pid] = before;
      continue;
    }
    if (p.cpu_time >= before.cpu_time) {
      // The test above keeps this unsigned subtraction from wrapping. Example: 10,000,000 units of
      // 100 ns over 2 s on 4 processors give 1 / 2 / 4 * 100 = 12.5 %.
      const double used = static_cast<double>(p.cpu_time - before.cpu_time) / kTicksPerSecond;
      out.percent[p.pid] = static_cast<float>(std::min(100.0, used / span / std::max(processors, 1u) * 100));
    }
    out.samples[p.pid] = {.cpu_time = p.cpu_time, .taken = now};
  }
  return out;
}

}  // namespace orvel::win
