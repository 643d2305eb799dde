#pragma once

// The transfers the web engine runs for the browser's views, from the
// start the browser accepted until the download list is done with them.
// Main thread only: the views' download hooks add and end entries, the
// tick lists them and the download list forgets them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/downloads/download_poll.h"
#include "core/downloads/reserve_file.h"
#include "platform/platform.h"

namespace orvel::win {

// The interrupt reason of every engine failure: the engine gives no finer
// one, so they all read "Lỗi mạng".
inline constexpr uint32_t kEngineFailure = 12;

struct WebDownload {
  std::string url;
  std::string path;   // the destination given to the engine
  uint64_t id = 0;    // the same as its download record's
  uint64_t tab = 0;   // the tab or side view it began in
  std::string state;  // "progress" until the engine's end, then "done", "failed" or "cancelled"
  // The name taken for the file in its folder, until the transfer ends:
  // kept when it succeeded, removed when it did not.
  downloads::ReservedFile reserved{};
};

struct WebDownloads {
  std::vector<WebDownload> entries;  // in the order the transfers began

  WebDownload* find(uint64_t id);
};

// One pair per entry, in order: what the engine and the disk say of it.
// While it runs the engine's byte counts (the disk holds nothing yet: the
// engine writes beside the destination); after its end the size of the
// file at the destination. `file_size` is left for the caller.
std::vector<std::pair<uint64_t, downloads::WebDownloadPoll>> list_web_downloads(const WebDownloads& registry,
                                                                                platform::Platform& platform);

// The size of the file at `path`; 0 when it cannot be read.
int64_t size_on_disk(const std::string& path);

// Removes every entry with the id.
void forget_web_download(WebDownloads& registry, uint64_t id);

}  // namespace orvel::win
