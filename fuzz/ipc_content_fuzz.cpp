// Page messages, which any web page can send: decoding never crashes, and a
// decoded message written out decodes again to the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ipc/content_decode.h"
#include "core/ipc/message_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto msg = orvel::ipc::parse_content_msg(text);
  if (!msg) return 0;
  const std::string written = orvel::ipc::content_msg_to_json(*msg);
  auto again = orvel::ipc::read_content_text(written);
  if (!again || orvel::ipc::content_msg_to_json(*again) != written) std::abort();
  return 0;
}
