#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/json/number.h"
#include "core/json/value.h"

namespace orvel::json {

struct BufferedEntry;

// A JSON value held as it arrived in a message: object entries stay in
// message order and a key given twice is kept twice. The members of a
// message other than its tag are buffered this way, so that one payload
// decoder serves message text and already parsed values alike.
struct Buffered {
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  Number number;
  std::string string;
  std::vector<Buffered> elements;      // Kind::Array
  std::vector<BufferedEntry> entries;  // Kind::Object, in message order

  static Buffered null();
  static Buffered of(bool b);
  static Buffered of(Number n);
  static Buffered of(std::string s);
  static Buffered array();
  static Buffered array(std::vector<Buffered> elements);
  static Buffered object();
  static Buffered object(std::vector<BufferedEntry> entries);

  bool is_array() const { return kind == Kind::Array; }
  bool is_object() const { return kind == Kind::Object; }
};

struct BufferedEntry {
  std::string key;
  Buffered value;
};

// Conversions to and from the in-memory value. Objects of a value come in
// ascending key order; a key buffered twice keeps its later value.
Buffered to_buffered(const Value& value);
void to_value(const Buffered& buffered, Value& out);

}  // namespace orvel::json
