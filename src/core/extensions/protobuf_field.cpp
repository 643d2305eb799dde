/*
 * Reads a message by shrinking the caller's span from the front. read_varint and skip move the
 * cursor only when they succeed, and read_protobuf_field loops past other wire types until it
 * finds a length-delimited field.
 */
#include "core/extensions/protobuf_field.h"

namespace orvel::extensions {
namespace {

constexpr std::size_t kMaxVarintBytes = 10;

std::optional<std::uint64_t> read_varint(std::span<const std::uint8_t>& cursor) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kMaxVarintBytes && i < cursor.size(); ++i) {
    const std::uint8_t byte = cursor[i];
    // Seven bits a byte, lowest first: AC 02 gives 44 + (2 << 7) = 300.
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      cursor = cursor.subspan(i + 1);
      return value;
    }
  }
  return std::nullopt;
}

bool skip(std::span<const std::uint8_t>& cursor, std::uint64_t count) {
  if (count > cursor.size()) return false;
  cursor = cursor.subspan(static_cast<std::size_t>(count));
  return true;
}

}  // namespace

std::optional<ProtobufField> read_protobuf_field(std::span<const std::uint8_t>& cursor) {
  while (!cursor.empty()) {
    const auto tag = read_varint(cursor);
    if (!tag) break;
    const std::uint64_t number = *tag >> 3;
    bool ok = false;
    // The low three bits are the wire type, the rest the field number: tag 0x12 is field 2, type
    // 2.
    switch (*tag & 7) {
      case 0: ok = read_varint(cursor).has_value(); break;
      case 1: ok = skip(cursor, 8); break;
      case 5: ok = skip(cursor, 4); break;
      case 2: {
        const auto length = read_varint(cursor);
        // This break leaves ok false, so the loop ends too and the cursor is emptied.
        if (!length || *length > cursor.size()) break;
        ProtobufField field{number, cursor.first(static_cast<std::size_t>(*length))};
        cursor = cursor.subspan(static_cast<std::size_t>(*length));
        return field;
      }
      default: break;  // groups (3, 4) and the unused types 6 and 7
    }
    if (!ok) break;
  }
  cursor = {};
  return std::nullopt;
}

}  // namespace orvel::extensions
