/*
 * Decides how a double is kept and spelled as JSON. number_of_double chooses between the integer
 * and float kinds, while format_float takes the shortest round-trip digits apart and places the
 * decimal point itself, so its text can't be mistaken for an integer.
 */
#include "core/json/number.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace orvel::json {

Number number_of_double(double value) {
  constexpr double kLargestExact = 9007199254740992.0;  // 2^53
  // These tests also keep the casts below within the range of the 64-bit types.
  if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > kLargestExact)
    return Number::floating(value);
  // Negative zero compares equal to 0, so it takes this branch and becomes unsigned 0.
  if (value >= 0) return Number::unsigned_int(static_cast<uint64_t>(value));
  return Number::negative_int(static_cast<int64_t>(value));
}

std::string format_float(double value) {
  if (!std::isfinite(value)) return "null";
  std::string out;
  if (std::signbit(value)) {
    out += '-';
    value = -value;
  }
  if (value == 0) return out + "0.0";

  // The shortest digits that read back as the same double, and the power of
  // ten of the first one.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view exp_text = sci.substr(e + 1);
  // from_chars does not accept a leading plus sign.
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  int exp10 = 0;
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);

  // Plain decimals for magnitudes from 1e-5 up to 1e16, an exponent beyond.
  const int length = static_cast<int>(digits.size());
  // 1500 has digits 15 and exp10 3, so point is 4 and two zeros are appended: 1500.0. 0.00015 has
  // exp10 -4 and point -3, so three zeros come before the digits.
  const int point = exp10 + 1;  // digits before the decimal point
  if (point >= length && point <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(point - 1);
  }
  return out;
}

}  // namespace orvel::json
