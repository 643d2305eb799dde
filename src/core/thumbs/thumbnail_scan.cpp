#include <chrono>
#include <system_error>

#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"

namespace orvel::thumbs {
namespace fs = std::filesystem;

std::optional<std::vector<ThumbnailFile>> scan_thumbnail_files(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  const fs::file_time_type unix_epoch = fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point{});
  std::vector<ThumbnailFile> files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    // A name that is only ".jpg" has no extension: its dot starts the stem.
    const fs::path extension = path.filename().extension();
    if (extension != ".jpg" && extension != ".tmp") continue;
    std::error_code time_ec;
    fs::file_time_type modified = it->last_write_time(time_ec);
    if (time_ec) modified = unix_epoch;
    files.push_back({path, modified});
  }
  return files;
}

void delete_profile_thumbnails(const fs::path& folder, std::string_view profile) {
  const std::string prefix = thumbnail_profile_key(profile) + "-";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  // The prefix is ASCII, so comparing the name's bytes matches the name read
  // as UTF-8 with replacement.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->path().filename().string().starts_with(prefix)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace orvel::thumbs
