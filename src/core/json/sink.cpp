/*
 * Turns a stream of sink calls into JSON text or into a value in memory. TextSink appends as it
 * goes, with a stack of flags and a pending-key mark deciding where commas and line breaks belong.
 * ValueSink keeps a stack of pointers to the open containers and puts each new value in the
 * innermost one. Both rely on balanced begin and end calls, and on a key before each member's
 * value.
 */
#include "core/json/sink.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

namespace orvel::json {

namespace {

void append_number(std::string& out, const Number& n) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars has room and its
  // error code needs no check.
  char buf[24];
  switch (n.kind) {
    case Number::Kind::Unsigned: {
      auto end = std::to_chars(buf, buf + sizeof buf, n.u).ptr;
      out.append(buf, end);
      return;
    }
    case Number::Kind::Negative: {
      auto end = std::to_chars(buf, buf + sizeof buf, n.i).ptr;
      out.append(buf, end);
      return;
    }
    case Number::Kind::Float: out += format_float(n.f); return;
  }
}

// Walks a value in memory into any sink.
void write_value(Sink& sink, const Value& v) {
  switch (v.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded: sink.null(); return;
    case Value::value_t::boolean: sink.boolean(v.get<bool>()); return;
    case Value::value_t::number_unsigned: sink.number(Number::unsigned_int(v.get<uint64_t>())); return;
    case Value::value_t::number_integer: {
      int64_t i = v.get<int64_t>();
      // A signed value may still be zero or more; it goes out as unsigned so that the Negative
      // kind holds only numbers below zero.
      sink.number(i < 0 ? Number::negative_int(i) : Number::unsigned_int(static_cast<uint64_t>(i)));
      return;
    }
    case Value::value_t::number_float: sink.number(Number::floating(v.get<double>())); return;
    case Value::value_t::string: sink.string(v.get_ref<const std::string&>()); return;
    case Value::value_t::array:
      sink.begin_array();
      // Recursion goes one call deeper for each level of nesting.
      for (const Value& e : v) write_value(sink, e);
      sink.end_array();
      return;
    case Value::value_t::object:
      sink.begin_object();
      for (const auto& [k, e] : v.items()) {
        sink.key(k);
        write_value(sink, e);
      }
      sink.end_object();
      return;
    case Value::value_t::binary:
      sink.begin_array();
      // JSON has no binary type, so the bytes become an array of numbers from 0 to 255.
      for (uint8_t b : v.get_binary()) sink.number(Number::unsigned_int(b));
      sink.end_array();
      return;
  }
}

// Whether none of the eight bytes at `p` needs escaping: no control
// character, quote or backslash. Most text is skipped this way, a word at
// a time.
bool plain_word(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  // A zero byte borrows when 1 is subtracted and so sets its high bit. A borrow can wrongly mark a
  // higher byte, but only when a lower one is truly zero, so the test of the whole word stays
  // exact.
  const auto has_zero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  // Masking with ~w drops bytes from 0x80 up, so UTF-8 text counts as plain.
  const uint64_t below_space = (w - kOnes * 0x20) & ~w & kHighs;
  return (below_space | has_zero(w ^ (kOnes * '"')) | has_zero(w ^ (kOnes * '\\'))) == 0;
}

}  // namespace

void append_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size();) {
    // Plain bytes are only stepped over here; run still marks where the uncopied text starts, and
    // the whole stretch is appended at the next escape or at the end.
    if (s.size() - i >= 8 && plain_word(s.data() + i)) {
      i += 8;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // i is already past the byte to escape, so the plain text before it ends at i - 1.
    out.append(s.substr(run, i - 1 - run));
    run = i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s.substr(run));
  out += '"';
}

void TextSink::indent() {
  if (layout_ != Layout::Pretty) return;
  out_ += '\n';
  out_.append(2 * filled_.size(), ' ');
}

// Before an element of an array or a member of an object: the separator and
// the new line that puts it in place.
void TextSink::next_member() {
  // Needs an open container, as back() on an empty vector is undefined.
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  indent();
}

void TextSink::before_value() {
  // The key has already written the separator and indentation for this member.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!filled_.empty()) next_member();
}

void TextSink::open(char bracket) {
  // Must come before the push: the separator belongs to the enclosing container, not the new one.
  before_value();
  out_ += bracket;
  filled_.push_back(false);
}

void TextSink::close(char bracket) {
  const bool filled = filled_.back();
  // Popped before indenting, so the closing bracket lines up with the line that opened the
  // container.
  filled_.pop_back();
  if (filled) indent();
  out_ += bracket;
}

void TextSink::null() {
  before_value();
  out_ += "null";
}

void TextSink::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void TextSink::number(const Number& n) {
  before_value();
  append_number(out_, n);
}

void TextSink::string(std::string_view s) {
  before_value();
  append_string(out_, s);
}

void TextSink::begin_array() {
  open('[');
}

void TextSink::end_array() {
  close(']');
}

void TextSink::begin_object() {
  open('{');
}

void TextSink::key(std::string_view k) {
  next_member();
  append_string(out_, k);
  out_ += layout_ == Layout::Pretty ? ": " : ":";
  after_key_ = true;
}

void TextSink::end_object() {
  close('}');
}

void TextSink::value(const Value& v) {
  write_value(*this, v);
}

// The pointers in open stay valid because only the innermost container grows; its parent gets no
// new element until the child is closed and popped. One key is enough, since place uses it before
// a nested object can overwrite it.
struct ValueSink::State {
  Value root;
  std::vector<Value*> open;
  std::string key;

  // Places a finished scalar or a new container where the next value goes.
  Value& place(Value v) {
    if (open.empty()) {
      root = std::move(v);
      return root;
    }
    Value& parent = *open.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return parent.back();
    }
    // A repeated key finds the existing slot, so the later value replaces the earlier one.
    Value& slot = parent[key];
    slot = std::move(v);
    return slot;
  }
};

ValueSink::ValueSink() : state_(std::make_unique<State>()) {}

ValueSink::~ValueSink() = default;

void ValueSink::take(Value& out) {
  out = std::move(state_->root);
}

void ValueSink::null() {
  state_->place(nullptr);
}

void ValueSink::boolean(bool b) {
  state_->place(b);
}

void ValueSink::number(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: state_->place(n.u); return;
    case Number::Kind::Negative: state_->place(n.i); return;
    case Number::Kind::Float: state_->place(n.f); return;
  }
}

void ValueSink::string(std::string_view s) {
  state_->place(std::string(s));
}

void ValueSink::begin_array() {
  state_->open.push_back(&state_->place(Value::array()));
}

void ValueSink::end_array() {
  state_->open.pop_back();
}

void ValueSink::begin_object() {
  state_->open.push_back(&state_->place(Value::object()));
}

void ValueSink::key(std::string_view k) {
  state_->key = k;
}

void ValueSink::end_object() {
  state_->open.pop_back();
}

void ValueSink::value(const Value& v) {
  // Places the whole tree at once instead of walking it call by call as TextSink does.
  state_->place(v);
}

std::string write_text(const Value& value, Layout layout) {
  TextSink sink(layout);
  sink.value(value);
  return sink.take();
}

}  // namespace orvel::json
