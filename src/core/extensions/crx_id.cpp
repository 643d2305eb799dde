/*
 * Turns bytes into letter ids; key_id hashes the key and passes half the digest to crx_id_letters.
 */
#include "core/extensions/crx_id.h"

#include <openssl/sha.h>

namespace orvel::extensions {

std::string crx_id_letters(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    // Each half is 0 to 15, so 0xC5 becomes 'm' (12) and then 'f' (5).
    out.push_back(static_cast<char>('a' + (byte >> 4)));
    out.push_back(static_cast<char>('a' + (byte & 15)));
  }
  return out;
}

std::array<std::uint8_t, 32> sha256_digest(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

std::string key_id(std::span<const std::uint8_t> key) {
  const auto digest = sha256_digest(key);
  return crx_id_letters(std::span(digest).first(16));
}

}  // namespace orvel::extensions
