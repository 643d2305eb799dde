/*
 * Splits package bytes into the archive and the key and id that stand before it. split_package
 * checks the magic and the version; for version 3 it passes the header slice to read_crx3_header,
 * and what that collects goes to choose_crx3_key. Keys and archive are views, so the caller's
 * buffer must outlive them; only the id is copied.
 */
#include "core/extensions/crx_header.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/extensions/crx_id.h"
#include "core/extensions/protobuf_field.h"

namespace orvel::extensions {
namespace {

constexpr std::uint64_t kRsaProof = 2;
constexpr std::uint64_t kEcdsaProof = 3;
constexpr std::uint64_t kSignedHeaderData = 10000;

// Little-endian, with no bounds check: the caller must know that `at + 4` bytes exist. The casts
// come before the shifts because a byte would otherwise promote to signed int, and 0x80 or more
// shifted by 24 reaches its sign bit.
std::uint32_t read_u32(ByteView bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool starts_with(ByteView bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

Error not_a_package() {
  return fail("không phải gói tiện ích (.crx hoặc .zip)");
}

Error broken_crx() {
  return fail("gói .crx bị hỏng");
}

}  // namespace

Crx3Header read_crx3_header(ByteView header) {
  Crx3Header out;
  while (auto field = read_protobuf_field(header)) {
    if (field->number == kRsaProof || field->number == kEcdsaProof) {
      std::optional<ByteView> key;
      ByteView proof = field->bytes;
      while (auto member = read_protobuf_field(proof))
        if (member->number == 1) key = member->bytes;
      // A proof gives at most one key, its last member numbered 1; a proof without one adds
      // nothing.
      if (key) out.keys.push_back(*key);
    } else if (field->number == kSignedHeaderData) {
      ByteView data = field->bytes;
      while (auto member = read_protobuf_field(data)) {
        // Any other length is skipped, so the copy below always fits the array. A later valid id
        // overwrites an earlier one.
        if (member->number != 1 || member->bytes.size() != 16) continue;
        std::array<std::uint8_t, 16> id{};
        std::copy(member->bytes.begin(), member->bytes.end(), id.begin());
        out.crx_id = id;
      }
    }
  }
  return out;
}

std::optional<ByteView> choose_crx3_key(const Crx3Header& header) {
  if (!header.crx_id) {
    if (header.keys.empty()) return std::nullopt;
    return header.keys.front();
  }
  for (ByteView key : header.keys) {
    const auto digest = sha256_digest(key);
    // Compares just the 16 id bytes, the first half of the 32-byte digest.
    if (std::equal(header.crx_id->begin(), header.crx_id->end(), digest.begin())) return key;
  }
  return std::nullopt;
}

Result<PackageParts> split_package(ByteView bytes) {
  if (bytes.size() < 4) return not_a_package();
  PackageParts parts;
  if (starts_with(bytes, "PK\x03\x04")) {
    parts.archive = bytes;
    return parts;
  }
  // Sixteen bytes cover the furthest fixed read below, the version 2 signature length at offset
  // 12.
  if (bytes.size() < 16 || !starts_with(bytes, "Cr24")) return not_a_package();
  parts.crx_version = read_u32(bytes, 4);
  if (parts.crx_version == 2) {
    // Held in 64 bits so the sum cannot wrap: a key length of 0xFFFFFFF0 plus 16 would be 0 in 32
    // bits and pass the size check.
    const std::uint64_t key_length = read_u32(bytes, 8);
    const std::uint64_t signature_length = read_u32(bytes, 12);
    if (16 + key_length + signature_length > bytes.size()) return broken_crx();
    parts.key = bytes.subspan(16, static_cast<std::size_t>(key_length));
    parts.archive = bytes.subspan(static_cast<std::size_t>(16 + key_length + signature_length));
    return parts;
  }
  if (parts.crx_version == 3) {
    const std::uint64_t header_length = read_u32(bytes, 8);
    if (12 + header_length > bytes.size()) return broken_crx();
    const Crx3Header header = read_crx3_header(bytes.subspan(12, static_cast<std::size_t>(header_length)));
    parts.key = choose_crx3_key(header);
    parts.crx_id = header.crx_id;
    parts.archive = bytes.subspan(static_cast<std::size_t>(12 + header_length));
    return parts;
  }
  return fail(fmt::format("gói .crx phiên bản {} không được hỗ trợ", parts.crx_version));
}

}  // namespace orvel::extensions
