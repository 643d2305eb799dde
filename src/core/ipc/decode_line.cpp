/*
 * Turns a line made of a prefix and a JSON message into one line of result text, "=> " with the
 * message written back as JSON or "!! " with the error.
 */
#include "core/ipc/decode_line.h"

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"
#include "core/ipc/message_text.h"

namespace orvel::ipc {

namespace {

constexpr std::string_view kCmdPrefix = "cmd";
constexpr std::string_view kPagePrefix = "page";

// The message after a prefix: nothing, or one space and the message.
std::optional<std::string_view> after_prefix(std::string_view line, std::string_view prefix) {
  // For example, "cmd" gives an empty text, "cmd {}" gives "{}", and "cmdx" gives nothing.
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  if (line.empty()) return line;
  if (line.front() != ' ') return std::nullopt;
  return line.substr(1);
}

// T is deduced from both arguments, so the writer must fit the decoded type.
template <class T>
std::string shown(const Result<T>& decoded, std::string (*to_json)(const T&)) {
  return decoded ? "=> " + to_json(*decoded) : "!! " + decoded.message();
}

}  // namespace

bool is_message_line(std::string_view line) {
  // Tests only the prefix: a bare "cmd" counts, because an optional holding an empty text is still
  // true.
  return after_prefix(line, kCmdPrefix) || after_prefix(line, kPagePrefix);
}

std::string decode_line(std::string_view line) {
  if (auto text = after_prefix(line, kCmdPrefix)) return shown(read_cmd(*text), &cmd_to_json);
  if (auto text = after_prefix(line, kPagePrefix)) return shown(read_content_text(*text), &content_msg_to_json);
  return "!! not a message line: starts with neither \"cmd\" nor \"page\"";
}

}  // namespace orvel::ipc
