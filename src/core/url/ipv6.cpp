/*
 * Turns IPv6 text into eight 16-bit pieces and back. The reader fills pieces from the left,
 * remembers where "::" stood and at the end moves the pieces after it to the right. The writer
 * first finds the zero run to shorten, then prints the other pieces around it.
 */
#include "core/url/ipv6.h"

#include <utility>

#include "core/url/percent_encoding.h"

namespace orvel::url {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view s) {
  Ipv6Address address{};
  int piece = 0;
  // Index of the first piece after "::", or -1 while none has been seen.
  int compress = -1;
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  const auto end = s.size();
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (p < end) {
    if (piece == 8) return std::nullopt;
    // The colon that ends a piece is consumed with that piece, so another one here means "::". It
    // takes up one piece itself and thus stands for at least one zero.
    if (s[p] == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && p < end && is_ascii_hex_digit(s[p])) {
      value = value * 16 + hex_value(s[p]);
      ++p;
      ++length;
    }
    if (p < end && s[p] == '.') {
      // A dotted IPv4 tail fills the last two pieces.
      if (length == 0) return std::nullopt;
      // These digits were read as hex, so the position goes back to read them again as decimal.
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (p < end) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (s[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!is_digit(at(p))) return std::nullopt;
        while (p < end && is_digit(s[p])) {
          const int number = s[p] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            // A further digit after a leading zero, as in "01", is refused.
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share one piece: 192 and 168 give 192 * 256 + 168 = 0xC0A8.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (p < end && s[p] == ':') {
      ++p;
      // A single colon at the end is refused, while in "1::" the second colon is still ahead here.
      if (p == end) return std::nullopt;
    } else if (p < end) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  // The pieces after "::" trade places with the zeros at the end, last one first. In "1::2" the 2
  // was stored at index 2 and moves to index 7.
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

void serialize_ipv6(const Ipv6Address& address, std::string& out) {
  // The first longest run of zero pieces, if it is at least two long.
  int compress = -1;
  int best = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      // The piece before the run has already written one colon, so a second is needed only when
      // the run starts the address.
      out += i == 0 ? "::" : ":";
      i += best - 1;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (v >> shift) & 15;
      // Leading zeros are skipped, but the last digit is written in any case so that a zero piece
      // prints as "0".
      if (digit || started || shift == 0) {
        out.push_back(kHex[digit]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
}

}  // namespace orvel::url
