/*
 * Decodes page messages in three layers, each built on the one before: from a reader, from a whole
 * text, and from a text whose error is dropped.
 */
#include "core/ipc/content_decode.h"

#include <string>

#include "core/ipc/variant_decode.h"

namespace orvel::ipc {

Result<ContentMsg> read_content_msg(json::TextReader& reader) {
  return detail::read_message<ContentMsg>(reader, kContentFamily);
}

Result<ContentMsg> read_content_text(std::string_view text) {
  // A text of exactly the limit still passes.
  if (text.size() > kMaxContentMsgBytes) return detail::too_long(text.size(), kMaxContentMsgBytes);
  json::TextReader reader(text);
  Result<ContentMsg> msg = read_content_msg(reader);
  // Trailing text is checked only after a good decode, so an earlier error is kept.
  if (msg) {
    if (Status end = reader.finish(); !end) msg = end.error();
  }
  return msg;
}

std::optional<ContentMsg> parse_content_msg(std::string_view text) {
  auto msg = read_content_text(text);
  if (!msg) return std::nullopt;
  return std::move(*msg);
}

}  // namespace orvel::ipc
