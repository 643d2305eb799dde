#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/number.h"
#include "core/json/value.h"

namespace orvel::json {

// Where typed writers put their values: JSON text (TextSink) or a value in
// memory (ValueSink). Records write their members in declaration order; a
// value sorts its object keys by bytes whatever the order they came in.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void null() = 0;
  virtual void boolean(bool b) = 0;
  virtual void number(const Number& n) = 0;
  virtual void string(std::string_view s) = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void begin_object() = 0;
  virtual void key(std::string_view k) = 0;
  virtual void end_object() = 0;
  virtual void value(const Value& v) = 0;
};

// Appends `s` as a quoted JSON string, escaped as TextSink writes strings.
void append_string(std::string& out, std::string_view s);

enum class Layout {
  // Two spaces per level, one member or element per line, `"key": value`,
  // empty arrays and objects as [] and {}, no line break at the end.
  Pretty,
  // No space and no line break at all.
  Compact,
};

// Writes JSON text. Strings escape `"`, `\`, \b \t \n \f \r and the other
// bytes below 0x20 as \u00xx; every other byte goes out as it is. Integers
// are written in full, floats by format_float (not finite: null).
class TextSink final : public Sink {
 public:
  explicit TextSink(Layout layout) : layout_(layout) {}

  std::string take() { return std::move(out_); }
  // Room for a text of about this many bytes, so a large one is not copied
  // as it grows.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  void null() override;
  void boolean(bool b) override;
  void number(const Number& n) override;
  void string(std::string_view s) override;
  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void key(std::string_view k) override;
  void end_object() override;
  void value(const Value& v) override;

 private:
  void before_value();
  void next_member();
  void open(char bracket);
  void close(char bracket);
  void indent();

  Layout layout_;
  std::string out_;
  std::vector<bool> filled_;  // per open container: something was written in it
  bool after_key_ = false;    // a key was written and waits for its value
};

// Builds a value in memory.
class ValueSink final : public Sink {
 public:
  ValueSink();
  ~ValueSink() override;

  // The finished value; call once, after the outermost value was written.
  void take(Value& out);

  void null() override;
  void boolean(bool b) override;
  void number(const Number& n) override;
  void string(std::string_view s) override;
  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void key(std::string_view k) override;
  void end_object() override;
  void value(const Value& v) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// JSON text of a value in memory.
std::string write_text(const Value& value, Layout layout);

}  // namespace orvel::json
