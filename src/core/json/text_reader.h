#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/buffered.h"
#include "core/json/source.h"
#include "core/json/string_scan.h"

namespace orvel::json {

// Reads JSON text in one pass, straight into the caller's records. It keeps
// a byte position, a scratch buffer for strings with escapes, and a nesting
// budget: every typed object or array entered takes one level and gives it
// back on leaving; taking the last level fails "recursion limit exceeded",
// so with the usual budget of 128 at most 127 levels nest. Values skipped
// under unknown keys take no budget and are scanned without recursion.
//
// Failures end with " at line L column C": lines count from 1, columns are
// bytes from the start of the line, and the empty text is line 1 column 0.
class TextReader final : public Source {
 public:
  static constexpr int kDefaultBudget = 128;

  explicit TextReader(std::string_view text, int budget = kDefaultBudget);

  // After the value: only space, tab, line feed and carriage return may
  // follow ("trailing characters").
  Status finish();

  // A message's member kept as it stands, object keys in text order: the
  // value is appended after the last node of `out`.
  Status read_buffered(Buffered& out);
  // A variant name given as a string ("variant identifier" otherwise).
  Result<std::size_t> read_identifier(std::span<const std::string_view> names);
  void skip_whitespace();
  std::size_t offset() const { return pos_; }

  // Where the reader stands, to read the same text again from there.
  struct Mark {
    std::size_t pos = 0;
    int budget = 0;
    std::size_t depth = 0;
  };
  Mark mark() const { return {pos_, budget_, frames_.size()}; }
  void rewind(const Mark& mark);

  // While one lives, a container skipped takes budget as one read does, so
  // that a value read in one pass fails where the same value kept whole
  // (read_buffered) would.
  class CountedSkips {
   public:
    explicit CountedSkips(TextReader& reader) : reader_(reader), was_(reader.count_skips_) {
      reader.count_skips_ = true;
    }
    ~CountedSkips() { reader_.count_skips_ = was_; }
    CountedSkips(const CountedSkips&) = delete;
    CountedSkips& operator=(const CountedSkips&) = delete;

   private:
    TextReader& reader_;
    bool was_;
  };

  Error fail(std::string message) override;
  Result<bool> read_bool() override;
  Result<std::string> read_string() override;
  Result<Number> read_number(std::string_view expected) override;
  Result<bool> read_null() override;
  Status read_any(Value& out) override;
  Status skip() override;
  Result<std::size_t> read_variant(std::span<const std::string_view> names) override;
  // The containers' calls take the usual shape (no white space, a level to
  // spare) inline, and leave every other case to the full reading.
  Result<Form> begin_record(std::string_view expected) override;
  Status begin_seq(std::string_view expected) override;
  Status begin_map(std::string_view expected) override;
  Result<bool> next_element() override;
  Result<bool> next_key(std::string_view& key) override;
  Status enter_value() override;
  Status end_seq() override;
  Status end_map() override;
  Error duplicate(std::string_view key) override;

 private:
  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  int peek_ws();
  Error error_at(std::size_t offset, std::string_view message) const;
  Error error_here(std::string_view message) const;  // where the reader stands
  Error error_next(std::string_view message) const;  // at the byte about to be read
  Status take_level();
  Result<char> open_container(std::string_view openers, std::string_view expected);
  // True, with the reader on the next member's first byte, when the open
  // container has one more; the usual case only, false for any other.
  bool next_member_plain(char closing, bool& more);
  Result<bool> next_member(char closing, std::string_view eof, std::string_view no_separator);
  Result<Form> open_record(std::string_view expected);
  Result<bool> read_next_key(std::string_view& key);
  Status read_colon();
  Status close_map();
  void give_level() { ++budget_; }
  Status parse_ident(std::string_view rest);
  bool parse_short_number(Number& out);
  Status parse_number(Number& out);
  Status scan_number(bool skipping);
  Status parse_string(std::string& out);
  Status string_body(std::string* out);
  // After the opening quote: the string's content, escapes decoded. Most
  // strings have no escape: they are seen where they stand in the text.
  Status string_view_body(std::string_view& out, std::string& scratch);
  Status string_view_rest(std::string_view& out, std::string& scratch);
  Status parse_escape(std::string& out);
  Error invalid_type_here(std::string_view expected);

  std::string_view text_;
  std::size_t pos_ = 0;
  int budget_;
  bool count_skips_ = false;
  // One byte for each open container, innermost last: whether its first
  // member is still to come. Kept in a string, whose own room holds the few
  // levels a message nests without allocating.
  std::string frames_;
  std::string scratch_;      // strings with escapes
  std::string key_scratch_;  // keys with escapes
};

inline bool TextReader::next_member_plain(char closing, bool& more) {
  const std::size_t size = text_.size();
  if (pos_ >= size) return false;
  const char c = text_[pos_];
  if (c == closing) {
    more = false;
    return true;
  }
  char& first = frames_.back();
  if (first) {
    if (static_cast<unsigned char>(c) <= ' ') return false;
    first = 0;
  } else {
    if (c != ',' || pos_ + 1 >= size) return false;
    const char next = text_[pos_ + 1];
    if (static_cast<unsigned char>(next) <= ' ' || next == closing) return false;
    ++pos_;
  }
  more = true;
  return true;
}

inline Status TextReader::string_view_body(std::string_view& out, std::string& scratch) {
  bool ascii = true;
  const std::size_t end = detail::plain_run_end(text_, pos_, ascii);
  if (!ascii || end >= text_.size() || text_[end] != '"') return string_view_rest(out, scratch);
  out = std::string_view(text_.data() + pos_, end - pos_);
  pos_ = end + 1;
  return {};
}

inline Result<Form> TextReader::begin_record(std::string_view expected) {
  if (pos_ < text_.size() && budget_ > 1) {
    const char c = text_[pos_];
    if (c == '{' || c == '[') {
      --budget_;
      ++pos_;
      frames_.push_back(1);
      return c == '{' ? Form::Object : Form::Array;
    }
  }
  return open_record(expected);
}

inline Result<bool> TextReader::next_key(std::string_view& key) {
  bool more = false;
  if (next_member_plain('}', more)) {
    if (!more) return false;
    if (text_[pos_] != '"') return error_next("key must be a string");
    ++pos_;
    ORVEL_TRY(string_view_body(key, key_scratch_));
    return true;
  }
  return read_next_key(key);
}

inline Status TextReader::enter_value() {
  if (pos_ < text_.size() && text_[pos_] == ':') {
    ++pos_;
    return {};
  }
  return read_colon();
}

inline Status TextReader::end_map() {
  if (pos_ < text_.size() && text_[pos_] == '}') {
    ++pos_;
    frames_.pop_back();
    give_level();
    return {};
  }
  return close_map();
}

}  // namespace orvel::json
