#include "core/url/idna_updates.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvel::url {
namespace {

struct Update {
  char32_t first;
  char32_t last;
  char32_t to;  // the mapping of `first`; the range maps in step; 0 = ignored
};

// Sorted by code point.
constexpr std::array<Update, 19> kUpdates{{
    {0x04C0, 0x04C0, 0x04CF},    // CYRILLIC LETTER PALOCHKA
    {0x10A0, 0x10C5, 0x2D00},    // GEORGIAN CAPITAL LETTERS AN..HOE
    {0x10C7, 0x10C7, 0x2D27},    // GEORGIAN CAPITAL LETTER YN
    {0x10CD, 0x10CD, 0x2D2D},    // GEORGIAN CAPITAL LETTER AEN
    {0x115F, 0x1160, 0},         // HANGUL CHOSEONG/JUNGSEONG FILLER
    {0x17B4, 0x17B5, 0},         // KHMER VOWEL INHERENT AQ/AA
    {0x180E, 0x180E, 0},         // MONGOLIAN VOWEL SEPARATOR
    {0x1E9E, 0x1E9E, 0x00DF},    // LATIN CAPITAL LETTER SHARP S
    {0x206A, 0x206F, 0},         // deprecated format characters
    {0x2132, 0x2132, 0x214E},    // TURNED CAPITAL F
    {0x2183, 0x2183, 0x2184},    // ROMAN NUMERAL REVERSED ONE HUNDRED
    {0x3164, 0x3164, 0},         // HANGUL FILLER
    {0xFFA0, 0xFFA0, 0},         // HALFWIDTH HANGUL FILLER
    {0x1D173, 0x1D17A, 0},       // MUSICAL SYMBOL format controls
    {0x2F868, 0x2F868, 0x36FC},  // CJK COMPATIBILITY IDEOGRAPHS with
    {0x2F874, 0x2F874, 0x5F53},  // corrected decompositions
    {0x2F91F, 0x2F91F, 0x243AB}, {0x2F95F, 0x2F95F, 0x7AEE}, {0x2F9BF, 0x2F9BF, 0x45D7},
}};

const Update* find_update(char32_t cp) {
  const auto* it =
      std::upper_bound(kUpdates.begin(), kUpdates.end(), cp, [](char32_t c, const Update& u) { return c < u.first; });
  if (it != kUpdates.begin() && cp <= (it - 1)->last) return it - 1;
  return nullptr;
}

// Decodes the code point at `i` of well-formed UTF-8 and its length.
char32_t decode(std::string_view s, std::size_t i, std::size_t& length) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  const char32_t b0 = b(0);
  if (b0 < 0x80 || i + 1 >= s.size()) {
    length = 1;
    return b0;
  }
  if (b0 < 0xE0) {
    length = 2;
    return ((b0 & 0x1F) << 6) | (b(1) & 0x3F);
  }
  if (b0 < 0xF0 || i + 3 >= s.size()) {
    length = i + 2 < s.size() ? 3 : 1;
    return length == 3 ? ((b0 & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F) : b0;
  }
  length = 4;
  return ((b0 & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::optional<std::string> apply_idna_updates(std::string_view domain) {
  std::optional<std::string> out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < domain.size();) {
    std::size_t length;
    const char32_t cp = decode(domain, i, length);
    const Update* update = cp >= 0x04C0 ? find_update(cp) : nullptr;
    if (update) {
      if (!out) out.emplace();
      out->append(domain.data() + copied, i - copied);
      if (update->to) encode(update->to + (cp - update->first), *out);
      copied = i + length;
    }
    i += length;
  }
  if (out) out->append(domain.data() + copied, domain.size() - copied);
  return out;
}

}  // namespace orvel::url
