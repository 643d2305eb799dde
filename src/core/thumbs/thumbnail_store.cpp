/*
 * Writes one page's image into the folder, then trims the folder to the newest files. Size and
 * address are checked before the disk is touched.
 */
#include <algorithm>
#include <system_error>

#include "core/paths/paths.h"
#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"
#include "core/vault/sealed.h"

namespace orvel::thumbs {
namespace fs = std::filesystem;
namespace {

// Keeps the newest files. Two writers may prune at once: a file the other
// already deleted is simply gone.
void prune(const fs::path& folder) {
  std::optional<std::vector<ThumbnailFile>> files = scan_thumbnail_files(folder);
  // An unreadable folder is left as it is.
  if (!files || files->size() <= kKeptThumbnails) return;
  // Newest first, so the entries from index kKeptThumbnails on are the oldest. A file whose time
  // could not be read carries the Unix epoch from the scan and so sorts among the first to go.
  std::stable_sort(files->begin(), files->end(),
                   [](const ThumbnailFile& a, const ThumbnailFile& b) { return a.modified > b.modified; });
  for (size_t i = kKeptThumbnails; i < files->size(); ++i) {
    std::error_code ignored;
    fs::remove((*files)[i].path, ignored);
  }
}

}  // namespace

Status store_thumbnail_file(const fs::path& folder, std::string_view profile, std::string_view url,
                            std::string_view bytes, const vault::DataKey* key) {
  if (bytes.empty() || bytes.size() > kMaxThumbnailBytes) return fail("ảnh thu nhỏ có kích thước không hợp lệ");
  if (!is_storable_thumbnail_url(url)) return fail("trang không lưu ảnh thu nhỏ");
  ORVEL_TRY(paths::make_private_dirs(folder));
  Status written = vault::write_sealed_file(thumbnail_path(folder, profile, url, key), bytes);
  // Pruning runs even after a failed write, and the caller still gets the write's own status.
  prune(folder);
  return written;
}

}  // namespace orvel::thumbs
