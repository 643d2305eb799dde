/*
 * Brings a download record in line with what the web engine reports. A poll that says "progress"
 * updates the counts and may still finish the record, because the file on disk can prove the end
 * before the engine tells of it; another state is applied directly. The result tells the caller
 * whether counts or the state changed.
 */
#include "core/downloads/download_poll.h"

#include <algorithm>
#include <cmath>

#include "core/downloads/download_names.h"

namespace orvel::downloads {
namespace {

// Polls in a row that must find the whole file before it counts as done.
constexpr uint8_t kSettledPolls = 2;

PollChange apply_progress(DownloadList& list, Download& d, const WebDownloadPoll& poll, uint64_t now) {
  // `d` is the record in the list that the calls below change, so the old values are copied first.
  const std::string state_before = d.state;
  const int64_t received_before = d.received;
  const int64_t total_before = d.total;
  const double speed_before = d.speed;
  if (!poll.path.empty() && poll.path != d.path) {
    d.path = poll.path;
    d.file = display_name_of_path(d.path, d.url);
  }
  (void)update_download_progress(list, d.id, poll.received, poll.total, now);
  if (download_stalled(d, now)) {
    // When more bytes arrived than were announced, the larger count is the size the file must
    // have.
    const uint64_t whole = static_cast<uint64_t>(std::max(d.received, d.total));
    if (poll.file_size && *poll.file_size != 0 && *poll.file_size == whole) {
      // The first matching poll only counts 1; the second in a row reaches 2 and finishes the
      // record.
      if (d.settle_polls < kSettledPolls) ++d.settle_polls;
      if (d.settle_polls >= kSettledPolls) {
        // set_download_state assigns the path back to this record, so it gets a copy, not a view
        // of the string being overwritten.
        const std::string path = d.path;
        set_download_state(list, d.id, kDone, 0, path, now);
        return PollChange::state;
      }
    } else {
      d.settle_polls = 0;
      // Without a known total the record never fails here and just keeps waiting.
      if (d.total > 0 && elapsed_ms(d.last_progress_at, now) >= kMissingFileAfterMs) {
        set_download_state(list, d.id, kFailed, 0, {}, now);
        // Must follow set_download_state, which writes the general text for reason 0.
        d.error = kMissingFileError;
        return PollChange::state;
      }
    }
  }
  if (d.state != state_before) return PollChange::state;
  if (d.received != received_before || d.total != total_before || std::isnan(d.speed) || d.speed != speed_before)
    return PollChange::progress;
  return PollChange::none;
}

}  // namespace

bool download_stalled(const Download& d, uint64_t now) {
  if (d.state != kProgress || d.received <= 0) return false;
  if (d.total > 0) return d.received >= d.total;
  return elapsed_ms(d.last_progress_at, now) >= kSettleAfterMs;
}

PollChange apply_download_poll(DownloadList& list, uint64_t id, const WebDownloadPoll& poll, uint64_t now) {
  Download* d = find_download(list, id);
  // A record the user cancelled thus stays cancelled, even if the engine still reports progress.
  if (d == nullptr || !download_in_flight(d->state)) return PollChange::none;
  if (poll.state == kProgress) return apply_progress(list, *d, poll, now);
  if (d->state == poll.state) return PollChange::none;
  (void)update_download_progress(list, id, poll.received, poll.total, now);
  // The counts go in first: finishing fills in the total and received bytes from them.
  set_download_state(list, id, poll.state, poll.reason, poll.path, now);
  return PollChange::state;
}

}  // namespace orvel::downloads
