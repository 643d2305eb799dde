#pragma once

// Fetching an extension's package from the store's update service. Runs
// on a worker thread; the caller posts the result to the main loop.

#include <filesystem>
#include <optional>
#include <string>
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
};

// The package bytes (a .crx, beginning with "Cr24"), or the failure text
// with its causes joined by ": ".
using StoreResult = std::variant<PackageBytes, std::string>;

StoreResult store_download(const StoreDownloadJob& job);

}  // namespace orvel::extensions
