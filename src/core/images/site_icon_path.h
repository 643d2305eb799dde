#pragma once

// Where a site's icon is kept: one file per host in the data directory's
// site-icons folder, named by a keyed hash so that the folder does not
// list the sites visited.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/vault/data_key.h"

namespace orvel::images {

// The host as icons are keyed: white space trimmed, every leading "www."
// removed, ASCII lower-cased; nothing when the rest is empty, longer than
// 199 bytes, holds anything but letters, digits, "-" and ".", or holds "..".
std::optional<std::string> icon_host_key(std::string_view host);

// The icon file's name: 32 lower-case hex digits of the first 16 bytes of
// SHA-256 over the key (when there is one), "orvel site icon" with a zero
// byte, and the host key, then ".img".
std::string site_icon_file_name(std::string_view host_key, const vault::DataKey* key);

// `folder`/<name> for the host under the run's data key; nothing for a host
// without a key.
std::optional<std::filesystem::path> site_icon_path(const std::filesystem::path& folder, std::string_view host);

}  // namespace orvel::images
