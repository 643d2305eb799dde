#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/json/number.h"
#include "core/json/value.h"
#include "core/result.h"

namespace orvel::json {

enum class Form { Object, Array };

// Where typed readers take their values from: JSON text (TextReader) or a
// tree already in memory (TreeReader over a value or a buffered payload).
// Every read has the exact failure texts of the JSON layer; a text source
// ends each of its failures with " at line L column C", a tree source adds
// no position. Record, list, map and enum readers (codec.h, record.h) are
// written once against this interface.
//
// The calls follow the shape of the value: a container is opened with a
// begin_* call, walked with next_element / next_key (+ enter_value before
// the member's value), and closed with the matching end_* call.
class Source {
 public:
  virtual ~Source() = default;

  // A failure found where the source stands now.
  virtual Error fail(std::string message) = 0;

  // Scalars. Anything else fails "invalid type: {found}, expected {what}".
  virtual Result<bool> read_bool() = 0;                               // "a boolean"
  virtual Result<std::string> read_string() = 0;                      // "a string"
  virtual Result<Number> read_number(std::string_view expected) = 0;  // "u32", "f64", ...
  // True, with the null consumed, when null stands next; false otherwise,
  // with nothing consumed.
  virtual Result<bool> read_null() = 0;
  // Any value, kept as it is.
  virtual Status read_any(Value& out) = 0;
  // Steps over one well-formed value of any depth without keeping it.
  virtual Status skip() = 0;
  // A unit variant of an enumeration: a name, or a one-key map {"name":null}.
  virtual Result<std::size_t> read_variant(std::span<const std::string_view> names) = 0;

  // Containers. `expected` names what the caller wanted in the failure text
  // ("a sequence", "a map", "struct X", "a tuple of size 2").
  virtual Result<Form> begin_record(std::string_view expected) = 0;
  virtual Status begin_seq(std::string_view expected) = 0;
  virtual Status begin_map(std::string_view expected) = 0;
  // True when one more element stands next.
  virtual Result<bool> next_element() = 0;
  // True, with the unescaped key in `key`, when one more member stands next.
  // The key stays valid until the source reads on.
  virtual Result<bool> next_key(std::string_view& key) = 0;
  // Steps to the value of the member whose key was just read.
  virtual Status enter_value() = 0;
  // Closes a sequence or a record read in array form; elements left over fail.
  virtual Status end_seq() = 0;
  // Closes a map or a record read in object form.
  virtual Status end_map() = 0;
  // A known key given a second time; the failure stands after the key.
  virtual Error duplicate(std::string_view key) = 0;
};

}  // namespace orvel::json
