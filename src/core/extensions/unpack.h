#pragma once

// Turns a package into an unpacked extension folder and its record.
// Nothing is run and no signature is checked: the package's form, its
// entry paths and sizes and its manifest are.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/extensions/extension.h"
#include "core/extensions/package.h"
#include "core/result.h"

namespace orvel::extensions {

// Unpacks into `destination` (created with its parents; it may exist) and
// reads the manifest. The record's `dir` is empty and `installed_at` 0:
// the installer sets them. On failure the destination may hold a partial
// copy, which the caller removes. Error texts are whole chains, "context:
// cause".
Result<Extension> unpack_extension(const ExtensionPackage& package, const std::filesystem::path& destination);

// Copies a folder tree under the package limits; the two counters belong
// to the caller, start at 0 and are carried through the recursion.
Status copy_extension_folder(const std::filesystem::path& source, const std::filesystem::path& destination,
                             std::uint64_t& files, std::uint64_t& bytes);

// The id a .crx says it is: for version 3 the CRX id of its signed header
// data, for version 2 the id of its public key. None for anything else.
std::optional<std::string> crx_declared_id(const PackageBytes& bytes);

}  // namespace orvel::extensions
