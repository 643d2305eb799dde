#pragma once

// Installing a package the store sent into a profile: checked here, then
// unpacked off the main thread (extension_unpack.h).

#include <string_view>

#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// The text a store package that belongs to another extension is refused
// with.
inline constexpr std::string_view kForeignPackage = "gói tải về không phải của tiện ích đã chọn";

// Starts unpacking a package the store sent for the extension `requested`,
// the profile's install staying busy: refused unless the package declares
// that very id, or when no thread could take it.
Status start_store_unpack(App& app, std::string_view profile, std::string_view requested,
                          const extensions::PackageBytes& bytes);

}  // namespace orvel::win
