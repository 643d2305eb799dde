#pragma once

// The time-limit figures in memory and their file, usage.json: read once at
// start-up, written back at most every 30 s while they change, and once more
// at quit.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/result.h"
#include "core/sideapps/usage.h"
#include "platform/platform.h"

namespace orvel::win {

// Writes of usage.json are at least this far apart, unless forced.
inline constexpr std::chrono::seconds kUsageSaveEvery{30};

struct UsageTracker {
  sideapps::Usage usage;
  platform::Instant last_count{};                     // when the tick last took time into account
  platform::Instant last_save{};                      // when usage.json was last attempted
  std::set<std::uint64_t> covered_views;              // the views that show the cover now
  std::map<std::string, std::uint64_t> minutes_left;  // per host, when last counted
  std::uint64_t carry_ms = 0;                         // measured, not yet a whole second
  bool dirty = false;                                 // `usage` is ahead of the file
};

// usage.json in the data directory.
std::filesystem::path usage_file_path();

// The tracker over the record in `file`, its clocks at `now`. A missing,
// unreadable, undecryptable or invalid file gives an empty record, silently;
// the file stays where it is and the next save replaces it.
UsageTracker load_usage(const std::filesystem::path& file, platform::Instant now);

// Writes the record to `file` when it changed and the last attempt is
// kUsageSaveEvery old, or at once when `force` (the last write at quit). A
// failed write is logged and keeps the record dirty, so the next attempt
// (30 s on, or the one at quit) writes it after all. The outcome of the
// write; none when none was due.
std::optional<Status> save_usage(UsageTracker& tracker, const std::filesystem::path& file, platform::Instant now,
                                 bool force);

}  // namespace orvel::win
