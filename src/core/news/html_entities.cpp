/*
 * Copies text while replacing character references in a single pass from left to right.
 * decode_html_entities finds each '&' and a ';' close behind it; decode_entity looks the body up
 * by name or reads it as a number through parse_number. Where nothing decodes, the '&' is kept and
 * the scan resumes right behind it.
 */
#include "core/news/html_entities.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/text/utf8.h"

namespace orvel::news {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed{{
    {"lt", "<"},
    {"gt", ">"},
    {"amp", "&"},
    {"quot", "\""},
    {"apos", "'"},
    {"nbsp", " "},
}};

// An unsigned 32-bit number in the given base, a '+' allowed in front.
std::optional<std::uint32_t> parse_number(std::string_view digits, std::uint32_t base) {
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  // The value is within 32 bits at the start of each round, so value * 16 + 15 cannot overflow 64
  // bits before the range test.
  std::uint64_t value = 0;
  for (char c : digits) {
    std::uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<std::uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
    if (d >= base) return std::nullopt;
    value = value * base + d;
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// What the entity body (between '&' and ';') stands for, as UTF-8.
std::optional<std::string> decode_entity(std::string_view body) {
  for (const auto& [name, value] : kNamed)
    if (body == name) return std::string(value);
  if (!body.starts_with('#')) return std::nullopt;
  body.remove_prefix(1);
  std::optional<std::uint32_t> code;
  if (body.starts_with('x') || body.starts_with('X'))
    code = parse_number(body.substr(1), 16);
  else
    code = parse_number(body, 10);
  // Surrogates and numbers past the last code point have no valid UTF-8 form, so &#xD800; comes
  // out unchanged.
  if (!code || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return std::nullopt;
  std::string out;
  text::append_utf8(out, static_cast<char32_t>(*code));
  return out;
}

}  // namespace

std::string decode_html_entities(std::string_view text) {
  // A name of 10 bytes or more is no entity, so the search for its ';'
  // stops there: the cost stays linear in the text.
  constexpr size_t kMaxSemicolonDistance = 10;
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(at, amp - at));
    const std::string_view window = text.substr(amp + 1, kMaxSemicolonDistance);
    const size_t semi = window.find(';');
    std::optional<std::string> decoded;
    if (semi != std::string_view::npos) decoded = decode_entity(window.substr(0, semi));
    if (decoded) {
      out += *decoded;
      // Goes past the ';' so that the replacement is not read again: &amp;lt; becomes &lt; and not
      // '<'.
      at = amp + 1 + semi + 1;
    } else {
      out += '&';
      // Only the '&' is used up, so in &&lt; the second one still decodes.
      at = amp + 1;
    }
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

}  // namespace orvel::news
