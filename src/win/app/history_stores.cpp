#include "win/app/history_stores.h"

#include <fmt/format.h>

#include <chrono>

#include "core/log/log.h"
#include "core/paths/paths.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
// The main thread's share of a flush per tick and store: a 400,000-visit
// history is copied in about twenty slices.
constexpr std::chrono::microseconds kFlushSlice{3000};

}  // namespace

history::HistoryStore* open_history_store(App& app, std::string_view profile) {
  if (auto found = app.history_stores.find(profile); found != app.history_stores.end()) return &found->second;
  if (profiles::find_profile(app.profiles, profile) == nullptr) return nullptr;
  Result<history::HistoryStore> opened = history::open_history(paths::profile_dir(profile));
  if (!opened) {
    log::error(kTarget, fmt::format("mở lịch sử {} thất bại: {}", profile, opened.message()));
    return nullptr;
  }
  return &app.history_stores.emplace(std::string(profile), std::move(*opened)).first->second;
}

bool step_history_flushes(App& app, bool begin) {
  bool under_way = false;
  for (auto& [profile, store] : app.history_stores)
    under_way = history::step_history_flush(store, begin, kFlushSlice) || under_way;
  return under_way;
}

void flush_all_history(App& app) {
  for (auto& [profile, store] : app.history_stores) (void)history::flush_history(store);
}

}  // namespace orvel::win
