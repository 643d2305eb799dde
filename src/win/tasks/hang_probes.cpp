#include "win/tasks/hang_probes.h"

#include <chrono>

namespace orvel::win {
namespace {

using std::chrono::seconds;

// A live page is asked this often; the engine's own check of a page that
// got input allows a few seconds, and so does this.
constexpr seconds kAskEvery{2};
constexpr seconds kHungAfter{5};
constexpr seconds kQuietAfter{30};
constexpr seconds kAskQuietEvery{30};

// An instant ahead of the clock has not passed yet.
bool passed(platform::Instant since, platform::Instant now, platform::Clock::duration span) {
  return since <= now && now - since >= span;
}

// How old the last answer of the tab's page may grow before it is asked again.
platform::Clock::duration ask_every(const HangProbes& probes, std::uint64_t tab, platform::Instant now) {
  const auto life = probes.lively.find(tab);
  const bool lively = life != probes.lively.end() && !passed(life->second, now, kQuietAfter);
  return lively ? platform::Clock::duration(kAskEvery) : platform::Clock::duration(kAskQuietEvery);
}

}  // namespace

ProbeStep next_probe_step(HangProbes& probes, std::uint64_t tab, platform::Instant now) {
  const auto found = probes.probes.find(tab);
  if (found == probes.probes.end() ||
      (found->second.answered && passed(found->second.sent, now, ask_every(probes, tab, now)))) {
    probes.probes[tab] = {.sent = now};
    return ProbeStep::Ask;
  }
  HangProbe& probe = found->second;
  if (probe.answered || probe.reported || !passed(probe.sent, now, kHungAfter)) return ProbeStep::Wait;
  probe.reported = true;
  return ProbeStep::ReportHung;
}

std::optional<platform::Instant> next_probe_due(const HangProbes& probes, std::uint64_t tab) {
  const auto found = probes.probes.find(tab);
  if (found == probes.probes.end()) return std::nullopt;
  const HangProbe& probe = found->second;
  if (probe.answered) return probe.sent + ask_every(probes, tab, probe.sent + kAskEvery);
  if (probe.reported) return std::nullopt;
  return probe.sent + kHungAfter;
}

void probe_answered(HangProbes& probes, std::uint64_t tab) {
  if (const auto found = probes.probes.find(tab); found != probes.probes.end()) found->second.answered = true;
}

void page_showed_life(HangProbes& probes, std::uint64_t tab, platform::Instant now) {
  probes.lively[tab] = now;
}

void forget_probe(HangProbes& probes, std::uint64_t tab) {
  probes.probes.erase(tab);
  probes.lively.erase(tab);
}

}  // namespace orvel::win
