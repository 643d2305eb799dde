#pragma once

// The outer form of a package's bytes: a ZIP archive as it is, or a CRX
// (version 2 or 3) whose header names the extension's public key in front
// of the archive. Signatures are not read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/result.h"

namespace orvel::extensions {

using ByteView = std::span<const std::uint8_t>;

// What a CRX3 header gives: the public keys of its key proofs in header
// order, and the CRX id of its signed header data.
struct Crx3Header {
  std::vector<ByteView> keys;
  std::optional<std::array<std::uint8_t, 16>> crx_id;
};

Crx3Header read_crx3_header(ByteView header);

// The key the CRX id names (the first whose digest begins with it), or
// with no id the first key; none when nothing fits.
std::optional<ByteView> choose_crx3_key(const Crx3Header& header);

struct PackageParts {
  std::uint32_t crx_version = 0;  // 0 for a bare archive
  ByteView archive;
  std::optional<ByteView> key;
  std::optional<std::array<std::uint8_t, 16>> crx_id;  // version 3 only
};

// Splits the bytes of a .crx or .zip file; views point into `bytes`.
Result<PackageParts> split_package(ByteView bytes);

}  // namespace orvel::extensions
