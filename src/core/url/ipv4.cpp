/*
 * Reads the web's loose IPv4 forms into a 32-bit number and writes such a number as four decimal
 * parts. The test for a numeric last label shares its number reader with the address parser, so
 * both agree on what octal and hexadecimal parts look like.
 */
#include "core/url/ipv4.h"

#include <array>

#include "core/url/percent_encoding.h"

namespace orvel::url {
namespace {

// Values past 2^32 are all out of range, so the value saturates there.
constexpr std::uint64_t kTooBig = std::uint64_t{1} << 33;

std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    // With nothing after the prefix the loop does not run, so "0x" alone reads as 0.
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    // A lone "0" stays decimal; "010" is octal 8 and "09" is refused.
    s.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : s) {
    int digit;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = hex_value(c);
    } else {
      if (c < '0' || c >= '0' + radix) return std::nullopt;
      digit = c - '0';
    }
    value = value * radix + digit;
    // Clamping after each digit prevents overflow: 2^33 * 16 + 15 still fits in 64 bits.
    if (value > kTooBig) value = kTooBig;
  }
  return value;
}

}  // namespace

std::optional<std::uint32_t> parse_ipv4(std::string_view host) {
  // One trailing dot is allowed, so "1.2.3.4." is still an address.
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  for (;;) {
    const std::size_t dot = host.find('.');
    if (count == 4) return std::nullopt;
    const auto n = parse_ipv4_number(host.substr(0, dot));
    if (!n) return std::nullopt;
    numbers[count++] = *n;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t last = numbers[count - 1];
  // The last part fills the bytes the others leave: with two parts it must be below 2^24, and
  // "127.1" means 127.0.0.1.
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

bool ends_in_a_number(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (host.empty()) return false;
  const std::size_t dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && c >= '0' && c <= '9';
  return digits || parse_ipv4_number(last).has_value();
}

void serialize_ipv4(std::uint32_t address, std::string& out) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 255);
    if (shift) out.push_back('.');
  }
}

}  // namespace orvel::url
