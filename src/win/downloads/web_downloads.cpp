/*
 * Reports on the registry of engine transfers without changing it: list_web_downloads asks the
 * platform about running entries and the file system about ended ones. Entries are linked to their
 * download records by id alone.
 */
#include "win/downloads/web_downloads.h"

#include <algorithm>
#include <filesystem>

#include "core/downloads/download.h"
#include "core/downloads/download_poll.h"

namespace orvel::win {
int64_t size_on_disk(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // A missing file counts as 0 bytes rather than as an error.
  return error ? 0 : static_cast<int64_t>(size);
}

// The pointer goes into the vector, so adding or removing entries can invalidate it; don't hold it
// across such changes.
WebDownload* WebDownloads::find(uint64_t id) {
  auto it = std::find_if(entries.begin(), entries.end(), [id](const WebDownload& d) { return d.id == id; });
  return it == entries.end() ? nullptr : &*it;
}

std::vector<std::pair<uint64_t, downloads::WebDownloadPoll>> list_web_downloads(const WebDownloads& registry,
                                                                                platform::Platform& platform) {
  std::vector<std::pair<uint64_t, downloads::WebDownloadPoll>> out;
  out.reserve(registry.entries.size());
  for (const WebDownload& entry : registry.entries) {
    downloads::WebDownloadPoll poll{.path = entry.path, .state = entry.state};
    if (entry.state == downloads::kProgress) {
      // An id the platform has no counts for yields default counts, and the entry is still listed.
      const platform::DownloadBytes bytes = platform.download_bytes(entry.id).value_or(platform::DownloadBytes{});
      poll.received = bytes.received;
      poll.total = bytes.total;
    } else {
      poll.received = size_on_disk(entry.path);
      // Only a finished transfer has a known total: a 500-byte file reads 500 of 500, while a
      // failed or cancelled one leaves the total at its default.
      if (entry.state == downloads::kDone) poll.total = poll.received;
      if (entry.state == downloads::kFailed) poll.reason = kEngineFailure;
    }
    out.emplace_back(entry.id, std::move(poll));
  }
  return out;
}

void forget_web_download(WebDownloads& registry, uint64_t id) {
  std::erase_if(registry.entries, [id](const WebDownload& d) { return d.id == id; });
}

}  // namespace orvel::win
