#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::url {

// A set of bytes that are written as "%XX" when they appear in a component.
// Every set holds the C0 controls and all bytes from 0x7F up, so multi-byte
// UTF-8 sequences are always encoded byte by byte.
class EncodeSet {
 public:
  constexpr EncodeSet() {
    for (unsigned c = 0; c < 0x20; ++c) add(c);
    for (unsigned c = 0x7F; c < 0x100; ++c) add(c);
  }
  constexpr EncodeSet with(std::string_view chars) const {
    EncodeSet s = *this;
    for (char c : chars) s.add(static_cast<unsigned char>(c));
    return s;
  }
  constexpr bool contains(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }

 private:
  constexpr void add(unsigned c) { bits_[c >> 6] |= std::uint64_t{1} << (c & 63); }
  std::array<std::uint64_t, 4> bits_{};
};

inline constexpr EncodeSet kC0ControlSet{};
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr EncodeSet kPathSet = kQuerySet.with("?^`{}");
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");
inline constexpr EncodeSet kComponentSet = kUserinfoSet.with("$%&+,");
inline constexpr EncodeSet kFormUrlencodedSet = kComponentSet.with("!'()~");

inline bool is_ascii_hex_digit(char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline int hex_value(char c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Appends `input` to `out`, each byte of `set` as "%XX" (upper-case hex).
void percent_encode_append(std::string& out, std::string_view input, const EncodeSet& set);
// Appends one byte, encoded when it is in `set`.
inline void percent_encode_byte(std::string& out, unsigned char c, const EncodeSet& set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (!set.contains(c)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  const char encoded[3] = {'%', kHex[c >> 4], kHex[c & 15]};
  out.append(encoded, 3);
}

// Replaces every "%XX" (two hex digits) by its byte; other bytes stay.
std::string percent_decode(std::string_view input);

}  // namespace orvel::url
