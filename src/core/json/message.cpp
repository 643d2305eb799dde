/*
 * Separates a tagged message into the index of its variant and the fields that go with it. Both
 * split_message overloads copy the fields, without the tag, into a Buffered payload for a later
 * decode, one from a TextReader and the other from a parsed Value. The pair open_tag_first and
 * skip_members works on the reader directly and buffers nothing, which requires the tag to come
 * first. Variants without fields end in skip_members on that path and in expect_no_fields on the
 * buffered one.
 */
#include "core/json/message.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/json/error_text.h"
#include "core/json/tree_reader.h"

namespace orvel::json {

// The payload keeps the form of the message: {"a":1,"cmd":"x","b":2} with tag key cmd leaves
// {"a":1,"b":2}, and ["x",1,2] leaves [1,2].
Result<Message> split_message(TextReader& reader, const TaggedEnum& family) {
  auto form = reader.begin_record(family.expected);
  if (!form) return form.error();
  Message message;
  Buffered& payload = message.payload;
  std::size_t members = 0;
  if (*form == Form::Array) {
    // Opened before anything is appended, so that the container is the payload's root; its size is
    // known only at the end and is handed to close.
    const Buffered::Node array = payload.open_array();
    auto more = reader.next_element();
    if (!more) return more.error();
    if (!*more) {
      // The end of the array is read before the missing tag is reported, so a failure there takes
      // precedence.
      ORVEL_TRY(reader.end_seq());
      return reader.fail(text::missing_field(family.tag_key));
    }
    auto variant = reader.read_identifier(family.names);
    if (!variant) return variant.error();
    message.variant = *variant;
    while (true) {
      more = reader.next_element();
      if (!more) return more.error();
      if (!*more) break;
      ORVEL_TRY(reader.read_buffered(payload));
      ++members;
    }
    ORVEL_TRY(reader.end_seq());
    payload.close(array, members);
    return message;
  }
  const Buffered::Node object = payload.open_object();
  bool tagged = false;
  std::string_view key;
  while (true) {
    auto more = reader.next_key(key);
    if (!more) return more.error();
    if (!*more) break;
    if (key == family.tag_key) {
      // Tested before the second tag's value is entered, so the repeat is reported whatever that
      // value holds.
      if (tagged) return reader.duplicate(family.tag_key);
      ORVEL_TRY(reader.enter_value());
      auto variant = reader.read_identifier(family.names);
      if (!variant) return variant.error();
      message.variant = *variant;
      tagged = true;
      continue;
    }
    ORVEL_TRY(reader.enter_value());
    // The key is only a view and the value may bring keys of its own, so it is stored before the
    // value is read.
    payload.add_key(key);
    ORVEL_TRY(reader.read_buffered(payload));
    ++members;
  }
  ORVEL_TRY(reader.end_map());
  // Only the end of the object proves the tag absent, since it may follow any number of other
  // keys.
  if (!tagged) return reader.fail(text::missing_field(family.tag_key));
  payload.close(object, members);
  return message;
}

// On success the reader stands just after the variant's name, inside the still open object or
// array; the returned form tells the caller how to read on.
Result<TagFirst> open_tag_first(TextReader& reader, const TaggedEnum& family) {
  auto form = reader.begin_record(family.expected);
  if (!form) return form.error();
  if (*form == Form::Array) {
    auto more = reader.next_element();
    if (!more) return more.error();
    if (!*more) return reader.fail(text::missing_field(family.tag_key));
  } else {
    std::string_view key;
    auto more = reader.next_key(key);
    if (!more) return more.error();
    // An empty object and one that starts with another key fail alike, although in the latter the
    // tag may still follow; splitting the message settles which it is.
    if (!*more || key != family.tag_key) return reader.fail("the tag does not stand first");
    ORVEL_TRY(reader.enter_value());
  }
  auto variant = reader.read_identifier(family.names);
  if (!variant) return variant.error();
  return TagFirst{*variant, *form};
}

Status skip_members(TextReader& reader, const TaggedEnum& family, Form form) {
  if (form == Form::Array) {
    auto more = reader.next_element();
    if (!more) return more.error();
    // The extra element is refused without being read, whereas unknown members of an object are
    // skipped below.
    if (*more) return reader.fail("an element after the name of a variant without fields");
    return reader.end_seq();
  }
  std::string_view key;
  while (true) {
    auto more = reader.next_key(key);
    if (!more) return more.error();
    if (!*more) break;
    // open_tag_first has already taken the tag, so meeting its key here means a second one.
    if (key == family.tag_key) return reader.duplicate(family.tag_key);
    ORVEL_TRY(reader.enter_value());
    ORVEL_TRY(reader.skip());
  }
  return reader.end_map();
}

namespace {

// A value in failure texts; a container is only named, never copied.
std::string describe(const Value& value) {
  if (value.is_array()) return std::string(text::kSequence);
  if (value.is_object()) return std::string(text::kMap);
  return describe(to_buffered(value), Buffered::kRoot);
}

// The counterpart of read_identifier for a parsed value: the result is the position in
// family.names, so with names "ready" and "contentInsets" the latter gives 1.
Result<std::size_t> variant_of(const Value& name, const TaggedEnum& family) {
  if (!name.is_string()) return orvel::fail(text::invalid_type(describe(name), "variant identifier"));
  const std::string& text = name.get_ref<const std::string&>();
  auto found = std::find(family.names.begin(), family.names.end(), text);
  if (found == family.names.end()) return orvel::fail(text::unknown_variant(text, family.names));
  return static_cast<std::size_t>(found - family.names.begin());
}

}  // namespace

Result<Message> split_message(const Value& value, const TaggedEnum& family) {
  Message message;
  Buffered& payload = message.payload;
  if (value.is_array()) {
    // Must precede front(), which needs an element, and it also keeps size() - 1 below from
    // wrapping around.
    if (value.empty()) return orvel::fail(text::missing_field(family.tag_key));
    auto variant = variant_of(value.front(), family);
    if (!variant) return variant.error();
    message.variant = *variant;
    const Buffered::Node array = payload.open_array();
    for (auto e = value.begin() + 1; e != value.end(); ++e) append_value(*e, payload);
    // The name is not counted: an array of three elements closes with 2.
    payload.close(array, value.size() - 1);
    return message;
  }
  if (!value.is_object()) return orvel::fail(text::invalid_type(describe(value), family.expected));
  const Buffered::Node object = payload.open_object();
  std::size_t members = 0;
  bool tagged = false;
  // Members met before the tag are already buffered when its name is checked; a failure discards
  // them with the message.
  for (const auto& [key, member] : value.items()) {
    if (key != family.tag_key) {
      payload.add_key(key);
      append_value(member, payload);
      ++members;
      continue;
    }
    if (tagged) return orvel::fail(text::duplicate_field(family.tag_key));
    auto variant = variant_of(member, family);
    if (!variant) return variant.error();
    message.variant = *variant;
    tagged = true;
  }
  if (!tagged) return orvel::fail(text::missing_field(family.tag_key));
  payload.close(object, members);
  return message;
}

Status expect_no_fields(const Buffered& payload) {
  // The size excludes the variant's name, so ["ready",1] arrives here with 1 and fails.
  if (payload.kind(Buffered::kRoot) == Buffered::Kind::Array && payload.size(Buffered::kRoot) != 0) {
    return orvel::fail(text::invalid_length(payload.size(Buffered::kRoot), text::elements_in_sequence(0)));
  }
  return {};
}

}  // namespace orvel::json
