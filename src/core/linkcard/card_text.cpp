#include "core/linkcard/card_text.h"

#include "core/helpers/helpers.h"
#include "core/text/utf8.h"

namespace orvel::linkcard {

std::string clean_card_text(std::string_view text, std::size_t max) {
  const std::string whole = text::repair_utf8(text);
  std::string joined;
  joined.reserve(whole.size());
  std::size_t chars = 0;
  bool gap = false;  // white space seen since the last piece
  for (std::size_t at = 0; at < whole.size();) {
    const auto cp = text::decode_utf8(whole, at);
    const std::size_t length = cp ? cp->length : 1;
    if (cp && text::is_unicode_space(cp->value)) {
      gap = true;
    } else {
      if (gap && !joined.empty()) {
        joined += ' ';
        ++chars;
      }
      gap = false;
      joined.append(whole, at, length);
      ++chars;
      // One character past the cap is enough to know the text is cut.
      if (chars > max) break;
    }
    at += length;
  }
  if (chars <= max) return joined;
  std::string cut = take_chars(joined, max);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + "\u2026";
}

}  // namespace orvel::linkcard
