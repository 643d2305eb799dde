#pragma once

// The thumbnail files: the latest picture of each page, sealed at rest,
// at most 150 of them, none read back once 30 days old. Every failure here
// is silent to the user: a missing picture only leaves a tab without one.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/vault/data_key.h"

namespace orvel::thumbs {

// The largest picture stored, and the largest file read back: the picture
// and the room its sealed container takes.
inline constexpr size_t kMaxThumbnailBytes = 2 * 1024 * 1024;
inline constexpr uintmax_t kMaxThumbnailFileBytes = kMaxThumbnailBytes + 64;
// The files kept after each write.
inline constexpr size_t kKeptThumbnails = 150;
// A file not rewritten for longer than this is deleted when it is read.
inline constexpr std::chrono::seconds kThumbnailMaxAge{2'592'000};

struct ThumbnailFile {
  std::filesystem::path path;
  std::filesystem::file_time_type modified;
};

// The folder's entries named "<name>.jpg" or "<name>.tmp" (left over from
// an interrupted write) with their modification times; a time that cannot
// be read counts as the Unix epoch. Nothing when the folder cannot be
// listed.
std::optional<std::vector<ThumbnailFile>> scan_thumbnail_files(const std::filesystem::path& folder);

// Stores a page's picture (1 byte to 2 MiB, web pages only) sealed with the
// run's data key, creating the folder, then deletes all but the 150 newest
// files. `key` is the run's data key, for the file's name. A failure to
// write still prunes; a failure to prune is ignored.
Status store_thumbnail_file(const std::filesystem::path& folder, std::string_view profile, std::string_view url,
                            std::string_view bytes, const vault::DataKey* key);

// The stored picture of a page, opened with `key` (the run's data key).
// Nothing for an address that is not a web page, a file that is missing,
// empty or larger than a stored picture can be, or that cannot be read or
// opened (left in place). A file modified more than 30 days before `now`
// is deleted and gives nothing; exactly 30 days, or a time after `now`,
// is still fresh.
std::optional<std::string> read_thumbnail(const std::filesystem::path& folder, std::string_view profile,
                                          std::string_view url, const vault::DataKey* key,
                                          std::filesystem::file_time_type now);

// Deletes every file of the folder whose name starts with the profile's
// key and "-". A folder that cannot be listed is left as it is.
void delete_profile_thumbnails(const std::filesystem::path& folder, std::string_view profile);

}  // namespace orvel::thumbs
