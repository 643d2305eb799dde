/*
 * Reads an extension's letter id from package bytes: version 3 needs the id in its header, version
 * 2 hashes its key, others give none.
 */
#include "core/extensions/crx_header.h"
#include "core/extensions/crx_id.h"
#include "core/extensions/unpack.h"

namespace orvel::extensions {

std::optional<std::string> crx_declared_id(const PackageBytes& bytes) {
  const auto parts = split_package(bytes);
  if (!parts) return std::nullopt;
  if (parts->crx_version == 3 && parts->crx_id) return crx_id_letters(*parts->crx_id);
  if (parts->crx_version == 2 && parts->key) return key_id(*parts->key);
  return std::nullopt;
}

}  // namespace orvel::extensions
