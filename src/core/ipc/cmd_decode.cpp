/*
 * Turns IPC text or an already parsed JSON value into a Cmd. Text goes through read_cmd, which
 * limits its size and requires that nothing follows the message; parse_cmd wraps it, logging
 * failures and returning nullopt. Parsed values skip the text checks and go straight to the
 * payload decoder.
 */
#include "core/ipc/cmd_decode.h"

#include <string>

#include "core/ipc/variant_decode.h"
#include "core/json/error_text.h"
#include "core/log/log.h"

namespace orvel::ipc {

namespace {

constexpr std::string_view kLogTarget = "orvel_browser::core::ipc";
constexpr std::size_t kLoggedChars = 200;

// The first `count` characters of UTF-8 text, never cut inside one.
std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: for "aéb" and a count
    // of 2 the cut falls before "b", after three bytes.
    bool starts_char = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_char && chars++ == count) return text.substr(0, i);
  }
  return text;
}

}  // namespace

Result<std::size_t> cmd_variant_from_name(std::string_view name) {
  // The index in kCmdNames is the variant number decode_cmd_payload expects, so the order of the
  // names matters.
  for (std::size_t i = 0; i < kCmdNames.size(); ++i) {
    if (kCmdNames[i] == name) return i;
  }
  return fail(json::text::unknown_variant(name, kCmdNames));
}

Result<Cmd> decode_cmd_payload(std::size_t variant, const json::Buffered& payload) {
  return detail::decode_payload<Cmd>(variant, payload);
}

Result<Cmd> read_cmd(std::string_view text) {
  if (text.size() > kMaxCmdBytes) return detail::too_long(text.size(), kMaxCmdBytes);
  json::TextReader reader(text);
  Result<Cmd> cmd = detail::read_message<Cmd>(reader, kCmdFamily);
  if (cmd) {
    // Checked only after a successful decode, so an earlier error is not overwritten.
    if (Status end = reader.finish(); !end) cmd = end.error();
  }
  return cmd;
}

std::optional<Cmd> parse_cmd(std::string_view text) {
  auto cmd = read_cmd(text);
  if (!cmd) {
    log::warn(kLogTarget, "IPC không hợp lệ (" + cmd.message() + "): " + std::string(first_chars(text, kLoggedChars)));
    return std::nullopt;
  }
  return std::move(*cmd);
}

Result<Cmd> parse_cmd_value(const json::Value& value) {
  auto message = json::split_message(value, kCmdFamily);
  if (!message) return message.error();
  return decode_cmd_payload(message->variant, message->payload);
}

}  // namespace orvel::ipc
