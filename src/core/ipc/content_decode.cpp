#include "core/ipc/content_decode.h"

#include <string>

#include "core/ipc/variant_decode.h"

namespace orvel::ipc {

namespace {

constexpr json::TaggedEnum kContentFamily{"t", "internally tagged enum ContentMsg", kContentMsgNames};

}  // namespace

Result<ContentMsg> read_content_msg(json::TextReader& reader) {
  auto message = json::split_message(reader, kContentFamily);
  if (!message) return message.error();
  return detail::decode_payload<ContentMsg>(message->variant, message->payload);
}

Result<ContentMsg> read_content_text(std::string_view text) {
  if (text.size() > kMaxContentMsgBytes) return detail::too_long(text.size(), kMaxContentMsgBytes);
  json::TextReader reader(text);
  auto msg = read_content_msg(reader);
  if (!msg) return msg.error();
  ORVEL_TRY(reader.finish());
  return msg;
}

std::optional<ContentMsg> parse_content_msg(std::string_view text) {
  auto msg = read_content_text(text);
  if (!msg) return std::nullopt;
  return std::move(*msg);
}

}  // namespace orvel::ipc
