/*
 * Converts between name-value pairs and form text. Parsing cuts the raw text into pieces first and
 * decodes each name and value afterwards, so an escaped "&" or "=" stays inside its part; writing
 * sends both parts through one shared encoder.
 */
#include "core/url/form_urlencoded.h"

#include "core/text/utf8.h"
#include "core/url/percent_encoding.h"

namespace orvel::url {
namespace {

std::string decode_part(std::string_view part) {
  std::string plus_as_space(part);
  // Plus signs are replaced before the escapes are decoded, so that "%2B" still yields a real
  // plus: "a+b%2Bc" gives "a b+c".
  for (char& c : plus_as_space) {
    if (c == '+') c = ' ';
  }
  std::string decoded = percent_decode(plus_as_space);
  return text::is_valid_utf8(decoded) ? decoded : text::repair_utf8(decoded);
}

void append_encoded(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    if (c == ' ') {
      out.push_back('+');
    } else {
      percent_encode_byte(out, static_cast<unsigned char>(c), kFormUrlencodedSet);
    }
  }
}

}  // namespace

FormPairs form_urlencoded_parse(std::string_view input) {
  FormPairs pairs;
  while (!input.empty()) {
    const std::size_t amp = input.find('&');
    const std::string_view piece = input.substr(0, amp);
    input = amp == std::string_view::npos ? std::string_view() : input.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    // Without a "=" the whole piece is the name: "a" gives "a" and an empty value, while "=b"
    // gives an empty name.
    const std::string_view name = piece.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    pairs.emplace_back(decode_part(name), decode_part(value));
  }
  return pairs;
}

std::string form_urlencoded_serialize(const FormPairs& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    // A pair writes at least its "=", so non-empty output means that another pair came before.
    if (!out.empty()) out.push_back('&');
    append_encoded(name, out);
    out.push_back('=');
    append_encoded(value, out);
  }
  return out;
}

std::string form_urlencode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_encoded(bytes, out);
  return out;
}

}  // namespace orvel::url
