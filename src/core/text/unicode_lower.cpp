/*
 * Lower-cases UTF-8 text by way of ICU's UTF-16 string.
 */
#include "core/text/unicode_lower.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orvel::text {

std::string unicode_lower(std::string_view text) {
  icu::UnicodeString wide =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  // The root locale keeps the result independent of the user's language, such as Turkish with its
  // dotless i.
  wide.toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

}  // namespace orvel::text
