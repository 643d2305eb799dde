#pragma once

// Giving an unpacked manifest the public key its package carried, so the
// extension's id is the one the package was made for.

#include <cstdint>
#include <filesystem>
#include <span>

#include "core/result.h"

namespace orvel::extensions {

// Adds `key` (as base64) to the folder's manifest.json when the manifest
// has no `key` member, writing the object back sorted, indented by two
// spaces, without a final newline. A manifest with a `key` of any kind
// is left as it is.
Status add_manifest_key(const std::filesystem::path& folder, std::span<const std::uint8_t> key);

}  // namespace orvel::extensions
