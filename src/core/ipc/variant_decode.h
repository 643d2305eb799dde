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

}  // namespace orvel::ipc::detail
