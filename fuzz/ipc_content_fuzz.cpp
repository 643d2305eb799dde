// Page messages, which any web page can send: decoding never crashes, it
// gives what splitting the message and decoding its payload give (the same
// message or the same failure text), and a decoded message written out
// decodes again to the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ipc/content_decode.h"
#include "core/ipc/message_text.h"
#include "core/ipc/variant_decode.h"
#include "core/json/json.h"

namespace {

std::string shown(const orvel::Result<orvel::ipc::ContentMsg>& msg) {
  return msg ? orvel::ipc::content_msg_to_json(*msg) : "!! " + msg.message();
}

// The reading that every text must agree with.
orvel::Result<orvel::ipc::ContentMsg> split_then_decode(std::string_view text) {
  orvel::json::TextReader reader(text);
  auto msg = orvel::ipc::detail::read_split<orvel::ipc::ContentMsg>(reader, orvel::ipc::kContentFamily);
  if (!msg) return msg.error();
  if (orvel::Status end = reader.finish(); !end) return end.error();
  return msg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (size <= orvel::ipc::kMaxContentMsgBytes &&
      shown(orvel::ipc::read_content_text(text)) != shown(split_then_decode(text))) {
    std::abort();
  }
  auto msg = orvel::ipc::parse_content_msg(text);
  if (!msg) return 0;
  const std::string written = orvel::ipc::content_msg_to_json(*msg);
  auto again = orvel::ipc::read_content_text(written);
  if (!again || orvel::ipc::content_msg_to_json(*again) != written) std::abort();
  return 0;
}
