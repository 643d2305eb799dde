#include "core/import/run_import.h"

#include <fmt/format.h>

#include "core/import/chromium_bookmarks.h"
#include "core/import/firefox_bookmarks.h"
#include "core/import/import_history.h"
#include "core/log/log.h"

namespace orvel::imports {

bool importable_url(std::string_view url) {
  return url.starts_with("http") || url.starts_with("file:");
}

ImportResult run_import(ImportEngine engine, const std::filesystem::path& folder, bool bookmarks, bool history) {
  ImportResult result;
  const auto now = static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now()));
  if (bookmarks) {
    if (engine == ImportEngine::Firefox) {
      auto read = read_firefox_bookmarks(folder, now);
      if (read)
        result.bookmarks = std::move(*read);
      else
        result.errors.push_back(fmt::format("Dấu trang: {}", read.message()));
    } else {
      ChromiumBookmarks read = read_chromium_bookmarks(folder, now);
      result.bookmarks = std::move(read.roots);
      for (const std::string& failure : read.failures) result.errors.push_back(fmt::format("Dấu trang: {}", failure));
    }
  }
  if (history) {
    auto read = read_import_history(engine, folder);
    if (read)
      result.history = std::move(*read);
    else
      result.errors.push_back(fmt::format("Lịch sử: {}", read.message()));
  }
  return result;
}

}  // namespace orvel::imports
