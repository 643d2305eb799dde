#pragma once

#include <bitset>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/json/codec.h"

namespace orvel::json {

// What a member's absence means.
enum class Presence {
  // Object form: the key must be there. Array form: so must its element.
  Required,
  // The member is a std::optional. Object form: an absent key (or null)
  // gives no value. Array form: the element must be there; null gives none.
  Optional,
  // Object form: an absent key takes the member's value in the record's
  // `absent` instance. Array form: the array may end before it. A null is
  // read by the member's type, so it fails for a bool, number or string.
  Defaulted,
};

// One member of a record: its key, an accepted second spelling, its
// presence, and how its value is read and written. Make fields with
// required<&R::m>("key"), optional<...> and defaulted<...> below.
template <class R>
struct Field {
  std::string_view key;
  std::string_view alias;  // a second key accepted when reading ("" for none)
  Presence presence = Presence::Required;
  Status (*read)(Source&, R&) = nullptr;
  void (*write)(Sink&, const R&) = nullptr;

  // The same field, also read under `other` (`w` for `width`). A key met
  // twice under either spelling is a duplicate named by the main key.
  constexpr Field also(std::string_view other) const {
    Field f = *this;
    f.alias = other;
    return f;
  }
};

// A record: the name used in failure texts ("struct WindowState",
// "struct variant Cmd::Navigate"), its fields in declaration order (also the
// order of the array form and of written text), and the instance whose
// values absent Defaulted members take (R{} when null).
template <class R>
struct Record {
  std::string_view name;
  std::span<const Field<R>> fields;
  R (*absent)() = nullptr;
};

template <class R>
concept HasRecord = requires {
  { json_record(Tag<R>{}) } -> std::same_as<const Record<R>&>;
};

namespace detail {

template <class M>
struct MemberOf;

template <class C, class V>
struct MemberOf<V C::*> {
  using Class = C;
  using Type = V;
};

template <auto M>
using ClassOf = typename MemberOf<decltype(M)>::Class;
template <auto M>
using TypeOf = typename MemberOf<decltype(M)>::Type;

template <auto M, class C>
struct MemberOps {
  static Status read(Source& source, ClassOf<M>& record) { return C::read(source, record.*M); }
  static void write(Sink& sink, const ClassOf<M>& record) { C::write(sink, record.*M); }
};

template <auto M, class C>
constexpr Field<ClassOf<M>> make_field(std::string_view key, Presence presence) {
  return {key, {}, presence, &MemberOps<M, C>::read, &MemberOps<M, C>::write};
}

// Failure texts shared by every record reader.
Error missing_field(Source& source, std::string_view key);
Error array_too_short(Source& source, std::size_t received, std::string_view record_name, std::size_t fields);

}  // namespace detail

template <auto M, class C = Codec<detail::TypeOf<M>>>
constexpr Field<detail::ClassOf<M>> required(std::string_view key) {
  return detail::make_field<M, C>(key, Presence::Required);
}

template <auto M, class C = Codec<detail::TypeOf<M>>>
constexpr Field<detail::ClassOf<M>> optional(std::string_view key) {
  return detail::make_field<M, C>(key, Presence::Optional);
}

template <auto M, class C = Codec<detail::TypeOf<M>>>
constexpr Field<detail::ClassOf<M>> defaulted(std::string_view key) {
  return detail::make_field<M, C>(key, Presence::Defaulted);
}

// The members of a record the source has just opened in `form`, by the
// rules of read_record below, and its end. Members may already have been taken
// from it (a message's tag): the record's own then follow them. `reserved`
// names a key that may not stand among the members (that tag): meeting it
// fails as a duplicate. A reader of text passed as itself is called
// directly, without going through the Source interface.
template <class S, class R>
Status read_record_members(S& source, const Record<R>& record, Form form, R& out, std::string_view reserved = {}) {
  static constexpr std::size_t kMaxFields = 128;
  if (record.fields.size() > kMaxFields) broken_invariant("record with too many fields");
  out = record.absent ? record.absent() : R{};
  if (form == Form::Array) {
    std::size_t received = 0;
    for (const Field<R>& field : record.fields) {
      auto more = source.next_element();
      if (!more) return more.error();
      if (!*more) {
        if (field.presence == Presence::Defaulted) continue;
        return detail::array_too_short(source, received, record.name, record.fields.size());
      }
      ORVEL_TRY(field.read(source, out));
      ++received;
    }
    return source.end_seq();
  }
  std::bitset<kMaxFields> seen;
  std::string_view key;
  std::size_t next = 0;
  while (true) {
    auto more = source.next_key(key);
    if (!more) return more.error();
    if (!*more) break;
    if (!reserved.empty() && key == reserved) return source.duplicate(reserved);
    // Members mostly come in declaration order, so the field after the last
    // one found is tried first; no two fields share a key or an alias.
    auto names = [&](const Field<R>& field) {
      return field.key == key || (!field.alias.empty() && field.alias == key);
    };
    std::size_t index = next;
    if (index >= record.fields.size() || !names(record.fields[index])) {
      index = 0;
      while (index < record.fields.size() && !names(record.fields[index])) ++index;
    }
    if (index == record.fields.size()) {
      ORVEL_TRY(source.enter_value());
      ORVEL_TRY(source.skip());
      continue;
    }
    const Field<R>& field = record.fields[index];
    if (seen[index]) return source.duplicate(field.key);
    ORVEL_TRY(source.enter_value());
    ORVEL_TRY(field.read(source, out));
    seen[index] = true;
    next = index + 1;
  }
  ORVEL_TRY(source.end_map());
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    if (!seen[i] && record.fields[i].presence == Presence::Required) {
      return detail::missing_field(source, record.fields[i].key);
    }
  }
  return {};
}

// Reads one record, object or array form, by the rules every record follows:
// object keys compared byte for byte after unescaping, unknown keys skipped
// (even repeated), a known key given twice fails "duplicate field `k`" at
// once, the first missing required member in declaration order fails
// "missing field `k`"; an array gives the members in declaration order, a
// short one fails "invalid length {n}, expected struct X with N elements",
// surplus elements fail as the source words it.
template <class R>
Status read_record(Source& source, const Record<R>& record, R& out) {
  auto form = source.begin_record(record.name);
  if (!form) return form.error();
  return read_record_members(source, record, *form, out);
}

// Writes every member under its main key, in declaration order.
template <class R>
void write_record(Sink& sink, const Record<R>& record, const R& value) {
  sink.begin_object();
  for (const Field<R>& field : record.fields) {
    sink.key(field.key);
    field.write(sink, value);
  }
  sink.end_object();
}

template <HasRecord R>
struct Codec<R> {
  static Status read(Source& source, R& out) { return read_record(source, json_record(Tag<R>{}), out); }
  static void write(Sink& sink, const R& value) { write_record(sink, json_record(Tag<R>{}), value); }
};

}  // namespace orvel::json
