/*
 * Checks, repairs, decodes, writes and trims UTF-8 text. Validation and repair walk the bytes with
 * sequence_length, which also tells how much of a broken sequence to replace, while the white
 * space functions read code points through decode_utf8. The trimming and prefix functions return
 * views into their input, so the input must outlive them.
 */
#include "core/text/utf8.h"

namespace orvel::text {
namespace {

// Length of the well-formed sequence at `at`, or 0 when it is ill-formed;
// `bad` is then the number of bytes the web's decoder swallows into one
// U+FFFD (the lead byte and every continuation byte that still fitted).
std::size_t sequence_length(std::string_view s, std::size_t at, std::size_t& bad) {
  const auto lead = static_cast<unsigned char>(s[at]);
  bad = 1;
  if (lead < 0x80) return 1;
  std::size_t need;
  // The range allowed for the next continuation byte; some lead bytes narrow it for the first one,
  // which rules out bad values before they are assembled.
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lower = 0xA0;  // overlong
    if (lead == 0xED) upper = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lower = 0x90;  // overlong
    if (lead == 0xF4) upper = 0x8F;  // above U+10FFFF
  } else {
    // A stray continuation byte, or a lead that starts no valid sequence (0xC0, 0xC1, 0xF5 and
    // above); `bad` stays 1.
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (at + k >= s.size()) return 0;
    const auto next = static_cast<unsigned char>(s[at + k]);
    if (next < lower || next > upper) return 0;
    // Only the first continuation byte has a narrowed range.
    lower = 0x80;
    upper = 0xBF;
    // For E2 82 41 this reaches 2, so the two broken bytes become one U+FFFD and the 41 is read
    // afresh.
    bad = k + 1;
  }
  return need + 1;
}

}  // namespace

// `at` must be less than the size of the text, as the lead byte is read unchecked.
std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return CodePoint{lead, 1};
  std::size_t length;
  char32_t value;
  // The least value that needs this length; anything below it is an overlong form.
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  // C0 80 assembles to 0, below 0x80, and is refused here, as are surrogates such as ED A0 80
  // (U+D800).
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return CodePoint{value, length};
}

bool is_valid_utf8(std::string_view text) {
  std::size_t bad;
  for (std::size_t at = 0; at < text.size();) {
    // ASCII bytes skip the call to sequence_length.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = sequence_length(text, at, bad);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string repair_utf8(std::string_view bytes) {
  std::string out;
  // A little slack, as the result can outgrow the input: one bad byte turns into the three of
  // U+FFFD.
  out.reserve(bytes.size() + 8);
  std::size_t bad;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequence_length(bytes, at, bad);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      at += bad;
    } else {
      out.append(bytes.data() + at, length);
      at += length;
    }
  }
  return out;
}

// Picks the shortest form by range: U+20AC takes the three-byte branch and gives E2 82 AC. The
// value is not checked, so the caller must keep to valid code points.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto cp = decode_utf8(text, begin);
    // An ill-formed byte ends the trimming just as a visible character does.
    if (!cp || !is_unicode_space(cp->value)) break;
    begin += cp->length;
  }
  // From the end, a character at a time: a space is a whole, well-formed
  // sequence, so only one that starts at a lead byte and ends where the
  // text ends is cut; anything else, ill-formed bytes too, is kept.
  std::size_t end = text.size();
  while (end > begin) {
    // Steps back over at most three continuation bytes, the most a sequence can have, and never
    // past `begin`. For U+3000 (E3 80 80) it moves two bytes back, to E3.
    std::size_t lead = end - 1;
    while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const auto cp = decode_utf8(text, lead);
    if (!cp || lead + cp->length != end || !is_unicode_space(cp->value)) break;
    end = lead;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) {
  return trim_unicode_space(text).empty();
}

bool contains_unicode_space(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto cp = decode_utf8(text, at);
    if (cp && is_unicode_space(cp->value)) return true;
    // An undecodable byte is passed over singly, so the loop always advances.
    at += cp ? cp->length : 1;
  }
  return false;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // The early return ensures that text[end], the first byte cut off, exists. While it is a
  // continuation byte the cut would split a character: "a€" limited to 3 bytes backs up to 1 and
  // gives "a".
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace orvel::text
