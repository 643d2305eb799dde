// Feeds arbitrary bytes to the JSON reader along every path the browser
// uses: any value, a typed record, and a tagged message. Whatever parses
// must write out and read back as the same value, and every failure read
// from text must name its place.

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json.h"

namespace fuzz {

namespace json = orvel::json;

// Puts one input through three independent readings: into a plain value, straight into a Doc, and
// through a message split directly from the text. Doc and Item give the typed readings nested
// records, lists, a map, a pair and an enum to work on, and the json_enum and json_record
// overloads lead from those types to their name and field tables. A reading that fails does not
// stop the next one, and a broken expectation ends in the trap inside require.
enum class Mode { Off, On, Auto };
std::span<const std::string_view> json_enum(json::Tag<Mode>);

struct Item {
  std::string host;
  uint32_t minutes = 0;
  std::optional<double> ratio;
};
const json::Record<Item>& json_record(json::Tag<Item>);

struct Doc {
  Mode mode = Mode::Off;
  int32_t x = -1;
  uint64_t stamp = 0;
  std::vector<Item> items;
  std::map<std::string, std::vector<std::string>> hidden;
  std::optional<std::pair<int32_t, int32_t>> pos;
  json::Value extra;
};
const json::Record<Doc>& json_record(json::Tag<Doc>);

// Kept in the order of Mode's enumerators, so index 2 is both "auto" and Mode::Auto.
constexpr std::string_view kModeNames[] = {"off", "on", "auto"};
std::span<const std::string_view> json_enum(json::Tag<Mode>) {
  return kModeNames;
}

constexpr json::Field<Item> kItemFields[] = {
    json::required<&Item::host>("host"),
    json::required<&Item::minutes>("minutes").also("m"),
    json::optional<&Item::ratio>("ratio"),
};
constexpr json::Record<Item> kItem{"struct Item", kItemFields};
const json::Record<Item>& json_record(json::Tag<Item>) {
  return kItem;
}

// Every field is defaulted, whereas Item has two required ones.
constexpr json::Field<Doc> kDocFields[] = {
    json::defaulted<&Doc::mode>("mode"),     json::defaulted<&Doc::x>("x"),
    json::defaulted<&Doc::stamp>("stamp"),   json::defaulted<&Doc::items>("items"),
    json::defaulted<&Doc::hidden>("hidden"), json::defaulted<&Doc::pos>("pos"),
    json::defaulted<&Doc::extra>("extra"),
};
constexpr json::Record<Doc> kDoc{"struct Doc", kDocFields};
const json::Record<Doc>& json_record(json::Tag<Doc>) {
  return kDoc;
}

// The order matters: decode switches on the position, so "ready" is 0, "item" is 1 and "doc" is 2.
constexpr std::string_view kNames[] = {"ready", "item", "doc"};
constexpr json::TaggedEnum kMsg{"cmd", "internally tagged enum Msg", kNames};

// Unlike assert, this still stops the run when NDEBUG is defined.
void require(bool condition) {
  if (!condition) __builtin_trap();
}

void require_position(const std::string& message) {
  require(message.find(" at line ") != std::string::npos);
}

// Results are dropped because a payload may well not fit its variant. A name added to kNames would
// be decoded as Doc until it gets its own case.
void decode(const json::Message& message) {
  switch (message.variant) {
    case 0: (void)json::expect_no_fields(message.payload); break;
    case 1: (void)json::decode<Item>(message.payload); break;
    default: (void)json::decode<Doc>(message.payload); break;
  }
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  namespace json = orvel::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  json::Value value;
  orvel::Status parsed = json::parse(text, value);
  if (parsed) {
    for (auto layout : {json::Layout::Pretty, json::Layout::Compact}) {
      json::Value again;
      fuzz::require(json::parse(json::write_text(value, layout), again).ok());
      fuzz::require(again == value);
    }
    (void)json::from_value<fuzz::Doc>(value);
    // No place is required of a failure here, since this split works on a parsed value and not on
    // text.
    if (auto message = json::split_message(value, fuzz::kMsg)) fuzz::decode(*message);
  } else {
    fuzz::require_position(parsed.message());
  }

  auto doc = json::from_text<fuzz::Doc>(text);
  if (doc) {
    auto again = json::from_text<fuzz::Doc>(json::to_text(*doc, json::Layout::Pretty));
    // Doc has no operator==, so this proves only that the written text reads back, not that the
    // fields match.
    fuzz::require(again.ok());
  } else {
    fuzz::require_position(doc.message());
  }

  json::TextReader reader(text);
  if (auto message = json::split_message(reader, fuzz::kMsg)) {
    // Once the split succeeds, neither a failed payload nor a failed finish counts against the
    // input.
    fuzz::decode(*message);
    (void)reader.finish();
  } else {
    fuzz::require_position(message.message());
  }
  return 0;
}
