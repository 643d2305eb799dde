#include "core/json/record.h"

#include "core/json/error_text.h"

namespace orvel::json::detail {

Error missing_field(Source& source, std::string_view key) {
  return source.fail(text::missing_field(key));
}

Error array_too_short(Source& source, std::size_t received, std::string_view record_name, std::size_t fields) {
  // The array's end was seen; step over it so a text failure points past it.
  if (Status closed = source.end_seq(); !closed) return closed.error();
  return source.fail(text::invalid_length(received, text::with_elements(record_name, fields)));
}

}  // namespace orvel::json::detail
