#include "win/app/history_stores.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/history/history_queries.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "win/app/save_notice.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
// The main thread's share of a flush per tick and store: a 400,000-visit
// history is copied in about twenty slices.
constexpr std::chrono::microseconds kFlushSlice{3000};
// How soon the tick looks again for a job that ended.
constexpr std::chrono::milliseconds kJobPoll{50};

bool listed(const App& app, std::string_view profile) {
  return profiles::find_profile(app.profiles, profile) != nullptr;
}

// Runs `job` off the main thread; on the calling one when no thread can
// be made, as the job must run all the same.
void start_work(App& app, std::function<void()> job) {
  app.win.deadline = std::min(app.win.deadline, app.platform.now() + kJobPoll);
  const bool started = app.start_history_work ? app.start_history_work(job)
                                              : app.history_workers.start([job](std::stop_token) { job(); });
  if (!started) job();
}

// Takes back the profile's store when its job has ended: the store goes
// back into the run's set, the job's answer is given, then what waited.
bool settle(App& app, std::string_view profile) {
  auto found = app.history_away.find(profile);
  if (found == app.history_away.end() || !found->second.lent) return false;
  if (!found->second.lent->done.load(std::memory_order_acquire)) return false;
  const std::string id = found->first;
  HistoryAway away = std::move(found->second);
  HistoryLent& lent = *away.lent;
  if (!lent.store) {
    log::error(kTarget, fmt::format("mở lịch sử {} thất bại: {}", id, lent.outcome.message()));
    app.history_away.erase(found);
    app.history_away.emplace(id, HistoryAway{});
  } else {
    app.history_away.erase(found);
    // A profile deleted meanwhile has no history to keep.
    if (listed(app, id)) app.history_stores.emplace(id, std::move(*lent.store));
  }
  if (away.done) away.done(app, lent.store ? lent.outcome : Status(fail("không mở được lịch sử")));
  for (std::function<void(App&)>& next : away.waiting) next(app);
  return true;
}

void settle_all(App& app) {
  std::vector<std::string> ended;
  for (const auto& [profile, away] : app.history_away)
    if (away.lent && away.lent->done.load(std::memory_order_acquire)) ended.push_back(profile);
  for (const std::string& profile : ended) (void)settle(app, profile);
}

// The profile's entry while its store is away or did not open, its
// opening started first when the store was never asked for; null when the
// store is at hand.
HistoryAway* away_entry(App& app, std::string_view profile) {
  if (app.history_stores.find(profile) != app.history_stores.end()) return nullptr;
  if (auto found = app.history_away.find(profile); found != app.history_away.end()) return &found->second;
  auto lent = std::make_shared<HistoryLent>();
  app.history_away.emplace(std::string(profile), HistoryAway{.lent = lent});
  start_work(app, [lent, folder = paths::profile_dir(profile)] {
    Result<history::HistoryStore> opened = history::open_history(folder);
    if (opened)
      lent->store.emplace(std::move(*opened));
    else
      lent->outcome = opened.error();
    lent->done.store(true, std::memory_order_release);
  });
  // A job run at once is taken back at once.
  (void)settle(app, profile);
  auto away = app.history_away.find(profile);
  return away == app.history_away.end() ? nullptr : &away->second;
}

void wait_for(const HistoryLent& lent) {
  while (!lent.done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A write of the image that has ended, the clear's on a worker too, is
// told to the user as every stored file's is.
void note_history_write(App& app, const std::string& profile, history::HistoryStore& store) {
  if (std::optional<Status> written = std::exchange(store.written, std::nullopt))
    note_save(app, saved_data::file_key(saved_data::kHistoryFiles, profile), saved_data::kHistory, *written);
}

}  // namespace

history::HistoryStore* open_history_store(App& app, std::string_view profile) {
  if (!listed(app, profile)) return nullptr;
  (void)settle(app, profile);
  if (away_entry(app, profile) != nullptr) return nullptr;
  return &app.history_stores.find(profile)->second;
}

history::HistoryStore* history_store_now(App& app, std::string_view profile) {
  history::HistoryStore* store = open_history_store(app, profile);
  for (;;) {
    if (store != nullptr) return store;
    auto away = app.history_away.find(profile);
    if (away == app.history_away.end() || !away->second.lent) return nullptr;
    wait_for(*away->second.lent);
    store = open_history_store(app, profile);
  }
}

bool history_ready(App& app, std::string_view profile) {
  const history::HistoryStore* store = open_history_store(app, profile);
  return store != nullptr && !(store->suggest_index && store->suggest_index->building());
}

bool history_coming(App& app, std::string_view profile) {
  if (history_ready(app, profile)) return false;
  if (app.history_stores.find(profile) != app.history_stores.end()) return true;
  auto away = app.history_away.find(profile);
  return away != app.history_away.end() && away->second.lent != nullptr;
}

std::optional<std::chrono::milliseconds> history_poll_due(const App& app) {
  const bool away = std::any_of(app.history_away.begin(), app.history_away.end(),
                                [](const auto& entry) { return entry.second.lent != nullptr; });
  if (away || app.omnibox_waiting) return kJobPoll;
  return std::nullopt;
}

void with_history_store(App& app, std::string_view profile, std::function<void(App&, history::HistoryStore*)> use) {
  if (history::HistoryStore* store = open_history_store(app, profile)) {
    use(app, store);
    return;
  }
  auto found = app.history_away.find(profile);
  if (found == app.history_away.end() || !found->second.lent) {
    use(app, nullptr);
    return;
  }
  found->second.waiting.push_back(
      [id = std::string(profile), use = std::move(use)](App& again) { with_history_store(again, id, use); });
}

void run_history_work(App& app, std::string_view profile, std::function<Status(history::HistoryStore&)> work,
                      std::function<void(App&, const Status&)> done) {
  history::HistoryStore* store = open_history_store(app, profile);
  if (store == nullptr) {
    auto found = app.history_away.find(profile);
    if (found == app.history_away.end() || !found->second.lent) {
      done(app, fail("không mở được lịch sử"));
      return;
    }
    found->second.waiting.push_back(
        [id = std::string(profile), work = std::move(work), done = std::move(done)](App& again) mutable {
          run_history_work(again, id, std::move(work), std::move(done));
        });
    return;
  }
  auto lent = std::make_shared<HistoryLent>();
  auto here = app.history_stores.find(profile);
  lent->store.emplace(std::move(here->second));
  const std::string id = here->first;
  app.history_stores.erase(here);
  app.history_away.emplace(id, HistoryAway{.lent = lent, .done = std::move(done)});
  start_work(app, [lent, work = std::move(work)] {
    lent->outcome = work(*lent->store);
    lent->done.store(true, std::memory_order_release);
  });
  (void)settle(app, id);
}

Status clear_and_write_history(history::HistoryStore& store, int64_t since_ms) {
  ORVEL_TRY(history::clear_history_since(store, since_ms));
  if (!history::flush_history(store)) return fail("không lưu được lịch sử");
  return {};
}

bool step_history_flushes(App& app, bool begin) {
  settle_all(app);
  bool under_way = false;
  for (auto& [profile, store] : app.history_stores) {
    under_way = history::step_history_flush(store, begin, kFlushSlice) || under_way;
    note_history_write(app, profile, store);
  }
  return under_way;
}

void flush_all_history(App& app) {
  // Until none is away: what waited for a store may lend it out again.
  while (std::any_of(app.history_away.begin(), app.history_away.end(),
                     [](const auto& entry) { return entry.second.lent != nullptr; })) {
    for (const auto& [profile, away] : app.history_away)
      if (away.lent) wait_for(*away.lent);
    settle_all(app);
  }
  for (auto& [profile, store] : app.history_stores) {
    (void)history::flush_history(store);
    note_history_write(app, profile, store);
  }
}

}  // namespace orvel::win
