#pragma once

// Fetching an extension's package from the store's update service. Runs
// on a worker thread; the caller posts the result to the main loop.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include "core/extensions/package.h"

namespace orvel::extensions {

struct StoreDownloadJob {
  std::string id;              // the extension id to fetch
  std::string engine_version;  // the web engine's version, or empty
  std::string profile;         // the profile that asked
  // Only tests change these: the service's address ("https://host[:port]")
  // and a CA trusted beside the system store.
  std::string service = "https://clients2.google.com";
  std::optional<std::filesystem::path> extra_ca{};
  std::stop_token stop{};  // asked: the download ends at once
};

// The package bytes (a .crx, beginning with "Cr24"), or the failure text
// with its causes joined by ": ".
using StoreResult = std::variant<PackageBytes, std::string>;

StoreResult store_download(const StoreDownloadJob& job);

// The largest package the store may hand out.
inline constexpr std::uint64_t kMaxStorePackageBytes = 157'286'400;

// The version the request claims: the engine's own when its first part is
// a decimal 32-bit number, else a fixed recent one.
std::string store_prodversion(std::string_view engine_version);

// The update service's address that redirects to the package of `id`.
std::string store_update_url(std::string_view service, std::string_view id, std::string_view engine_version);

}  // namespace orvel::extensions
