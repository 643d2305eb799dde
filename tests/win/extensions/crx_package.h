#pragma once

// A store package made in memory: a CRX3 file whose signed header declares
// the id of its key, around a zip of a manifest and a popup page.

#include <cstdint>
#include <string>
#include <vector>

#include "core/extensions/crx_id.h"
#include "core/extensions/package_bytes.h"
#include "support/zip_maker.h"

namespace orvel::win::testing {

struct CrxPackage {
  std::string id;
  std::vector<uint8_t> bytes;
};

// The package of an extension named `name`; its key, and so its id, comes
// from the name. `filler` bytes of zeros in one more file make it as slow
// to unpack as a large package.
inline CrxPackage crx_package(const std::string& name, std::size_t filler = 0) {
  using namespace orvel::testing;
  const std::string key = "test key of " + name;
  const std::string manifest = R"({"manifest_version": 3, "name": ")" + name +
                               R"(", "version": "3.0", "action": {"default_popup": "popup.html"}})";
  std::vector<ZipEntry> entries{{.name = "manifest.json", .data = manifest},
                                {.name = "popup.html", .data = "<p>popup</p>"}};
  const std::string zeros(filler, '\0');
  if (filler > 0) entries.push_back({.name = "data.bin", .data = zeros});
  const std::string archive = make_zip(entries);
  const std::string file = crx3(key_proof(2, key) + signed_data(digest16(key)), archive);
  return {extensions::key_id(view(key)), to_package(file)};
}

}  // namespace orvel::win::testing
