#pragma once

// The installed extensions of one profile, and the operations that change
// them: each change is saved at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/extensions/extension.h"
#include "core/extensions/package.h"
#include "core/result.h"

namespace orvel::extensions {

struct ExtensionStore {
  std::filesystem::path folder;  // the profile's folder
  std::vector<Extension> list;   // display order
};

// The store of a profile folder, its list as load_extensions reads it.
ExtensionStore load_extension_store(const std::filesystem::path& profile_folder);

// Writes the list file; a failure is only logged.
void save_extensions(const ExtensionStore& store);
// The same, giving the failure.
Status write_extensions(const ExtensionStore& store);

// Takes the record out, deletes its folder and saves; none for an unknown
// folder name, and then nothing is written.
std::optional<Extension> remove_extension(ExtensionStore& store, std::string_view dir);

// Unpacks the package, names and moves its folder into place (replacing
// an older copy of the same extension), lists it in name order and saves.
// `now` is ms since the epoch and becomes `installed_at`.
Result<Extension> install_extension(ExtensionStore& store, const ExtensionPackage& package, std::uint64_t now);

// How the installer moves folders into place and aside; tests hand in one
// that fails.
using FolderRename = std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;

Result<Extension> install_extension(ExtensionStore& store, const ExtensionPackage& package, std::uint64_t now,
                                    const FolderRename& rename);

// A package unpacked beside the profile's extensions under a working name,
// not yet in place nor listed.
struct StagedExtension {
  std::filesystem::path folder;
  Extension record;
};

// The slow half of an install, which touches no list and may run on any
// thread (one install per profile at a time): unpacks the package into a
// working folder in the profile's extensions folder, after deleting what
// earlier installs left behind there.
Result<StagedExtension> stage_extension(const std::filesystem::path& profile_folder, const ExtensionPackage& package,
                                        std::uint64_t now);

// The other half, on the store's thread: names and moves the staged folder
// into place, lists it and saves. The staged folder is gone afterwards,
// whatever the outcome.
Result<Extension> place_extension(ExtensionStore& store, StagedExtension staged, std::uint64_t now,
                                  const FolderRename& rename);
Result<Extension> place_extension(ExtensionStore& store, StagedExtension staged, std::uint64_t now);

// What an unpack made for a profile deleted meanwhile: the working folders
// in the profile folder, and the extensions folder and the profile folder
// themselves when nothing else is left in them.
void discard_staged_extensions(const std::filesystem::path& profile_folder);

}  // namespace orvel::extensions
