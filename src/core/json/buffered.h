#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/json/number.h"
#include "core/json/value.h"

namespace orvel::json {

// A JSON value held as it arrived in a message: object entries stay in
// message order and a key given twice is kept twice. The members of a
// message other than its tag are buffered this way, so that one payload
// decoder serves message text and already parsed values alike.
//
// The value is kept flat, because a command may hold millions of small
// values: its nodes in text order, 16 bytes each (an object's entry is a
// key node followed by its value), in blocks that are never moved, and the
// bytes of every string and key in one buffer. A node is named by its
// index; the value itself is node 0.
class Buffered {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  using Node = std::size_t;
  static constexpr Node kRoot = 0;

  Kind kind(Node n) const;
  bool boolean(Node n) const;
  Number number(Node n) const;
  std::string_view string(Node n) const;  // of a string or a key
  std::size_t size(Node n) const;         // elements of an array, entries of an object
  // The node after the value `n` and everything it holds: the next element
  // of an array, the next key of an object.
  Node after(Node n) const;

  // Building, in text order. A value is appended after the last node; the
  // members of an array or object are the values appended between the
  // open_array or open_object call that made it and its close call.
  void add_null();
  void add_bool(bool b);
  void add_number(Number n);
  void add_string(std::string_view s);
  void add_key(std::string_view key);
  // A string decoded straight into the buffer: append its bytes to bytes(),
  // then add_string_from with the buffer's size before them.
  std::string& bytes() { return bytes_; }
  void add_string_from(std::size_t start);
  void add_key_from(std::size_t start);
  Node open_array();
  Node open_object();
  void close(Node container, std::size_t members);

  static Buffered array();  // an empty array

 private:
  enum class Tag : uint8_t { Null, False, True, Unsigned, Negative, Float, String, Key, Array, Object };
  // `size` is the length of a string or key, the member count of a
  // container; `word` the bits of a number, the offset of a string's bytes,
  // or the node after a container.
  struct Cell {
    uint64_t tag : 8;
    uint64_t size : 56;
    uint64_t word;
  };

  const Cell& cell(Node n) const;
  Tag tag(Node n) const { return static_cast<Tag>(cell(n).tag); }
  void add(Tag tag, uint64_t size, uint64_t word);

  std::deque<Cell> nodes_;
  std::string bytes_;
};

// Conversions to and from the in-memory value. Objects of a value come in
// ascending key order; a key buffered twice keeps its later value.
Buffered to_buffered(const Value& value);
// Appends the value after the last node of `out`.
void append_value(const Value& value, Buffered& out);
void to_value(const Buffered& buffered, Buffered::Node node, Value& out);

}  // namespace orvel::json
