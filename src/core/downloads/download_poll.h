#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/downloads/download_list.h"

namespace orvel::downloads {

// What one look at the web engine says of one download.
struct WebDownloadPoll {
  // The size of a regular file at the download's path, when the caller
  // looked at the disk and found one.
  std::optional<uint64_t> file_size{};
  std::string path{};   // the engine's destination; may be empty
  std::string state{};  // "progress", "done" or "failed"
  int64_t received = 0;
  int64_t total = 0;    // 0 when not given
  uint32_t reason = 0;  // the interrupt reason of a failure

  bool operator==(const WebDownloadPoll&) const = default;
};

// What a poll changed in the list.
enum class PollChange { none, progress, state };

// A download without a known size that has not grown for this long looks
// finished, and is done once two polls in a row find its whole file.
inline constexpr uint64_t kSettleAfterMs = 3000;
// A download whose bytes have all arrived but whose file is not there with
// that size fails this long after it last grew.
inline constexpr uint64_t kMissingFileAfterMs = 120'000;

inline constexpr std::string_view kMissingFileError =
    "Tải xong nhưng không thấy tệp — có thể đã bị phần mềm bảo vệ chặn";

// Running, with bytes, and either complete by size or (without a size) not
// grown for three seconds: time to look for the file on disk.
bool download_stalled(const Download& d, uint64_t now);

// Reconciles one engine poll with the record of that id. Finished records
// are left alone.
PollChange apply_download_poll(DownloadList& list, uint64_t id, const WebDownloadPoll& poll, uint64_t now);

}  // namespace orvel::downloads
