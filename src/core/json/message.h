#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "core/json/buffered.h"
#include "core/json/text_reader.h"

namespace orvel::json {

// A family of messages told apart by a tag key: a JSON object whose key
// `tag_key` names the variant, with the fields beside it, or an array whose
// first element is the name and whose further elements are the fields in
// declaration order.
struct TaggedEnum {
  std::string_view tag_key;   // "cmd", "t"
  std::string_view expected;  // "internally tagged enum Cmd"
  std::span<const std::string_view> names;
};

// A message split into its variant and its buffered payload: the object's
// entries other than the tag in message order, or the array's elements
// after the name.
struct Message {
  std::size_t variant = 0;
  Buffered payload;
};

// Splits message text. The tag may stand anywhere among the keys; a name
// that is not a string fails "invalid type: …, expected variant identifier",
// an unknown one "unknown variant `x`, expected one of …" before any later
// text is read; a second tag "duplicate field `cmd`"; no tag "missing field
// `cmd`". Every value of the message takes nesting budget, the outermost
// included. The reader stands after the message: call finish() once the
// payload is decoded, so that a payload failure comes before trailing text.
Result<Message> split_message(TextReader& reader, const TaggedEnum& family);

// Splits an already parsed value by the same rules (keys come in byte
// order; failures carry no position).
Result<Message> split_message(const Value& value, const TaggedEnum& family);

// Reading a message in one pass, for the usual case that its tag stands
// first: open_tag_first opens the message and reads the tag when it is the
// object's first key or the array's first element, and fails otherwise;
// the caller then reads the chosen variant's fields straight from the
// reader, with read_record_members(reader, record, form, out, tag_key), or
// skip_members for a variant without fields, and keeps a
// TextReader::CountedSkips alive throughout.
//
// The one pass accepts the messages that splitting and decoding the payload
// accept, with the same result, and refuses the others, but not with their
// failure texts nor in their order: a fault in the payload is met before a
// fault of syntax further on. On any failure, rewind the reader to where it
// stood and split the message: that gives the exact text.
struct TagFirst {
  std::size_t variant = 0;
  Form form = Form::Object;
};
Result<TagFirst> open_tag_first(TextReader& reader, const TaggedEnum& family);

// The rest of a message opened by open_tag_first for a variant without
// fields: an object's other members, skipped, or the end of the array.
Status skip_members(TextReader& reader, const TaggedEnum& family, Form form);

// The payload of a variant without fields: an object with any keys, or an
// empty array ("invalid length {n}, expected 0 elements in sequence").
Status expect_no_fields(const Buffered& payload);

}  // namespace orvel::json
