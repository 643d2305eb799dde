#pragma once

// Reading the length-delimited fields of a Protocol Buffers message, the
// form of a package's signed header.

#include <cstdint>
#include <optional>
#include <span>

namespace orvel::extensions {

struct ProtobufField {
  std::uint64_t number = 0;
  std::span<const std::uint8_t> bytes;
};

// The next length-delimited field of the message `cursor` looks at, its
// bytes a view into the message. Fields of other wire types are skipped.
// None at the end of the message or at a fault (a group or unknown wire
// type, a varint over 10 bytes, a length running past the end); after a
// fault the cursor is empty, so the message's reading ends there.
std::optional<ProtobufField> read_protobuf_field(std::span<const std::uint8_t>& cursor);

}  // namespace orvel::extensions
