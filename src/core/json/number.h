#pragma once

#include <cstdint>
#include <string>

namespace orvel::json {

// A JSON number as read: digits alone are unsigned, a minus sign and digits
// are a negative integer; a fraction, an exponent, -0 or an integer outside
// both 64-bit ranges make a float.
struct Number {
  enum class Kind { Unsigned, Negative, Float };

  Kind kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double f = 0;

  static Number unsigned_int(uint64_t v) { return {Kind::Unsigned, v, 0, 0}; }
  static Number negative_int(int64_t v) { return {Kind::Negative, 0, v, 0}; }
  static Number floating(double v) { return {Kind::Float, 0, 0, v}; }
};

// How a double of the browser's own records is written: a whole number
// that a double holds exactly (|v| ≤ 2^53) as an integer — 0, 1700000000,
// -3 — since a reader in the pages takes them alike and the stored files
// give whole values as integers; any other as a float (1.5, 1e300, not
// finite).
Number number_of_double(double value);

// The shortest decimal text that reads back as the same double, always with
// a fraction or an exponent: 1.5, 2.0, 1e21, 1e-7. Not finite: "null".
std::string format_float(double value);

}  // namespace orvel::json
