#pragma once

// The extension store's host names, in one place: its item pages in the
// current and the older address form, and the update service that hands
// out packages (whose name in an extension's update address also marks an
// extension as coming from the store).

#include <string_view>

namespace orvel::extensions {

inline constexpr std::string_view kStoreHost = "chromewebstore.google.com";
inline constexpr std::string_view kOldStoreHost = "chrome.google.com";
inline constexpr std::string_view kStoreUpdateHost = "clients2.google.com";

}  // namespace orvel::extensions
