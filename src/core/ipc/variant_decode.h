#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/json/json.h"
#include "core/result.h"

namespace orvel::ipc::detail {

// The failure of a text longer than a decoder reads.
inline Error too_long(std::size_t size, std::size_t limit) {
  return fail("message of " + std::to_string(size) + " bytes, more than " + std::to_string(limit) + ", not read");
}

// Decodes the payload of a message whose name chose alternative I of the
// message family V: a variant without fields takes any object and only an
// empty array, a variant with fields reads its record.
template <class V, std::size_t I>
Result<V> decode_alternative(const json::Buffered& payload) {
  using T = std::variant_alternative_t<I, V>;
  if constexpr (std::is_empty_v<T>) {
    ORVEL_TRY(json::expect_no_fields(payload));
    return V(std::in_place_index<I>);
  } else {
    auto fields = json::decode<T>(payload);
    if (!fields) return fields.error();
    return V(std::in_place_index<I>, std::move(*fields));
  }
}

template <class V, std::size_t... I>
constexpr auto make_decoders(std::index_sequence<I...>) {
  return std::array<Result<V> (*)(const json::Buffered&), sizeof...(I)>{&decode_alternative<V, I>...};
}

// The decoder of every alternative of V, by index.
template <class V>
inline constexpr auto kDecoders = make_decoders<V>(std::make_index_sequence<std::variant_size_v<V>>{});

template <class V>
Result<V> decode_payload(std::size_t variant, const json::Buffered& payload) {
  if (variant >= kDecoders<V>.size()) broken_invariant("message variant out of range");
  return kDecoders<V>[variant](payload);
}

// Reads the fields of alternative I of the message family V straight from
// the reader, once open_tag_first chose it: a variant without fields skips
// the members beside the tag, a variant with fields reads its record. A
// type read otherwise than as a record is never read in one pass.
template <class V, std::size_t I>
Status read_alternative(json::TextReader& reader, const json::TaggedEnum& family, json::Form form, V& out) {
  using T = std::variant_alternative_t<I, V>;
  if constexpr (std::is_empty_v<T>) {
    ORVEL_TRY(json::skip_members(reader, family, form));
    out.template emplace<I>();
    return {};
  } else if constexpr (json::HasRecord<T>) {
    return json::read_record_members(reader, json_record(json::Tag<T>{}), form, out.template emplace<I>(),
                                     family.tag_key);
  } else {
    return reader.fail("no one-pass reading");
  }
}

template <class V, std::size_t... I>
constexpr auto make_readers(std::index_sequence<I...>) {
  return std::array<Status (*)(json::TextReader&, const json::TaggedEnum&, json::Form, V&), sizeof...(I)>{
      &read_alternative<V, I>...};
}

template <class V>
inline constexpr auto kReaders = make_readers<V>(std::make_index_sequence<std::variant_size_v<V>>{});

// The message in one pass into `out`, when its tag stands first; false when
// it does not, or when the one pass fails at all.
template <class V>
bool read_tag_first(json::TextReader& reader, const json::TaggedEnum& family, V& out) {
  json::TextReader::CountedSkips counted(reader);
  auto opened = json::open_tag_first(reader, family);
  if (!opened) return false;
  if (opened->variant >= kReaders<V>.size()) broken_invariant("message variant out of range");
  return kReaders<V>[opened->variant](reader, family, opened->form, out).ok();
}

// The message split, then its payload decoded.
template <class V>
Result<V> read_split(json::TextReader& reader, const json::TaggedEnum& family) {
  auto message = json::split_message(reader, family);
  if (!message) return message.error();
  return decode_payload<V>(message->variant, message->payload);
}

// A message of the family V from a reader standing before it; the caller
// checks what follows. The messages the pages send name their variant
// first and are read in one pass; any other message, and any message the
// one pass refuses, is read again from the start, split and then decoded,
// so that a refused message fails with exactly the text of that reading.
template <class V>
Result<V> read_message(json::TextReader& reader, const json::TaggedEnum& family) {
  const json::TextReader::Mark start = reader.mark();
  Result<V> out{V{}};
  if (!read_tag_first(reader, family, *out)) {
    *out = V{};  // what the one pass read goes before the message is read again
    reader.rewind(start);
    out = read_split<V>(reader, family);
  }
  return out;
}

}  // namespace orvel::ipc::detail
