#include "core/json/tree_reader.h"

#include <algorithm>

#include "core/json/error_text.h"

namespace orvel::json {

std::string describe(const Buffered& value) {
  switch (value.kind) {
    case Buffered::Kind::Null: return std::string(text::kNull);
    case Buffered::Kind::Bool: return text::bool_value(value.boolean);
    case Buffered::Kind::Number: return text::number_value(value.number);
    case Buffered::Kind::String: return text::string_value(value.string);
    case Buffered::Kind::Array: return std::string(text::kSequence);
    case Buffered::Kind::Object: break;
  }
  return std::string(text::kMap);
}

TreeReader::TreeReader(const Buffered& root, Origin origin) : current_(&root), origin_(origin) {}

const Buffered& TreeReader::take() {
  if (current_ == nullptr) broken_invariant("JSON tree read past its value");
  const Buffered& value = *current_;
  current_ = nullptr;
  return value;
}

Error TreeReader::invalid_type(const Buffered& found, std::string_view expected) const {
  return orvel::fail(text::invalid_type(describe(found), expected));
}

Error TreeReader::fail(std::string message) {
  return orvel::fail(std::move(message));
}

Result<bool> TreeReader::read_bool() {
  const Buffered& v = take();
  if (v.kind != Buffered::Kind::Bool) return invalid_type(v, "a boolean");
  return v.boolean;
}

Result<std::string> TreeReader::read_string() {
  const Buffered& v = take();
  if (v.kind != Buffered::Kind::String) return invalid_type(v, "a string");
  return v.string;
}

Result<Number> TreeReader::read_number(std::string_view expected) {
  const Buffered& v = take();
  if (v.kind != Buffered::Kind::Number) return invalid_type(v, expected);
  return v.number;
}

Result<bool> TreeReader::read_null() {
  if (current_ == nullptr || current_->kind != Buffered::Kind::Null) return false;
  take();
  return true;
}

Status TreeReader::read_any(Value& out) {
  to_value(take(), out);
  return {};
}

Status TreeReader::skip() {
  take();
  return {};
}

Result<std::size_t> TreeReader::read_variant(std::span<const std::string_view> names) {
  const Buffered& v = take();
  auto lookup = [&](const std::string& name) -> Result<std::size_t> {
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return orvel::fail(text::unknown_variant(name, names));
    return static_cast<std::size_t>(found - names.begin());
  };
  if (v.kind == Buffered::Kind::String) return lookup(v.string);
  if (v.kind != Buffered::Kind::Object) return invalid_type(v, "string or map");
  if (v.entries.size() != 1) return orvel::fail(text::invalid_value(text::kMap, "map with a single key"));
  auto index = lookup(v.entries[0].key);
  if (!index) return index;
  const Buffered& unit = v.entries[0].value;
  if (unit.kind != Buffered::Kind::Null) return invalid_type(unit, "unit");
  return index;
}

Result<Form> TreeReader::begin_record(std::string_view expected) {
  const Buffered& v = take();
  if (v.kind != Buffered::Kind::Array && v.kind != Buffered::Kind::Object) return invalid_type(v, expected);
  frames_.push_back({&v});
  return v.kind == Buffered::Kind::Array ? Form::Array : Form::Object;
}

Status TreeReader::begin_seq(std::string_view expected) {
  const Buffered& v = take();
  if (v.kind != Buffered::Kind::Array) return invalid_type(v, expected);
  frames_.push_back({&v});
  return {};
}

Status TreeReader::begin_map(std::string_view expected) {
  const Buffered& v = take();
  if (v.kind != Buffered::Kind::Object) return invalid_type(v, expected);
  frames_.push_back({&v});
  return {};
}

Result<bool> TreeReader::next_element() {
  Frame& frame = frames_.back();
  if (frame.next >= frame.node->elements.size()) return false;
  current_ = &frame.node->elements[frame.next++];
  return true;
}

Result<bool> TreeReader::next_key(std::string& key) {
  Frame& frame = frames_.back();
  if (frame.next >= frame.node->entries.size()) return false;
  const BufferedEntry& entry = frame.node->entries[frame.next++];
  key = entry.key;
  current_ = &entry.value;
  return true;
}

Status TreeReader::enter_value() {
  return {};
}

Status TreeReader::end_seq() {
  const Frame frame = frames_.back();
  frames_.pop_back();
  const std::size_t length = frame.node->elements.size();
  if (frame.next == length) return {};
  if (origin_ == Origin::Value) return orvel::fail(text::invalid_length(length, "fewer elements in array"));
  return orvel::fail(text::invalid_length(length, text::elements_in_sequence(frame.next)));
}

Status TreeReader::end_map() {
  frames_.pop_back();
  return {};
}

Error TreeReader::duplicate(std::string_view key) {
  return orvel::fail(text::duplicate_field(key));
}

}  // namespace orvel::json
