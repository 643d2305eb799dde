/*
 * Copies what the engine knows of its transfers into the download records and hands the list to
 * its saver. Polling walks the engine's entries, not the records, and returns one outcome for each
 * record that changed, so the caller can react to it.
 */
#include "win/downloads/download_upkeep.h"

#include <filesystem>

#include "core/downloads/download.h"
#include "core/downloads/download_poll.h"
#include "core/downloads/downloads_file.h"
#include "core/downloads/downloads_save.h"
#include "win/app/save_notice.h"
#include "win/downloads/web_downloads.h"

namespace orvel::win {
namespace {

// None means there is no size to be had, which differs from 0 for an empty file.
std::optional<uint64_t> regular_file_size(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<uint64_t>(size);
}

}  // namespace

std::vector<DownloadPollOutcome> poll_web_downloads(App& app, uint64_t now_ms) {
  std::vector<DownloadPollOutcome> outcomes;
  for (auto& [id, poll] : list_web_downloads(app.content->downloads, app.platform)) {
    const downloads::Download* d = downloads::find_download(app.downloads, id);
    if (!d) {
      forget_web_download(app.content->downloads, id);
      continue;
    }
    // A finished record keeps its state, whatever the engine still says of the transfer.
    if (!downloads::download_in_flight(d->state)) continue;
    // The disk is read only for a stalled transfer, and the engine's path is preferred to the
    // record's.
    if (d->state == downloads::kProgress && downloads::download_stalled(*d, now_ms))
      poll.file_size = regular_file_size(poll.path.empty() ? d->path : poll.path);
    const downloads::PollChange change = downloads::apply_download_poll(app.downloads, id, poll, now_ms);
    if (change == downloads::PollChange::none) continue;
    // Exactly one of the two flags should be set: a state change gives finished, moved bytes give
    // changed.
    outcomes.push_back({.id = id,
                        .finished = change == downloads::PollChange::state,
                        .changed = change == downloads::PollChange::progress});
  }
  return outcomes;
}

void save_download_list(App& app, bool force) {
  const std::optional<Status> written = downloads::save_downloads(
      app.downloads_save, app.downloads, downloads::downloads_file_path(), force, app.platform.now());
  // No value means no write was attempted; a failed write does have one and is passed on too.
  if (written) note_save(app, saved_data::kDownloads, *written);
}

}  // namespace orvel::win
