#include "core/text/slug.h"

#include "core/text/utf8.h"

namespace orvel::text {

std::string slugify(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    } else {
      out.push_back('-');
      // A whole character gives one dash; a stray byte counts as one.
      if (const auto cp = decode_utf8(text, at)) {
        at += cp->length;
        continue;
      }
    }
    ++at;
  }
  return out;
}

}  // namespace orvel::text
