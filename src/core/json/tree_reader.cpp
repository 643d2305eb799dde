/*
 * Walks a tree of nodes already in memory and hands its values to typed readers through the Source
 * calls. One cursor, `current_`, marks the value to be read next, and reading it uses it up; a
 * stack of frames remembers how far each open container has been stepped through. A begin call
 * pushes a frame, next_element or next_key moves the cursor to a member, and the matching end call
 * pops the frame.
 */
#include "core/json/tree_reader.h"

#include <algorithm>

#include "core/json/error_text.h"

namespace orvel::json {

std::string describe(const Buffered& tree, Buffered::Node node) {
  switch (tree.kind(node)) {
    case Buffered::Kind::Null: return std::string(text::kNull);
    case Buffered::Kind::Bool: return text::bool_value(tree.boolean(node));
    case Buffered::Kind::Number: return text::number_value(tree.number(node));
    case Buffered::Kind::String: return text::string_value(tree.string(node));
    case Buffered::Kind::Array: return std::string(text::kSequence);
    case Buffered::Kind::Object: break;
  }
  return std::string(text::kMap);
}

// Only a reference to the tree is kept, so the tree must outlive the reader.
TreeReader::TreeReader(const Buffered& tree, Origin origin, Buffered::Node node)
    : tree_(tree), current_(node), origin_(origin) {}

// Clears the cursor before the caller checks the kind, so a value that fails as the wrong type is
// consumed too and can't be tried again as another. A second read without a step in between breaks
// the invariant.
Buffered::Node TreeReader::take() {
  if (current_ == kNone) broken_invariant("JSON tree read past its value");
  const Buffered::Node node = current_;
  current_ = kNone;
  return node;
}

Error TreeReader::invalid_type(Buffered::Node found, std::string_view expected) const {
  return orvel::fail(text::invalid_type(describe(tree_, found), expected));
}

Error TreeReader::fail(std::string message) {
  return orvel::fail(std::move(message));
}

Result<bool> TreeReader::read_bool() {
  const Buffered::Node v = take();
  if (tree_.kind(v) != Buffered::Kind::Bool) return invalid_type(v, "a boolean");
  return tree_.boolean(v);
}

Result<std::string> TreeReader::read_string() {
  const Buffered::Node v = take();
  if (tree_.kind(v) != Buffered::Kind::String) return invalid_type(v, "a string");
  return std::string(tree_.string(v));
}

Result<Number> TreeReader::read_number(std::string_view expected) {
  const Buffered::Node v = take();
  if (tree_.kind(v) != Buffered::Kind::Number) return invalid_type(v, expected);
  return tree_.number(v);
}

// Consumes the value only when it is null; on false the cursor stays put, so the caller can go on
// to read the value as something else.
Result<bool> TreeReader::read_null() {
  if (current_ == kNone || tree_.kind(current_) != Buffered::Kind::Null) return false;
  take();
  return true;
}

Status TreeReader::read_any(Value& out) {
  to_value(tree_, take(), out);
  return {};
}

Status TreeReader::skip() {
  take();
  return {};
}

// Accepts a bare name or an object with one entry whose value is null: with names `a` and `b`,
// both "b" and {"b":null} give 1. The name is looked up first, so an unknown one is reported even
// if its value is not null.
Result<std::size_t> TreeReader::read_variant(std::span<const std::string_view> names) {
  const Buffered::Node v = take();
  auto lookup = [&](std::string_view name) -> Result<std::size_t> {
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return orvel::fail(text::unknown_variant(name, names));
    return static_cast<std::size_t>(found - names.begin());
  };
  if (tree_.kind(v) == Buffered::Kind::String) return lookup(tree_.string(v));
  if (tree_.kind(v) != Buffered::Kind::Object) return invalid_type(v, "string or map");
  if (tree_.size(v) != 1) return orvel::fail(text::invalid_value(text::kMap, "map with a single key"));
  const Buffered::Node key = v + 1;
  auto index = lookup(tree_.string(key));
  if (!index) return index;
  if (tree_.kind(key + 1) != Buffered::Kind::Null) return invalid_type(key + 1, "unit");
  return index;
}

Result<Form> TreeReader::begin_record(std::string_view expected) {
  const Buffered::Node v = take();
  const Buffered::Kind kind = tree_.kind(v);
  if (kind != Buffered::Kind::Array && kind != Buffered::Kind::Object) return invalid_type(v, expected);
  // The first member sits right after its container. In an empty container v + 1 is no member, but
  // the size check in the stepping calls keeps it from being read.
  frames_.push_back({v, v + 1});
  return kind == Buffered::Kind::Array ? Form::Array : Form::Object;
}

Status TreeReader::begin_seq(std::string_view expected) {
  const Buffered::Node v = take();
  if (tree_.kind(v) != Buffered::Kind::Array) return invalid_type(v, expected);
  frames_.push_back({v, v + 1});
  return {};
}

Status TreeReader::begin_map(std::string_view expected) {
  const Buffered::Node v = take();
  if (tree_.kind(v) != Buffered::Kind::Object) return invalid_type(v, expected);
  frames_.push_back({v, v + 1});
  return {};
}

Result<bool> TreeReader::next_element() {
  Frame& frame = frames_.back();
  if (frame.taken >= tree_.size(frame.container)) return false;
  current_ = frame.next;
  // Moves past the whole element now, nested members included, so the next step doesn't depend on
  // how much of this one gets read.
  frame.next = tree_.after(frame.next);
  ++frame.taken;
  return true;
}

Result<bool> TreeReader::next_key(std::string_view& key) {
  Frame& frame = frames_.back();
  if (frame.taken >= tree_.size(frame.container)) return false;
  key = tree_.string(frame.next);
  // An entry's value directly follows its key, so the following key is found by stepping over the
  // value.
  current_ = frame.next + 1;
  frame.next = tree_.after(current_);
  ++frame.taken;
  return true;
}

// next_key has already put the cursor on the value.
Status TreeReader::enter_value() {
  return {};
}

// Elements left unread are an error: stopping after 2 of 5 reports length 5, and a payload also
// names the 2 taken.
Status TreeReader::end_seq() {
  const Frame frame = frames_.back();
  frames_.pop_back();
  const std::size_t length = tree_.size(frame.container);
  if (frame.taken == length) return {};
  if (origin_ == Origin::Value) return orvel::fail(text::invalid_length(length, "fewer elements in array"));
  return orvel::fail(text::invalid_length(length, text::elements_in_sequence(frame.taken)));
}

// Unlike end_seq, doesn't check for entries left over.
Status TreeReader::end_map() {
  frames_.pop_back();
  return {};
}

Error TreeReader::duplicate(std::string_view key) {
  return orvel::fail(text::duplicate_field(key));
}

}  // namespace orvel::json
