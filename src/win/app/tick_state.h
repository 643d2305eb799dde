#pragma once

// What the periodic tick remembers between its calls: when each of its
// interval duties last ran, the once-per-run marks, and the little state of
// the subsystems it drives (downloads, time limits, update checks, the
// context menu, UI pushes). Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/context_menu/context_menu.h"
#include "platform/platform.h"

namespace orvel::win {

// The context menu on screen: the window it belongs to, when it opened,
// the view it was asked for in and its entries, which the indexes the
// popup page sends back point into.
struct ContextMenuMark {
  uint32_t window = 0;
  platform::Instant opened{};
  uint64_t view = 0;
  ContextMenuModel entries{};
};

struct TickState {
  platform::Instant started{};  // the start of the run
  bool unclean_reset_done = false;
  bool side_preload_done = false;

  platform::Instant last_download_poll{};
  bool downloads_changed = false;           // the downloads pages are behind the list
  platform::Instant last_downloads_push{};  // progress last asked for a UI snapshot
  platform::Instant last_downloads_page_push{};

  bool update_running = false;
  bool update_succeeded = false;  // in this run

  platform::Instant last_history_flush{};
  bool history_flushing = false;  // a round has slices left

  std::set<uint32_t> counters_changed;              // windows whose privacy counters went up
  std::map<uint32_t, platform::Instant> last_push;  // by window: the last UI snapshot sent

  std::optional<ContextMenuMark> context_menu;

  // The state at the start of a run: every interval counts from `now`.
  static TickState starting_at(platform::Instant now) {
    TickState s;
    s.started = s.last_history_flush = now;
    return s;
  }
};

}  // namespace orvel::win
