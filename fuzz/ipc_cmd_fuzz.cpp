// Command texts from the browser's own pages: decoding never crashes, and a
// decoded command written out decodes again to the same command, from text
// and from a parsed value alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/message_text.h"
#include "core/json/json.h"
#include "core/log/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::log::set_sink([](orvel::log::Level, std::string_view, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto cmd = orvel::ipc::parse_cmd(text);
  if (!cmd) return 0;
  const std::string written = orvel::ipc::cmd_to_json(*cmd);
  auto again = orvel::ipc::read_cmd(written);
  if (!again || orvel::ipc::cmd_to_json(*again) != written) std::abort();
  orvel::json::Value value;
  if (!orvel::json::parse(written, value)) std::abort();
  auto from_value = orvel::ipc::parse_cmd_value(value);
  if (!from_value || orvel::ipc::cmd_to_json(*from_value) != written) std::abort();
  return 0;
}
