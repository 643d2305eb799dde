/*
 * Stores a JSON value as a flat run of nodes plus one byte buffer, and converts it from and to the
 * in-memory value. Building appends nodes in text order; a container is opened with an empty count
 * and end, which close fills in once its members are there. Reading starts at node 0, uses n + 1
 * to step into a container and after to step over a value. append_value and to_value recurse once
 * for each level of nesting.
 */
#include "core/json/buffered.h"

#include <bit>
#include <nlohmann/json.hpp>

#include "core/result.h"

namespace orvel::json {

// The reading accessors all reach their node through this check, so an index past the end counts
// as a broken invariant, not as bad input.
const Buffered::Cell& Buffered::cell(Node n) const {
  if (n >= nodes_.size()) broken_invariant("buffered JSON read past its last node");
  return nodes_[n];
}

Buffered::Kind Buffered::kind(Node n) const {
  switch (tag(n)) {
    case Tag::Null: return Kind::Null;
    case Tag::False:
    case Tag::True: return Kind::Bool;
    case Tag::Unsigned:
    case Tag::Negative:
    case Tag::Float: return Kind::Number;
    case Tag::String:
    case Tag::Key: return Kind::String;
    case Tag::Array: return Kind::Array;
    case Tag::Object: break;
  }
  return Kind::Object;
}

bool Buffered::boolean(Node n) const {
  return tag(n) == Tag::True;
}

// Signed and floating values are stored as raw bits, and bit_cast gives them back exactly. Check
// kind first: the default case returns the word of any other node as an unsigned number.
Number Buffered::number(Node n) const {
  const uint64_t word = cell(n).word;
  switch (tag(n)) {
    case Tag::Negative: return Number::negative_int(std::bit_cast<int64_t>(word));
    case Tag::Float: return Number::floating(std::bit_cast<double>(word));
    default: return Number::unsigned_int(word);
  }
}

// The view points into bytes_, so appending another string or key may leave it dangling.
std::string_view Buffered::string(Node n) const {
  const Cell& c = cell(n);
  return std::string_view(bytes_).substr(c.word, c.size);
}

std::size_t Buffered::size(Node n) const {
  return cell(n).size;
}

Buffered::Node Buffered::after(Node n) const {
  const Cell& c = cell(n);
  // In [1,[2,3],4] the inner array is node 2 and its members are nodes 3 and 4, so after(2) is the
  // stored 5, while after(1) is simply 2.
  return tag(n) == Tag::Array || tag(n) == Tag::Object ? c.word : n + 1;
}

void Buffered::add(Tag tag, uint64_t size, uint64_t word) {
  nodes_.push_back({static_cast<uint8_t>(tag), size, word});
}

void Buffered::add_null() {
  add(Tag::Null, 0, 0);
}

void Buffered::add_bool(bool b) {
  add(b ? Tag::True : Tag::False, 0, 0);
}

void Buffered::add_number(Number n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: add(Tag::Unsigned, 0, n.u); return;
    case Number::Kind::Negative: add(Tag::Negative, 0, std::bit_cast<uint64_t>(n.i)); return;
    case Number::Kind::Float: add(Tag::Float, 0, std::bit_cast<uint64_t>(n.f)); return;
  }
}

void Buffered::add_string(std::string_view s) {
  const std::size_t start = bytes_.size();
  bytes_.append(s);
  add_string_from(start);
}

void Buffered::add_key(std::string_view key) {
  const std::size_t start = bytes_.size();
  bytes_.append(key);
  add_key_from(start);
}

// The length is whatever was appended since start, so no other string may go into the buffer in
// between.
void Buffered::add_string_from(std::size_t start) {
  add(Tag::String, bytes_.size() - start, start);
}

void Buffered::add_key_from(std::size_t start) {
  add(Tag::Key, bytes_.size() - start, start);
}

Buffered::Node Buffered::open_array() {
  add(Tag::Array, 0, 0);
  return nodes_.size() - 1;
}

Buffered::Node Buffered::open_object() {
  add(Tag::Object, 0, 0);
  return nodes_.size() - 1;
}

// The end is the current node count, so this must run after the last member is complete and before
// anything that follows the container is added. For an object, members counts entries, not nodes:
// {"a":1,"b":2} passes 2 though it added four nodes.
void Buffered::close(Node container, std::size_t members) {
  Cell& c = nodes_.at(container);
  c.size = members;
  c.word = nodes_.size();
}

Buffered Buffered::array() {
  Buffered b;
  b.close(b.open_array(), 0);
  return b;
}

void append_value(const Value& value, Buffered& out) {
  switch (value.type()) {
    case Value::value_t::boolean: out.add_bool(value.get<bool>()); return;
    case Value::value_t::number_unsigned: out.add_number(Number::unsigned_int(value.get<uint64_t>())); return;
    case Value::value_t::number_integer: {
      // A value built from a signed C++ integer holds non-negative numbers
      // as signed; they read as the unsigned integers they are.
      int64_t i = value.get<int64_t>();
      out.add_number(i < 0 ? Number::negative_int(i) : Number::unsigned_int(static_cast<uint64_t>(i)));
      return;
    }
    case Value::value_t::number_float: out.add_number(Number::floating(value.get<double>())); return;
    case Value::value_t::string: out.add_string(value.get_ref<const std::string&>()); return;
    case Value::value_t::array: {
      const Buffered::Node array = out.open_array();
      for (const Value& e : value) append_value(e, out);
      out.close(array, value.size());
      return;
    }
    case Value::value_t::object: {
      const Buffered::Node object = out.open_object();
      for (const auto& [k, v] : value.items()) {
        out.add_key(k);
        append_value(v, out);
      }
      out.close(object, value.size());
      return;
    }
    // JSON has no binary kind, so the bytes 1 and 255 become the array [1,255].
    case Value::value_t::binary: {
      const Buffered::Node array = out.open_array();
      for (uint8_t b : value.get_binary()) out.add_number(Number::unsigned_int(b));
      out.close(array, value.get_binary().size());
      return;
    }
    case Value::value_t::null:
    case Value::value_t::discarded: break;
  }
  // A discarded value can no longer be told from null once it is buffered.
  out.add_null();
}

Buffered to_buffered(const Value& value) {
  Buffered out;
  append_value(value, out);
  return out;
}

void to_value(const Buffered& buffered, Buffered::Node node, Value& out) {
  switch (buffered.kind(node)) {
    case Buffered::Kind::Null: out = nullptr; return;
    case Buffered::Kind::Bool: out = buffered.boolean(node); return;
    case Buffered::Kind::Number: {
      const Number n = buffered.number(node);
      switch (n.kind) {
        case Number::Kind::Unsigned: out = n.u; return;
        case Number::Kind::Negative: out = n.i; return;
        case Number::Kind::Float: out = n.f; return;
      }
      return;
    }
    case Buffered::Kind::String: out = std::string(buffered.string(node)); return;
    case Buffered::Kind::Array: {
      out = Value::array();
      auto& elements = out.get_ref<Value::array_t&>();
      // Sized first and filled in place, so the reference held for each element stays valid while
      // its nested values are built.
      elements.resize(buffered.size(node));
      Buffered::Node member = node + 1;
      for (Value& e : elements) {
        to_value(buffered, member, e);
        member = buffered.after(member);
      }
      return;
    }
    case Buffered::Kind::Object: {
      out = Value::object();
      Buffered::Node key = node + 1;
      for (std::size_t i = 0; i < buffered.size(node); ++i) {
        // The value sits right after its key, and the next key comes after that whole value. For a
        // repeated key operator[] gives the existing entry, which is overwritten: {"a":1,"a":2}
        // ends as {"a":2}.
        to_value(buffered, key + 1, out[std::string(buffered.string(key))]);
        key = buffered.after(key + 1);
      }
      return;
    }
  }
}

}  // namespace orvel::json
