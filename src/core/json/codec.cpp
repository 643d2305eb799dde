/*
 * Moves single values between a Source or Sink and C++ types. The integer codecs share one helper
 * that checks kind and width. The readers assign out only on success, so a failed read leaves the
 * caller's value as it was.
 */
#include "core/json/codec.h"

#include <limits>

#include "core/json/error_text.h"

namespace orvel::json {

namespace {

// An integer of type Int: within the width, or "invalid value"; floats and
// other kinds are "invalid type".
template <class Int>
Status read_integer(Source& source, Int& out, std::string_view expected) {
  auto n = source.read_number(expected);
  if (!n) return n.error();
  switch (n->kind) {
    case Number::Kind::Unsigned:
      // Compared in 64 bits, before the cast could cut anything off: for int32_t 2147483647 passes
      // and 2147483648 is an invalid value.
      if (n->u <= static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
        out = static_cast<Int>(n->u);
        return {};
      }
      break;
    case Number::Kind::Negative:
      // For an unsigned type no negative number fits, so -1 read as u32 is an invalid value, not
      // an invalid type.
      if constexpr (std::numeric_limits<Int>::is_signed) {
        if (n->i >= static_cast<int64_t>(std::numeric_limits<Int>::min())) {
          out = static_cast<Int>(n->i);
          return {};
        }
      }
      break;
    case Number::Kind::Float: return source.fail(text::invalid_type(text::number_value(*n), expected));
  }
  return source.fail(text::invalid_value(text::number_value(*n), expected));
}

// Non-negative values take the Unsigned kind whatever their C++ type, so 5 is unsigned and -5
// negative.
Number signed_number(int64_t value) {
  return value < 0 ? Number::negative_int(value) : Number::unsigned_int(static_cast<uint64_t>(value));
}

}  // namespace

Status Codec<bool>::read(Source& source, bool& out) {
  auto b = source.read_bool();
  if (!b) return b.error();
  out = *b;
  return {};
}

Status Codec<std::string>::read(Source& source, std::string& out) {
  auto s = source.read_string();
  if (!s) return s.error();
  out = std::move(*s);
  return {};
}

Status Codec<uint32_t>::read(Source& source, uint32_t& out) {
  return read_integer(source, out, "u32");
}

Status Codec<uint64_t>::read(Source& source, uint64_t& out) {
  return read_integer(source, out, "u64");
}

Status Codec<int32_t>::read(Source& source, int32_t& out) {
  return read_integer(source, out, "i32");
}

void Codec<int32_t>::write(Sink& sink, int32_t value) {
  sink.number(signed_number(value));
}

Status Codec<int64_t>::read(Source& source, int64_t& out) {
  return read_integer(source, out, "i64");
}

void Codec<int64_t>::write(Sink& sink, int64_t value) {
  sink.number(signed_number(value));
}

Status Codec<double>::read(Source& source, double& out) {
  auto n = source.read_number("f64");
  if (!n) return n.error();
  // Integers are accepted too, but above 2^53 they may be rounded: 9007199254740993 becomes
  // 9007199254740992.
  switch (n->kind) {
    case Number::Kind::Unsigned: out = static_cast<double>(n->u); break;
    case Number::Kind::Negative: out = static_cast<double>(n->i); break;
    case Number::Kind::Float: out = n->f; break;
  }
  return {};
}

// Has the range of u64; only the type named in the error differs.
Status UsizeCodec::read(Source& source, uint64_t& out) {
  return read_integer(source, out, "usize");
}

Error tuple_too_short(Source& source, std::size_t length) {
  // The array's end was seen; step over it so a text failure points past it.
  if (Status closed = source.end_seq(); !closed) return closed.error();
  // Reached only when the array closed properly; otherwise the failure of end_seq is returned
  // instead of the length error.
  return source.fail(text::invalid_length(length, "a tuple of size 2"));
}

}  // namespace orvel::json
