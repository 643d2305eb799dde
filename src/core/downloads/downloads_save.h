#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/downloads/download_list.h"
#include "core/result.h"

namespace orvel::downloads {

// Writes of the list file are at least this far apart, unless forced.
inline constexpr std::chrono::seconds kSaveEvery{3};

// Whether the list file is behind the list, and when it was last written.
struct DownloadsSaveState {
  // A record was added, removed or changed state since the last write that
  // worked. A failed write leaves it set, so the list is tried again.
  bool need_save = false;
  std::optional<std::chrono::steady_clock::time_point> saved_at;
  // A failed write was logged; later failures stay quiet until one works.
  bool failure_logged = false;
};

// Writes `list` to `file` when it needs saving and the last attempt is
// kSaveEvery old, or at once when `force` (the last write at quit). The
// outcome of the write; none when there was nothing to write yet.
std::optional<Status> save_downloads(DownloadsSaveState& state, const DownloadList& list,
                                     const std::filesystem::path& file, bool force,
                                     std::chrono::steady_clock::time_point now);

}  // namespace orvel::downloads
