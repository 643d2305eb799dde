#pragma once

// Bytes of packages made by hand: CRX headers, Protocol Buffers fields and
// patched ZIP headers.

#include <openssl/sha.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions/package.h"

namespace orvel::testing {

inline std::string le(std::uint64_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

inline std::string varint(std::uint64_t value) {
  std::string out;
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (value);
  return out;
}

// A length-delimited field.
inline std::string pb_bytes(std::uint64_t number, std::string_view bytes) {
  return varint(number << 3 | 2) + varint(bytes.size()) + std::string(bytes);
}

// A key proof holding a public key (and a signature, never read).
inline std::string key_proof(std::uint64_t field, std::string_view key) {
  return pb_bytes(field, pb_bytes(1, key) + pb_bytes(2, "signature"));
}

inline std::string signed_data(std::string_view crx_id) {
  return pb_bytes(10000, pb_bytes(1, crx_id));
}

// The first 16 bytes of the key's SHA-256 digest: the CRX id naming it.
inline std::string digest16(std::string_view key) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), 16);
}

inline std::string crx2(std::string_view key, std::string_view signature, std::string_view archive) {
  return "Cr24" + le(2, 4) + le(key.size(), 4) + le(signature.size(), 4) + std::string(key) + std::string(signature) +
         std::string(archive);
}

inline std::string crx3(std::string_view header, std::string_view archive) {
  return "Cr24" + le(3, 4) + le(header.size(), 4) + std::string(header) + std::string(archive);
}

inline extensions::PackageBytes to_package(std::string_view bytes) {
  return extensions::PackageBytes(bytes.begin(), bytes.end());
}

inline std::span<const std::uint8_t> view(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Where the `index`th header with this signature ("PK\1\2" central, "PK\3\4"
// local) begins.
inline std::size_t zip_header(const std::string& zip, std::string_view signature, int index) {
  std::size_t at = zip.find(signature);
  for (int i = 0; i < index && at != std::string::npos; ++i) at = zip.find(signature, at + 4);
  if (at == std::string::npos) throw std::runtime_error("no such zip header");
  return at;
}

inline constexpr std::string_view kCentral = "PK\x01\x02";
inline constexpr std::string_view kLocal = "PK\x03\x04";

// Field offsets in the central header, and in the local header.
inline constexpr std::size_t kCentralMethod = 10, kCentralUncompressed = 24;
inline constexpr std::size_t kLocalMethod = 8, kLocalUncompressed = 22;

inline void patch(std::string& zip, std::size_t at, std::uint64_t value, int width) {
  zip.replace(at, static_cast<std::size_t>(width), le(value, width));
}

}  // namespace orvel::testing
