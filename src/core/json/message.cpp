#include "core/json/message.h"

#include <algorithm>

#include "core/json/error_text.h"
#include "core/json/tree_reader.h"

namespace orvel::json {

Result<Message> split_message(TextReader& reader, const TaggedEnum& family) {
  auto form = reader.begin_record(family.expected);
  if (!form) return form.error();
  Message message;
  if (*form == Form::Array) {
    message.payload = Buffered::array();
    auto more = reader.next_element();
    if (!more) return more.error();
    if (!*more) {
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
      ORVEL_TRY(reader.read_buffered(message.payload.elements.emplace_back()));
    }
    ORVEL_TRY(reader.end_seq());
    return message;
  }
  message.payload = Buffered::object();
  bool tagged = false;
  std::string key;
  while (true) {
    auto more = reader.next_key(key);
    if (!more) return more.error();
    if (!*more) break;
    if (key == family.tag_key) {
      if (tagged) return reader.duplicate(family.tag_key);
      ORVEL_TRY(reader.enter_value());
      auto variant = reader.read_identifier(family.names);
      if (!variant) return variant.error();
      message.variant = *variant;
      tagged = true;
      continue;
    }
    ORVEL_TRY(reader.enter_value());
    BufferedEntry& entry = message.payload.entries.emplace_back();
    entry.key = key;
    ORVEL_TRY(reader.read_buffered(entry.value));
  }
  ORVEL_TRY(reader.end_map());
  if (!tagged) return reader.fail(text::missing_field(family.tag_key));
  return message;
}

namespace {

Result<std::size_t> variant_of(const Buffered& name, const TaggedEnum& family) {
  if (name.kind != Buffered::Kind::String) {
    return orvel::fail(text::invalid_type(describe(name), "variant identifier"));
  }
  auto found = std::find(family.names.begin(), family.names.end(), name.string);
  if (found == family.names.end()) return orvel::fail(text::unknown_variant(name.string, family.names));
  return static_cast<std::size_t>(found - family.names.begin());
}

}  // namespace

Result<Message> split_message(const Value& value, const TaggedEnum& family) {
  Buffered tree = to_buffered(value);
  Message message;
  if (tree.kind == Buffered::Kind::Array) {
    if (tree.elements.empty()) return orvel::fail(text::missing_field(family.tag_key));
    auto variant = variant_of(tree.elements.front(), family);
    if (!variant) return variant.error();
    message.variant = *variant;
    tree.elements.erase(tree.elements.begin());
    message.payload = std::move(tree);
    return message;
  }
  if (tree.kind != Buffered::Kind::Object) {
    return orvel::fail(text::invalid_type(describe(tree), family.expected));
  }
  message.payload = Buffered::object();
  bool tagged = false;
  for (BufferedEntry& entry : tree.entries) {
    if (entry.key != family.tag_key) {
      message.payload.entries.push_back(std::move(entry));
      continue;
    }
    if (tagged) return orvel::fail(text::duplicate_field(family.tag_key));
    auto variant = variant_of(entry.value, family);
    if (!variant) return variant.error();
    message.variant = *variant;
    tagged = true;
  }
  if (!tagged) return orvel::fail(text::missing_field(family.tag_key));
  return message;
}

Status expect_no_fields(const Buffered& payload) {
  if (payload.kind == Buffered::Kind::Array && !payload.elements.empty()) {
    return orvel::fail(text::invalid_length(payload.elements.size(), text::elements_in_sequence(0)));
  }
  return {};
}

}  // namespace orvel::json
