// Command texts from the browser's own pages: decoding never crashes, it
// gives what splitting the message and decoding its payload give (the same
// command or the same failure text), and a decoded command written out
// decodes again to the same command, from text and from a parsed value
// alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/message_text.h"
#include "core/ipc/variant_decode.h"
#include "core/json/json.h"
#include "core/log/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::log::set_sink([](orvel::log::Level, std::string_view, std::string_view) {});
  return 0;
}

namespace {

std::string shown(const orvel::Result<orvel::ipc::Cmd>& cmd) {
  return cmd ? orvel::ipc::cmd_to_json(*cmd) : "!! " + cmd.message();
}

// The reading that every text must agree with.
orvel::Result<orvel::ipc::Cmd> split_then_decode(std::string_view text) {
  orvel::json::TextReader reader(text);
  auto cmd = orvel::ipc::detail::read_split<orvel::ipc::Cmd>(reader, orvel::ipc::kCmdFamily);
  if (!cmd) return cmd.error();
  if (orvel::Status end = reader.finish(); !end) return end.error();
  return cmd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (size <= orvel::ipc::kMaxCmdBytes && shown(orvel::ipc::read_cmd(text)) != shown(split_then_decode(text))) {
    std::abort();
  }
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
