/*
 * Writes a decoded message as one flat JSON object, using the held alternative to pick both the
 * tag's name and the record whose fields follow it.
 */
#include "core/ipc/message_text.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/json/json.h"

namespace orvel::ipc {

namespace {

template <class V>
std::string to_json(const V& message, std::string_view tag_key, std::span<const std::string_view> names) {
  json::TextSink sink(json::Layout::Compact);
  sink.begin_object();
  sink.key(tag_key);
  // The names must stand in the order of the variant's alternatives, since index() is only a
  // position.
  sink.string(names[message.index()]);
  std::visit(
      [&sink](const auto& fields) {
        using T = std::decay_t<decltype(fields)>;
        // Without fields the object ends after its tag.
        if constexpr (!std::is_empty_v<T>) {
          for (const auto& field : json_record(json::Tag<T>{}).fields) {
            sink.key(field.key);
            field.write(sink, fields);
          }
        }
      },
      message);
  sink.end_object();
  return sink.take();
}

}  // namespace

std::string cmd_to_json(const Cmd& cmd) {
  return to_json(cmd, "cmd", kCmdNames);
}

std::string content_msg_to_json(const ContentMsg& msg) {
  return to_json(msg, "t", kContentMsgNames);
}

}  // namespace orvel::ipc
