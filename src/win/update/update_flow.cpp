/*
 * Decides when to look for an update, runs the check on a thread and folds its reports into the
 * state the windows show. update_check_due says whether it is time, check_update starts the job,
 * and the reports come back as app events for on_update. The flag update_running spans that round
 * trip and allows one check at a time; a report that is neither Checking nor Downloading clears
 * it.
 */
#include "win/update/update_flow.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/log/log.h"
#include "win/app/page_post.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using update::UpdatePhase;
using update::UpdateStatus;

constexpr auto kCheckEvery = std::chrono::hours(1);
constexpr int64_t kRecheckMs = 6 * 3600 * 1000;

// count_failure raises the count first, so failures in a row wait 2 minutes, 10 minutes and then
// an hour each.
std::chrono::seconds retry_after(uint32_t failures) {
  if (failures <= 1) return std::chrono::seconds(120);
  if (failures == 2) return std::chrono::seconds(600);
  return std::chrono::seconds(3600);
}

int64_t wall_ms(const App& app) {
  return app.updates.wall_ms ? app.updates.wall_ms() : log::epoch_ms_now();
}

// Unsupported counts as an answer, so it waits the full six hours instead of being retried like an
// error.
bool succeeded(UpdatePhase phase) {
  return phase == UpdatePhase::Available || phase == UpdatePhase::Ready || phase == UpdatePhase::UpToDate ||
         phase == UpdatePhase::Unsupported;
}

// The download's progress in 4 % steps.
uint64_t progress_step(const UpdateStatus& s) {
  // Whole-number division makes the steps: 30 of 100 bytes is 750 / 100 = 7, and it stays 7 until
  // 32. An unknown total counts as step 0.
  return s.total == 0 ? 0 : 25 * s.received / s.total;
}

void count_failure(App& app) {
  app.updates.failures += 1;
  app.update_due = app.platform.now() + retry_after(app.updates.failures);
}

bool start_check(App& app, update::UpdateCheckJob job) {
  if (app.updates.start_check) return app.updates.start_check(std::move(job));
  // The thread gets its own job and a copy of the proxy and does not touch App; each status
  // travels back as an event.
  return app.updates.threads.start([job = std::move(job), proxy = app.proxy](std::stop_token stop) mutable {
    job.stop = std::move(stop);
    update::update_check(job, [&](UpdateStatus status) {
      (void)send_app_event(proxy, AppEvent::Update{.status = std::make_shared<const UpdateStatus>(std::move(status))});
    });
  });
}

}  // namespace

bool update_check_due(const App& app, Instant now, int64_t now_ms) {
  if (app.tick.update_running || now < app.update_due) return false;
  // Until a check has succeeded in this run, the stored time of the last one does not hold a new
  // one back.
  if (!app.tick.update_succeeded) return true;
  // If the clock was set back, the difference is negative and counts as 0, so the six hours are
  // not yet over.
  const int64_t since = std::max<int64_t>(0, now_ms - static_cast<int64_t>(app.settings.last_update_check));
  return since >= kRecheckMs;
}

void check_update(App& app, bool manual) {
  if (app.tick.update_running) return;
  app.tick.update_running = true;
  // Set before the start, so that count_failure can replace it with the shorter retry delay.
  app.update_due = app.platform.now() + kCheckEvery;
  const UpdateStatus& status = app.updates.status;
  update::UpdateCheckJob job{
      .feed = app.settings.update_feed.empty() ? std::string(update::kReleaseFeed) : app.settings.update_feed,
      .compare_with = status.phase == UpdatePhase::Ready ? status.version : std::string(ORVEL_VERSION),
      .automatic = manual || app.settings.auto_update,
      .public_key = app.updates.public_key,
      .extra_ca = app.updates.extra_ca,
  };
  if (start_check(app, std::move(job))) return;
  // Left in flight, no check would ever run again in this run.
  app.tick.update_running = false;
  count_failure(app);
  log::warn(update::kUpdaterTarget, "cập nhật: không tạo được luồng kiểm tra");
}

void on_update(App& app, std::shared_ptr<const UpdateStatus> reported, std::optional<std::string> restart) {
  if (!reported) return;
  UpdateStatus next = *reported;
  if (next.phase != UpdatePhase::Checking && next.phase != UpdatePhase::Downloading) {
    app.tick.update_running = false;
    if (succeeded(next.phase)) {
      app.settings.last_update_check = static_cast<uint64_t>(std::max<int64_t>(0, wall_ms(app)));
      app.settings_dirty = true;
      app.tick.update_succeeded = true;
      app.updates.failures = 0;
    } else if (next.phase == UpdatePhase::Error) {
      count_failure(app);
    }
  }
  const UpdateStatus& stored = app.updates.status;
  // A failed or running check never hides a version announced or installed.
  const bool keep = (stored.phase == UpdatePhase::Available &&
                     (next.phase == UpdatePhase::Checking || next.phase == UpdatePhase::Error)) ||
                    (stored.phase == UpdatePhase::Ready && next.phase != UpdatePhase::Downloading &&
                     next.phase != UpdatePhase::Ready);
  // Example: with a version Ready, a later UpToDate leaves it Ready and only moves checked_at
  // forward.
  if (keep) {
    const uint64_t checked_at = std::max(stored.checked_at, next.checked_at);
    next = stored;
    next.checked_at = checked_at;
  }
  // stored refers to app.updates.status, so this comparison has to come before the assignment
  // below. Small progress within one step does not mark the windows dirty.
  if (next.phase != stored.phase || next.version != stored.version || progress_step(next) != progress_step(stored))
    for_each_window(app, [&] { app.win.state_dirty = true; });
  if (restart) app.update_exe = std::move(restart);
  app.updates.status = std::move(next);
  broadcast_to_internal_pages(app, update_message(app));
}

bool update_snoozed(const App& app) {
  const std::string& version = app.updates.status.version;
  // With no version known, both strings may be empty and would compare equal, hence the first
  // test. A different version is not covered by the snooze.
  return !version.empty() && version == app.updates.snoozed_version;
}

json::Value update_message(const App& app) {
  return {{"type", "update"},
          {"update", update::update_status_json(app.updates.status)},
          {"autoUpdate", app.settings.auto_update}};
}

}  // namespace orvel::win
