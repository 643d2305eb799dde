#pragma once

// The site icons on disk: one sealed file per host in the data directory's
// site-icons folder (see site_icon_path.h for the names).

#include <filesystem>
#include <string_view>

#include "core/images/icon_check.h"

namespace orvel::images {

// Writes `bytes` as the icon of `host` under `folder`, creating it; false
// for a host without a key or when the write fails.
bool store_site_icon(const std::filesystem::path& folder, std::string_view host, std::string_view bytes);

// Re-seals the icons older versions kept in the clear as "<host>.img": a
// usable icon moves to its hashed name unless one is there already, and
// every old file is deleted. Returns how many were deleted and logs it.
size_t migrate_site_icons(const std::filesystem::path& folder, const ToolkitDecode& toolkit);

}  // namespace orvel::images
