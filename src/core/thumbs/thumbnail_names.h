#pragma once

// Where a page's thumbnail is kept: `Thumbnails/<P>-<U>.jpg` in the data
// directory. <P> is shared by every file of a profile, so that the profile's
// files can be deleted together; <U> is keyed with the data key, so that the
// folder does not reveal the addresses. The name ends in ".jpg" although the
// content is a PNG: the pruning and the profile deletion find the files by it.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/vault/data_key.h"

namespace orvel::thumbs {

// The folder's name in the data directory.
inline constexpr std::string_view kThumbnailsFolder = "Thumbnails";

// The data directory's `Thumbnails` folder.
std::filesystem::path thumbnails_dir();

// Only web pages are kept: the address begins with "https://" or "http://"
// and is not on the browser's own origin.
bool is_storable_thumbnail_url(std::string_view url);

// 8 lower-case hex digits: the first 4 bytes of SHA-256 over
// "orvel-thumb-profile:" and the profile id. No secret goes in.
std::string thumbnail_profile_key(std::string_view profile);

// 24 lower-case hex digits: the first 12 bytes of SHA-256 over the data key
// (when there is one), "orvel-thumb:", the profile id, a line feed and the
// address.
std::string thumbnail_page_key(const vault::DataKey* key, std::string_view profile, std::string_view url);

// `folder`/"<P>-<U>.jpg".
std::filesystem::path thumbnail_path(const std::filesystem::path& folder, std::string_view profile,
                                     std::string_view url, const vault::DataKey* key);

}  // namespace orvel::thumbs
