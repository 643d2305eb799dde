#pragma once

// When a tab's page process ends, the page is loaded again by itself, but
// not for ever: a page that keeps crashing is left crashed. Ends that the
// browser brought about itself are announced first and judged apart.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace orvel::win {

// An end of a page process the browser asked for, and what to do after it.
struct ExpectedExit {
  bool reload = false;
  platform::Instant registered{};
  // The view whose process ends is dropped right after: the end belongs to
  // a page that is gone, whatever view the tab has by the time it is told.
  bool view_dropped = false;
};

// Per tab id.
struct TabCrashRecords {
  std::map<std::uint64_t, ExpectedExit> expected_exits;                 // valid for 30 s
  std::map<std::uint64_t, std::vector<platform::Instant>> crash_times;  // of the last minute, oldest first
};

// The tab's page process is about to end at the browser's own hand.
void expect_exit(TabCrashRecords& records, std::uint64_t tab, bool reload, platform::Instant now);

// The tab's page process is about to end at the browser's own hand, and
// its view to be dropped: the end, when it is reported, changes nothing.
void expect_dropped_view_exit(TabCrashRecords& records, std::uint64_t tab, platform::Instant now);

// Whether the tab's announced end is that of a view dropped less than 30 s
// ago (or whose time lies ahead of the clock); such an announcement is
// taken out of the records, any other is left for take_expected_exit.
bool take_dropped_view_exit(TabCrashRecords& records, std::uint64_t tab, platform::Instant now);

// Takes the tab's announced end out of the records: its reload flag when it
// was announced less than 30 s ago (or its time lies ahead of the clock);
// nothing when the end comes unannounced.
std::optional<bool> take_expected_exit(TabCrashRecords& records, std::uint64_t tab, platform::Instant now);

// Whether a crashed tab of the current window is loaded again now.
// `expected` is what take_expected_exit gave: an announced end follows its
// own flag and counts for nothing. An unannounced one counts; the third
// within a minute is logged and leaves the tab crashed. A background tab
// waits until it is activated.
bool reload_after_crash(TabCrashRecords& records, std::uint64_t tab, std::optional<bool> expected, bool active,
                        platform::Instant now);

// The tab has closed.
void forget_tab_crashes(TabCrashRecords& records, std::uint64_t tab);

}  // namespace orvel::win
