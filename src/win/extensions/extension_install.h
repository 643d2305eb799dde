#pragma once

// Installing a package into a profile, whatever brought it: a store
// download, a chosen file or a chosen folder.

#include <string>
#include <string_view>

#include "core/extensions/package.h"
#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// The text a store package that belongs to another extension is refused
// with.
inline constexpr std::string_view kForeignPackage = "gói tải về không phải của tiện ích đã chọn";

// Installs the package into the profile's list and tells the pages about
// the list; gives the extension's name, or the failure as one text.
Result<std::string> on_ext_installed(App& app, std::string_view profile, const extensions::ExtensionPackage& package);

// A package the store sent for the extension `requested`: refused unless
// the package declares that very id.
Result<std::string> install_store_package(App& app, std::string_view profile, std::string_view requested,
                                          const extensions::PackageBytes& bytes);

}  // namespace orvel::win
