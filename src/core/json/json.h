#pragma once

// The JSON layer: every record read from a file or a message and every
// record written goes through here.
//
// Declaring a record (in the module's header, beside the struct):
//
//   struct WindowState {
//     int32_t x = -1;
//     int32_t y = -1;
//     uint32_t width = 1280;
//     uint32_t height = 820;
//     bool maximized = false;
//   };
//   const json::Record<WindowState>& json_record(json::Tag<WindowState>);
//
// and in its .cpp (fields in declaration order: the order of the array form
// and of written text):
//
//   constexpr json::Field<WindowState> kWindowStateFields[] = {
//       json::defaulted<&WindowState::x>("x"),  // absent: the value in `absent` (R{} here)
//       json::defaulted<&WindowState::y>("y"),
//       json::defaulted<&WindowState::width>("width"),
//       json::defaulted<&WindowState::height>("height"),
//       json::defaulted<&WindowState::maximized>("maximized"),
//   };
//   constexpr json::Record<WindowState> kWindowState{"struct WindowState", kWindowStateFields};
//   const json::Record<WindowState>& json_record(json::Tag<WindowState>) { return kWindowState; }
//
// Other marks and member types:
//   json::required<&TimeLimit::host>("host")              // "missing field `host`" when absent
//   json::optional<&StopTab::reload>("reload")           // std::optional<bool>: absent or null → none
//   json::required<&Rect::width>("width").also("w")      // a second key spelling
//   json::defaulted<&Session::active, json::OptionalCodec<uint64_t, json::UsizeCodec>>("active")
//   nested records, std::vector<T>, std::map<std::string, T>, std::pair<A, B> (a tuple of
//   size 2), json::Value (any JSON value) and enumerations are members like any other.
//   A record whose absent members are not R{}'s: Record{name, fields, &make_absent}.
//
// Enumerations, as a name or a one-key map {"dark":null}:
//
//   enum class Theme { System, Light, Dark };   // values in the order of the names
//   std::span<const std::string_view> json_enum(json::Tag<Theme>);
//   // .cpp:
//   constexpr std::string_view kThemeNames[] = {"system", "light", "dark"};
//   std::span<const std::string_view> json_enum(json::Tag<Theme>) { return kThemeNames; }
//
// Reading and writing:
//
//   Result<Settings> s = json::from_text<Settings>(text);  // whole text, one value
//   Result<Settings> s = json::from_value<Settings>(value);
//   std::string file = json::to_text(settings, json::Layout::Pretty);
//   std::string line = json::to_text(state, json::Layout::Compact);
//   json::Value v = json::to_value(settings);              // needs <nlohmann/json.hpp>
//   Status st = json::parse(text, v);                      // any value, same syntax rules
//
// A reader of its own (a record read by hand) takes a json::Source& and
// calls json::read<T>(source, out) for its members; from text the reader is
// a json::TextReader (finish() checks that nothing but white space follows).
//
// Failures are values: s.message() is the fixed English text; from text it
// ends with " at line L column C", from a value or payload it stands alone.
//   "EOF while parsing a value at line 1 column 0"
//   "duplicate field `theme` at line 1 column 23"
//   "invalid type: null, expected struct WindowState"
//
// Messages with a tag key (message.h):
//
//   constexpr std::string_view kCmdNames[] = {"ready", "contentInsets", ...};
//   constexpr json::TaggedEnum kCmd{"cmd", "internally tagged enum Cmd", kCmdNames};
//   struct Navigate { std::string input; };               // a variant's payload record,
//   // named "struct variant Cmd::Navigate" in its json::Record
//
//   json::TextReader reader(text);
//   auto message = json::split_message(reader, kCmd);     // positioned failures
//   if (!message) return message.error();
//   switch (message->variant) {
//     case 0: ORVEL_TRY(json::expect_no_fields(message->payload)); ...
//     case 12: { auto nav = json::decode<Navigate>(message->payload); ... }  // no position
//   }
//   ORVEL_TRY(reader.finish());                           // after the payload
//
//   auto message = json::split_message(value, kCmd);      // a parsed value, same decoders

#include <string>
#include <string_view>

#include "core/json/buffered.h"
#include "core/json/codec.h"
#include "core/json/message.h"
#include "core/json/record.h"
#include "core/json/sink.h"
#include "core/json/text_reader.h"
#include "core/json/tree_reader.h"
#include "core/json/value.h"

namespace orvel::json {

// One value of type T from a source, for readers of their own.
template <class T>
Status read(Source& source, T& out) {
  return Codec<T>::read(source, out);
}

// The whole text as one T: white space may follow, nothing else.
template <class T>
Result<T> from_text(std::string_view text) {
  TextReader reader(text);
  T out{};
  ORVEL_TRY(Codec<T>::read(reader, out));
  ORVEL_TRY(reader.finish());
  return out;
}

// A T from a value in memory. Object members are visited in the value's
// own key order; surplus array elements fail "invalid length {n}, expected
// fewer elements in array".
template <class T>
Result<T> from_value(const Value& value) {
  Buffered tree = to_buffered(value);
  TreeReader reader(tree, TreeReader::Origin::Value);
  T out{};
  ORVEL_TRY(Codec<T>::read(reader, out));
  return out;
}

// A T from a message payload (or any buffered value). Surplus array
// elements fail "invalid length {n}, expected {m} elements in sequence".
template <class T>
Result<T> decode(const Buffered& payload) {
  TreeReader reader(payload, TreeReader::Origin::Payload);
  T out{};
  ORVEL_TRY(Codec<T>::read(reader, out));
  return out;
}

template <class T>
std::string to_text(const T& value, Layout layout) {
  TextSink sink(layout);
  Codec<T>::write(sink, value);
  return sink.take();
}

// A value in memory; its objects list their keys in byte order. (V is
// Value; naming it here lets headers include only the value's declaration.)
template <class T, class V = Value>
V to_value(const T& value) {
  ValueSink sink;
  Codec<T>::write(sink, value);
  V out;
  sink.take(out);
  return out;
}

// Any JSON value from the whole text, by the same syntax rules and budget.
Status parse(std::string_view text, Value& out);

}  // namespace orvel::json
