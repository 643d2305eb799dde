#pragma once

// A profile's installed extensions, as its list file records them.

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/extensions/extension.h"

namespace orvel::extensions {

inline constexpr std::string_view kExtensionsTarget = "orvel_browser::core::extensions";

// Whether `Extensions/<dir>/manifest.json` exists in the profile folder
// (any kind of entry, links followed); false for a name that is not a
// plain folder name (is_plain_folder_name).
bool extension_manifest_exists(const std::filesystem::path& profile_folder, std::string_view dir);

// The records of the profile folder's extensions.json, in file order,
// without those whose folder holds no manifest and, with a warning, those
// whose folder name is not plain. A missing or unreadable list is empty
// (an unreadable file is set aside); the file is not rewritten.
std::vector<Extension> load_extensions(const std::filesystem::path& profile_folder);

// The first record whose `dir` is exactly `dir`, or null.
const Extension* find_extension(const std::vector<Extension>& list, std::string_view dir);

}  // namespace orvel::extensions
