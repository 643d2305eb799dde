/*
 * Escapes and unescapes address text byte by byte: encoding appends to the caller's string and
 * lets the set choose the bytes, while decoding builds a new string.
 */
#include "core/url/percent_encoding.h"

namespace orvel::url {

void percent_encode_append(std::string& out, std::string_view input, const EncodeSet& set) {
  // Runs of bytes that need no encoding are copied in one piece.
  std::size_t run = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (!set.contains(c)) continue;
    out.append(input.data() + run, i - run);
    percent_encode_byte(out, c, set);
    run = i + 1;
  }
  out.append(input.data() + run, input.size() - run);
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits must lie inside the input, so a trailing "%4" is copied unchanged. Decoded bytes
    // are not scanned again: "%2541" gives "%41", not "A".
    if (input[i] == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
        is_ascii_hex_digit(input[i + 2])) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

}  // namespace orvel::url
