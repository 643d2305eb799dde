/*
 * Loads the usage record into a tracker and writes it back when due. The dirty flag says whether
 * there is anything to write, and the time of the last attempt spaces the writes out.
 */
#include "win/limits/usage_tracker.h"

#include <fmt/format.h>

#include <utility>

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/paths/stored_json.h"
#include "core/vault/sealed.h"

namespace orvel::win {

std::filesystem::path usage_file_path() {
  return paths::data_dir() / "usage.json";
}

UsageTracker load_usage(const std::filesystem::path& file, platform::Instant now) {
  UsageTracker tracker;
  // Starting both clocks at `now` keeps the first count from charging time before start-up.
  tracker.last_count = tracker.last_save = now;
  // Not paths::load_json: a broken usage file costs at most a day's figures,
  // so it is replaced by the next save rather than set aside.
  vault::ReadResult bytes = vault::read_sealed_file(file);
  if (!bytes.ok()) return tracker;
  Result<sideapps::Usage> usage = json::from_text<sideapps::Usage>(bytes.value());
  if (usage.ok()) tracker.usage = std::move(usage).value();
  return tracker;
}

std::optional<Status> save_usage(UsageTracker& tracker, const std::filesystem::path& file, platform::Instant now,
                                 bool force) {
  // Comes before the test of `force`: a clean record is not written even then.
  if (!tracker.dirty) return std::nullopt;
  if (!force && now - tracker.last_save < kUsageSaveEvery) return std::nullopt;
  // Set before the outcome is known, so a failing disk is also tried only once per interval.
  tracker.last_save = now;
  Status saved = paths::save_json(file, tracker.usage);
  if (saved.ok()) {
    tracker.dirty = false;
    return saved;
  }
  log::warn("orvel_browser::win::limits", fmt::format("không lưu được thời gian sử dụng: {}", saved.message()));
  return saved;
}

}  // namespace orvel::win
