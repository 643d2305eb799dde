#pragma once

// The record of an unpacked extension, read from its manifest.

#include <filesystem>

#include "core/extensions/extension.h"
#include "core/result.h"

namespace orvel::extensions {

// Reads `<folder>/manifest.json`: the localised name (required) and
// description, manifest version 2 or 3, popup, options page, icon, the
// id of its `key` (empty without a usable one) and whether it comes from
// the store. `dir` is empty and `installed_at` 0; `enabled` is true.
Result<Extension> read_extension_record(const std::filesystem::path& folder);

// The id of a manifest's `key` text (base64 of the public key, surrounding
// space allowed); empty when it does not decode.
std::string manifest_key_id(std::string_view key);

}  // namespace orvel::extensions
