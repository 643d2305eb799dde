/*
 * Feeds hand-built messages to read_protobuf_field, which takes one length-delimited field per
 * call and moves the cursor past it. Varint and fixed-width fields are skipped on the way, and a
 * malformed one ends the reading for good.
 */
#include "core/extensions/protobuf_field.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "package_bytes.h"

namespace orvel::extensions {
namespace {

using testing::pb_bytes;
using testing::varint;
using testing::view;

using Fields = std::vector<std::pair<std::uint64_t, std::string>>;

// The field bytes are copied into strings so that they can be compared with the expected pairs;
// the cursor itself only views the message.
Fields read_all(const std::string& message) {
  std::span<const std::uint8_t> cursor = view(message);
  Fields out;
  while (auto field = read_protobuf_field(cursor))
    out.emplace_back(field->number, std::string(field->bytes.begin(), field->bytes.end()));
  // The cursor must be empty after a fault too, not just at a proper end, so a caller cannot go on
  // reading from the middle of a broken field.
  EXPECT_TRUE(cursor.empty());
  return out;
}

struct Case {
  const char* what;
  std::string message;
  Fields fields;
};

TEST(ReadProtobufField, TakesLengthDelimitedFieldsSkipsOthersStopsAtFaults) {
  // Nine bytes carry 63 bits and the tenth adds the last one, giving the largest 64-bit value. The
  // next constant is one byte longer and must be refused.
  const std::string ten_byte_varint = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01";
  const std::string eleven_byte_varint = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01";
  // A tag is the field number shifted left by 3, plus the wire type: 2 << 3 | 5 is 21. In the
  // faulty cases field 1 is still returned, but a field 3 after the fault is not. The huge number,
  // 2^60, still fits in 64 bits once shifted.
  const Case cases[] = {
      {"empty message", "", {}},
      {"two fields", pb_bytes(1, "ab") + pb_bytes(10000, "c"), {{1, "ab"}, {10000, "c"}}},
      {"empty bytes", pb_bytes(7, ""), {{7, ""}}},
      {"varint, fixed64 and fixed32 skipped",
       varint(1 << 3 | 0) + ten_byte_varint + varint(2 << 3 | 1) + "12345678" + varint(3 << 3 | 5) + "1234" +
           pb_bytes(4, "x"),
       {{4, "x"}}},
      {"varint value over 10 bytes",
       pb_bytes(1, "a") + varint(2 << 3 | 0) + eleven_byte_varint + pb_bytes(3, "b"),
       {{1, "a"}}},
      {"tag over 10 bytes", pb_bytes(1, "a") + eleven_byte_varint, {{1, "a"}}},
      {"start group", pb_bytes(1, "a") + varint(2 << 3 | 3) + pb_bytes(3, "b"), {{1, "a"}}},
      {"end group", pb_bytes(1, "a") + varint(2 << 3 | 4) + pb_bytes(3, "b"), {{1, "a"}}},
      {"wire type 6", pb_bytes(1, "a") + varint(2 << 3 | 6) + pb_bytes(3, "b"), {{1, "a"}}},
      {"wire type 7", pb_bytes(1, "a") + varint(2 << 3 | 7) + pb_bytes(3, "b"), {{1, "a"}}},
      {"length past the end", pb_bytes(1, "a") + varint(2 << 3 | 2) + varint(5) + "abcd", {{1, "a"}}},
      {"fixed64 past the end", pb_bytes(1, "a") + varint(2 << 3 | 1) + "1234567", {{1, "a"}}},
      {"fixed32 past the end", pb_bytes(1, "a") + varint(2 << 3 | 5) + "123", {{1, "a"}}},
      {"length varint cut off", pb_bytes(1, "a") + varint(2 << 3 | 2) + "\x80", {{1, "a"}}},
      {"huge field number", pb_bytes(std::uint64_t{1} << 60, "z"), {{std::uint64_t{1} << 60, "z"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.message), c.fields) << c.what;
}

TEST(ReadProtobufField, AdvancesPastWhatItConsumed) {
  const std::string message = varint(1 << 3 | 0) + varint(300) + pb_bytes(2, "ab") + pb_bytes(3, "c");
  std::span<const std::uint8_t> cursor = view(message);
  // A single call skips field 1 and returns field 2, leaving the 3 bytes of field 3: tag, length
  // and "c".
  ASSERT_TRUE(read_protobuf_field(cursor));
  EXPECT_EQ(cursor.size(), pb_bytes(3, "c").size());
}

}  // namespace
}  // namespace orvel::extensions
