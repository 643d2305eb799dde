/*
 * Converts between bytes and Base64 text, decoding through a lookup table built at compile time
 * and encoding through OpenSSL. Decoding is strict and gives nothing on the first character it
 * cannot accept.
 */
#include "core/text/base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

namespace orvel::text {
namespace {

constexpr int8_t kInvalid = -1;

// Maps each byte value to its 6-bit figure; "=" stays invalid like any other byte outside the
// alphabet.
constexpr std::array<int8_t, 256> make_table() {
  std::array<int8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kTable = make_table();

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  // Counted apart from the last character: "ab=c" gives a padding of 1, and its "=" is then looked
  // up as data and refused.
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    const size_t real = last ? 4 - padding : 4;
    uint32_t group = 0;
    for (size_t i = 0; i < 4; ++i) {
      // A padding place adds six zero bits, so the group is 24 bits wide whatever the padding.
      int8_t value = 0;
      if (i < real) {
        value = kTable[static_cast<unsigned char>(text[at + i])];
        if (value == kInvalid) return std::nullopt;
      }
      group = (group << 6) | static_cast<uint32_t>(value);
    }
    out.push_back(static_cast<char>(group >> 16));
    // "QQ==" has two real characters, making the group 0x410000, and only the byte 0x41 is
    // written.
    if (real > 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (real > 3) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

std::string encode_base64(std::string_view bytes) {
  // The extra byte is for the NUL that EVP_EncodeBlock writes but leaves out of its count; the
  // resize drops it.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace orvel::text
