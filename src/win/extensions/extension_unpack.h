#pragma once

// Unpacking an extension package off the main thread: a package of up to
// 150 MiB takes long enough to freeze the window. One install at a time;
// its profile is busy until the outcome comes back as an ExtUnpacked event,
// which puts the unpacked folder in place.

#include <cstdint>
#include <filesystem>

#include "core/extensions/package.h"
#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// The largest package file read: 150 MiB.
inline constexpr uint64_t kMaxPackageFile = 157'286'400;

// The bytes of a package file, refused before a byte is read when it is
// larger than kMaxPackageFile.
Result<extensions::PackageBytes> read_package_file(const std::filesystem::path& path);

// Does the whole job on the calling thread: reads the file when there is
// one, and unpacks into a working folder of the profile.
AppEvent::ExtUnpacked unpack_package(const ExtensionUnpack& job);

// Starts `job` off the main thread; false when no thread could be made.
bool start_extension_unpack(App& app, ExtensionUnpack job);

// Marks the profile busy and starts the unpack of a package the user chose
// (a file, or a folder in `package`). False, with nothing busy, when
// another install is under way or no thread could be made.
bool start_chosen_unpack(App& app, std::string_view profile, extensions::ExtensionPackage package,
                         std::optional<std::filesystem::path> file);

// Puts an unpacked package of the profile in place and lists it: the
// extension's name, or the failure as one text.
Result<std::string> place_unpacked(App& app, std::string_view profile, extensions::StagedExtension staged);

}  // namespace orvel::win
