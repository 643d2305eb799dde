// The global download poll: while a download runs or waits, the engine's
// report is applied to the download list every 400 ms.

#include <chrono>

#include "core/log/log.h"
#include "win/mod/tick_parts.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPollEvery{400};
// Progress alone refreshes the chrome pages no more often than this.
constexpr milliseconds kPushEvery{300};

}  // namespace

void offer_downloads_due(App& app, TickDownloads& downloads, NextDue& due) {
  if (downloads.downloads_in_flight(app)) due.at(due.now() + kPollEvery);
  if (app.tick.downloads_changed) due.at(due.now() + kPushEvery);
  if (app.downloads_save.need_save && app.downloads_save.saved_at)
    due.at(*app.downloads_save.saved_at + downloads::kSaveEvery);
}

void poll_downloads(App& app, TickDownloads& downloads) {
  const Instant now = app.platform.now();
  TickState& tick = app.tick;
  if (now - tick.last_download_poll < kPollEvery || !downloads.downloads_in_flight(app)) return;
  tick.last_download_poll = now;
  for (const DownloadPollOutcome& outcome : downloads.poll_downloads(app, log::epoch_ms_now())) {
    if (outcome.finished) downloads.notify_download_finished(app, outcome.id);
    if (!outcome.changed) continue;
    tick.downloads_changed = true;
    if (now - tick.last_downloads_push >= kPushEvery) {
      tick.last_downloads_push = now;
      app.win.state_dirty = true;
    }
  }
  downloads.release_kept_pages(app);
}

}  // namespace orvel::win
