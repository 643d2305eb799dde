/*
 * Collapses white space in one pass over the decoded characters, then leaves the cut to
 * take_chars.
 */
#include "core/helpers/helpers.h"
#include "core/text/utf8.h"

namespace orvel {

std::string truncate_chars(std::optional<std::string_view> text, std::size_t n) {
  if (!text) return {};
  std::string joined;
  bool gap = false;  // white space seen since the last piece
  for (std::size_t at = 0; at < text->size();) {
    const auto cp = text::decode_utf8(*text, at);
    // A byte that does not decode is kept as it is and stepped over alone.
    const std::size_t length = cp ? cp->length : 1;
    if (cp && text::is_unicode_space(cp->value)) {
      gap = true;
    } else {
      if (gap && !joined.empty()) joined += ' ';
      gap = false;
      joined.append(text->substr(at, length));
    }
    at += length;
  }
  return take_chars(joined, n);
}

}  // namespace orvel
