#pragma once

// Extension ids as letters: each byte becomes two letters of `a`…`p`, its
// high half first. An id is the first 16 bytes of the SHA-256 digest of
// the extension's public key.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace orvel::extensions {

std::string crx_id_letters(std::span<const std::uint8_t> bytes);

std::array<std::uint8_t, 32> sha256_digest(std::span<const std::uint8_t> bytes);

// The 32-letter id of a public key (its DER bytes).
std::string key_id(std::span<const std::uint8_t> key);

}  // namespace orvel::extensions
