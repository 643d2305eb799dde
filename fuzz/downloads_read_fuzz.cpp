// Reads arbitrary bytes as the opened text of downloads.json. A list that
// reads must hold only finished, named records with ids and addresses, and
// must come back unchanged when written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/downloads/download.h"
#include "core/downloads/downloads_file.h"
#include "core/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel::downloads;
  const std::string text = orvel::text::repair_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  auto decoded = decode_downloads(text);
  if (!decoded) return 0;
  const DownloadList& read = decoded->list;
  if (read.size() > kMaxKeptDownloads) std::abort();
  for (const Download& d : read) {
    if (d.id == 0 || d.url.empty() || d.file.empty() || download_in_flight(d.state)) std::abort();
    if (d.state != kDone && d.state != kFailed && d.state != kCancelled) std::abort();
  }
  // What is written back holds only good records: it reads again whole.
  auto again = decode_downloads(downloads_json(read));
  if (!again || !(again->list == read) || !again->warnings.empty()) std::abort();
  return 0;
}
