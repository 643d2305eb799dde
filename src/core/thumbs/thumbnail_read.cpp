/*
 * Looks up the stored image of one page and returns its opened bytes, or nothing when a step
 * fails. The cheap checks on address, size and age come before the read, so an oversized or stale
 * file is not loaded.
 */
#include <system_error>

#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"
#include "core/vault/file_io.h"
#include "core/vault/sealed.h"

namespace orvel::thumbs {
namespace fs = std::filesystem;

std::optional<std::string> read_thumbnail(const fs::path& folder, std::string_view profile, std::string_view url,
                                          const vault::DataKey* key, fs::file_time_type now) {
  if (!is_storable_thumbnail_url(url)) return std::nullopt;
  const fs::path path = thumbnail_path(folder, profile, url, key);
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size < 1 || size > kMaxThumbnailFileBytes) return std::nullopt;
  const fs::file_time_type modified = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  // A file dated after `now` counts as fresh. One past the age limit is deleted on the way, and
  // the answer is the same if that delete fails.
  if (modified < now && now - modified > kThumbnailMaxAge) {
    fs::remove(path, ec);
    return std::nullopt;
  }
  vault::ReadResult read = vault::read_file(path);
  if (!read.ok()) return std::nullopt;
  vault::ReadResult opened = vault::open_sealed_with(key, read.value());
  if (!opened.ok()) return std::nullopt;
  return std::move(opened.value());
}

}  // namespace orvel::thumbs
