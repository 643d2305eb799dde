#pragma once

// Noticing pages that stopped answering. The engine says so by itself only
// after the user has pushed a key or a button at the page; a page that
// loops or whose process was stopped while nobody touches it would go
// unseen. So every live page is asked a trivial question now and then,
// and one that leaves it unanswered for a while counts as hung.

#include <cstdint>
#include <map>
#include <optional>

#include "platform/platform.h"

namespace orvel::win {

// The last question put to one tab's page.
struct HangProbe {
  platform::Instant sent{};
  bool answered = false;
  bool reported = false;  // the hang was reported once already
};

struct HangProbes {
  bool watching = false;                      // start-up turns the watch on
  std::map<std::uint64_t, HangProbe> probes;  // per tab id
  // Per tab id: the last sign of life of the page's own (a message, a
  // finished load, an answer after a hang).
  std::map<std::uint64_t, platform::Instant> lively;
};

enum class ProbeStep { Wait, Ask, ReportHung };

// What to do about the tab's page now: ask it again once its last answer
// is a while old (2 s while the page shows signs of life of its own, 30 s
// once it has been quiet for 30 s: a page doing nothing has nothing to
// hang on, and touching it brings the engine's own check and the page's
// messages), report it hung once when its question has waited too long,
// or wait. Asking and reporting are recorded as done.
ProbeStep next_probe_step(HangProbes& probes, std::uint64_t tab, platform::Instant now);

// When the watch next has something to do about the tab's page: ask it
// again, or find it hung. None when it is waiting on nothing (its hang was
// reported) or has not been asked yet.
std::optional<platform::Instant> next_probe_due(const HangProbes& probes, std::uint64_t tab);

// The tab's page showed a sign of life of its own at `now`.
void page_showed_life(HangProbes& probes, std::uint64_t tab, platform::Instant now);

// The tab's page showed a sign of life.
void probe_answered(HangProbes& probes, std::uint64_t tab);

// The tab's page is gone (it ended or the tab closed): nothing waits on it.
void forget_probe(HangProbes& probes, std::uint64_t tab);

}  // namespace orvel::win
