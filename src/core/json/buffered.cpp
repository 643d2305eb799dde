#include "core/json/buffered.h"

#include <nlohmann/json.hpp>

namespace orvel::json {

Buffered Buffered::null() {
  return {};
}

Buffered Buffered::of(bool b) {
  Buffered v;
  v.kind = Kind::Bool;
  v.boolean = b;
  return v;
}

Buffered Buffered::of(Number n) {
  Buffered v;
  v.kind = Kind::Number;
  v.number = n;
  return v;
}

Buffered Buffered::of(std::string s) {
  Buffered v;
  v.kind = Kind::String;
  v.string = std::move(s);
  return v;
}

Buffered Buffered::array() {
  Buffered v;
  v.kind = Kind::Array;
  return v;
}

Buffered Buffered::object() {
  Buffered v;
  v.kind = Kind::Object;
  return v;
}

Buffered Buffered::array(std::vector<Buffered> elements) {
  Buffered v;
  v.kind = Kind::Array;
  v.elements = std::move(elements);
  return v;
}

Buffered Buffered::object(std::vector<BufferedEntry> entries) {
  Buffered v;
  v.kind = Kind::Object;
  v.entries = std::move(entries);
  return v;
}

Buffered to_buffered(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean: return Buffered::of(value.get<bool>());
    case Value::value_t::number_unsigned: return Buffered::of(Number::unsigned_int(value.get<uint64_t>()));
    case Value::value_t::number_integer: {
      // A value built from a signed C++ integer holds non-negative numbers
      // as signed; they read as the unsigned integers they are.
      int64_t i = value.get<int64_t>();
      return Buffered::of(i < 0 ? Number::negative_int(i) : Number::unsigned_int(static_cast<uint64_t>(i)));
    }
    case Value::value_t::number_float: return Buffered::of(Number::floating(value.get<double>()));
    case Value::value_t::string: return Buffered::of(value.get<std::string>());
    case Value::value_t::array: {
      std::vector<Buffered> elements;
      elements.reserve(value.size());
      for (const Value& e : value) elements.push_back(to_buffered(e));
      return Buffered::array(std::move(elements));
    }
    case Value::value_t::object: {
      std::vector<BufferedEntry> entries;
      entries.reserve(value.size());
      for (const auto& [k, v] : value.items()) entries.push_back({k, to_buffered(v)});
      return Buffered::object(std::move(entries));
    }
    case Value::value_t::binary: {
      std::vector<Buffered> elements;
      for (uint8_t b : value.get_binary()) elements.push_back(Buffered::of(Number::unsigned_int(b)));
      return Buffered::array(std::move(elements));
    }
    case Value::value_t::null:
    case Value::value_t::discarded: break;
  }
  return Buffered::null();
}

void to_value(const Buffered& buffered, Value& out) {
  switch (buffered.kind) {
    case Buffered::Kind::Null: out = nullptr; return;
    case Buffered::Kind::Bool: out = buffered.boolean; return;
    case Buffered::Kind::Number:
      switch (buffered.number.kind) {
        case Number::Kind::Unsigned: out = buffered.number.u; return;
        case Number::Kind::Negative: out = buffered.number.i; return;
        case Number::Kind::Float: out = buffered.number.f; return;
      }
      return;
    case Buffered::Kind::String: out = buffered.string; return;
    case Buffered::Kind::Array:
      out = Value::array();
      for (const Buffered& e : buffered.elements) {
        Value v;
        to_value(e, v);
        out.push_back(std::move(v));
      }
      return;
    case Buffered::Kind::Object:
      out = Value::object();
      for (const BufferedEntry& e : buffered.entries) to_value(e.value, out[e.key]);
      return;
  }
}

}  // namespace orvel::json
