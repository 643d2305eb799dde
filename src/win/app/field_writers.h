#pragma once

// Members of records written straight to a sink, for records built by hand:
// the key, then the value in its usual JSON form. Callers write the keys of
// an object in byte order, the order every object of a value has.

#include <optional>
#include <string_view>

#include "core/json/codec.h"
#include "core/json/sink.h"

namespace orvel::win {

template <class T>
void put(json::Sink& sink, std::string_view key, const T& value) {
  sink.key(key);
  json::Codec<T>::write(sink, value);
}

inline void put_text(json::Sink& sink, std::string_view key, std::string_view text) {
  sink.key(key);
  sink.string(text);
}

inline void put_null(json::Sink& sink, std::string_view key) {
  sink.key(key);
  sink.null();
}

}  // namespace orvel::win
