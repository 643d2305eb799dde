/*
 * Writes the download list when a save is due, with the caller's state carrying the pending flag,
 * the time of the last attempt and the log-once flag from call to call.
 */
#include "core/downloads/downloads_save.h"

#include <fmt/format.h>

#include "core/downloads/downloads_file.h"
#include "core/log/log.h"
#include "core/vault/sealed.h"

namespace orvel::downloads {

std::optional<Status> save_downloads(DownloadsSaveState& state, const DownloadList& list,
                                     const std::filesystem::path& file, bool force,
                                     std::chrono::steady_clock::time_point now) {
  if (!state.need_save) return std::nullopt;
  if (!force && state.saved_at && now - *state.saved_at < kSaveEvery) return std::nullopt;
  // Stamped before the write, so a failed attempt also holds back the next unforced one for
  // kSaveEvery.
  state.saved_at = now;
  Status written = vault::write_sealed_file(file, downloads_json(list));
  if (written.ok()) {
    state.need_save = false;
    state.failure_logged = false;
    return written;
  }
  if (state.failure_logged) return written;
  state.failure_logged = true;
  log::warn("orvel_browser::win::downloads", fmt::format("không lưu được danh sách tải xuống: {}", written.message()));
  return written;
}

}  // namespace orvel::downloads
