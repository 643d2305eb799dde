#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/sink.h"
#include "core/json/source.h"

namespace orvel::json {

// How one C++ type is read from a Source and written to a Sink:
//   static Status read(Source&, T& out);
//   static void write(Sink&, const T&);
// Given here for bool, std::string, the integers, double, Value,
// std::optional, std::vector, std::map with string keys, std::pair (a tuple
// of two), enumerations that declare json_enum and records that declare
// json_record (record.h).
template <class T>
struct Codec;

// Looked up by argument-dependent lookup: a module declares
//   std::span<const std::string_view> json_enum(json::Tag<Theme>);
//   const json::Record<WindowState>& json_record(json::Tag<WindowState>);
// beside its type.
template <class T>
struct Tag {};

template <class T>
concept HasEnum = requires {
  { json_enum(Tag<T>{}) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <>
struct Codec<bool> {
  static Status read(Source& source, bool& out);
  static void write(Sink& sink, bool value) { sink.boolean(value); }
};

template <>
struct Codec<std::string> {
  static Status read(Source& source, std::string& out);
  static void write(Sink& sink, const std::string& value) { sink.string(value); }
};

// Integers: JSON integers within the type's width only. Out of range fails
// "invalid value: integer `…`, expected u32"; a float (1.0, 1e2, -0 included)
// or another kind fails "invalid type: …, expected u32" (i32, i64, u64).
template <>
struct Codec<uint32_t> {
  static Status read(Source& source, uint32_t& out);
  static void write(Sink& sink, uint32_t value) { sink.number(Number::unsigned_int(value)); }
};

template <>
struct Codec<uint64_t> {
  static Status read(Source& source, uint64_t& out);
  static void write(Sink& sink, uint64_t value) { sink.number(Number::unsigned_int(value)); }
};

template <>
struct Codec<int32_t> {
  static Status read(Source& source, int32_t& out);
  static void write(Sink& sink, int32_t value);
};

template <>
struct Codec<int64_t> {
  static Status read(Source& source, int64_t& out);
  static void write(Sink& sink, int64_t value);
};

// Any number, integers converted to the nearest double ("expected f64").
template <>
struct Codec<double> {
  static Status read(Source& source, double& out);
  static void write(Sink& sink, double value) { sink.number(number_of_double(value)); }
};

// A count or a position: an unsigned 64-bit integer worded "usize" in
// failures. Name it as a field's codec: json::required<&R::active, json::UsizeCodec>("active").
struct UsizeCodec {
  static Status read(Source& source, uint64_t& out);
  static void write(Sink& sink, uint64_t value) { sink.number(Number::unsigned_int(value)); }
};

// Any JSON value, kept as it is.
template <>
struct Codec<Value> {
  static Status read(Source& source, Value& out) { return source.read_any(out); }
  static void write(Sink& sink, const Value& value) { sink.value(value); }
};

// null gives no value; anything else is read as T. No value is written as null.
template <class T, class C = Codec<T>>
struct OptionalCodec {
  static Status read(Source& source, std::optional<T>& out) {
    auto null = source.read_null();
    if (!null) return null.error();
    if (*null) {
      out.reset();
      return {};
    }
    T value{};
    ORVEL_TRY(C::read(source, value));
    out = std::move(value);
    return {};
  }
  static void write(Sink& sink, const std::optional<T>& value) {
    if (value) {
      C::write(sink, *value);
    } else {
      sink.null();
    }
  }
};

template <class T>
struct Codec<std::optional<T>> : OptionalCodec<T> {};

// An array, each element read as T in order; the first failing element
// fails the whole list ("invalid type: …, expected a sequence" for a non-array).
template <class T, class C = Codec<T>>
struct ListCodec {
  static Status read(Source& source, std::vector<T>& out) {
    ORVEL_TRY(source.begin_seq("a sequence"));
    out.clear();
    while (true) {
      auto more = source.next_element();
      if (!more) return more.error();
      if (!*more) break;
      T element{};
      ORVEL_TRY(C::read(source, element));
      out.push_back(std::move(element));
    }
    return source.end_seq();
  }
  static void write(Sink& sink, const std::vector<T>& values) {
    sink.begin_array();
    for (const T& v : values) C::write(sink, v);
    sink.end_array();
  }
};

template <class T>
struct Codec<std::vector<T>> : ListCodec<T> {};

// An object of string keys; a key given twice keeps its later value
// ("invalid type: …, expected a map" for a non-object).
template <class T>
struct Codec<std::map<std::string, T>> {
  static Status read(Source& source, std::map<std::string, T>& out) {
    ORVEL_TRY(source.begin_map("a map"));
    out.clear();
    std::string_view key;
    while (true) {
      auto more = source.next_key(key);
      if (!more) return more.error();
      if (!*more) break;
      std::string owned(key);  // the value's own keys come next
      ORVEL_TRY(source.enter_value());
      T value{};
      ORVEL_TRY(Codec<T>::read(source, value));
      out.insert_or_assign(std::move(owned), std::move(value));
    }
    return source.end_map();
  }
  static void write(Sink& sink, const std::map<std::string, T>& values) {
    sink.begin_object();
    for (const auto& [k, v] : values) {
      sink.key(k);
      Codec<T>::write(sink, v);
    }
    sink.end_object();
  }
};

// Fails "invalid length {n}, expected a tuple of size 2" when short.
Error tuple_too_short(Source& source, std::size_t length);

// A pair as an array of exactly two elements ("a tuple of size 2").
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static Status read(Source& source, std::pair<A, B>& out) {
    ORVEL_TRY(source.begin_seq("a tuple of size 2"));
    ORVEL_TRY(element<A>(source, out.first, 0));
    ORVEL_TRY(element<B>(source, out.second, 1));
    return source.end_seq();
  }
  static void write(Sink& sink, const std::pair<A, B>& value) {
    sink.begin_array();
    Codec<A>::write(sink, value.first);
    Codec<B>::write(sink, value.second);
    sink.end_array();
  }

 private:
  template <class E>
  static Status element(Source& source, E& out, std::size_t index) {
    auto more = source.next_element();
    if (!more) return more.error();
    if (!*more) return tuple_too_short(source, index);
    return Codec<E>::read(source, out);
  }
};

// Enumerations: the value is the index of its name in json_enum's list. A
// name (or {"name":null}) reads; another name fails "unknown variant `x`,
// expected one of `a`, `b`, `c`". Written as the name.
template <HasEnum E>
struct Codec<E> {
  static Status read(Source& source, E& out) {
    auto index = source.read_variant(json_enum(Tag<E>{}));
    if (!index) return index.error();
    out = static_cast<E>(*index);
    return {};
  }
  static void write(Sink& sink, E value) { sink.string(json_enum(Tag<E>{})[static_cast<std::size_t>(value)]); }
};

// The name of an enumeration's member, as written.
template <HasEnum E>
std::string_view name_of(E value) {
  return json_enum(Tag<E>{})[static_cast<std::size_t>(value)];
}

}  // namespace orvel::json
