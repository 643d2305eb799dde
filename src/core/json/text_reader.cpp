#include "core/json/text_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/json/error_text.h"
#include "core/text/utf8.h"

namespace orvel::json {

namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kOutOfRange = "number out of range";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kEndOfHexEscape = "unexpected end of hex escape";

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Beyond the double range or below it: the power of ten of the literal's
// first significant digit, plus its exponent, tells the two apart.
bool overflows(std::string_view literal) {
  if (literal.front() == '-') literal.remove_prefix(1);
  std::size_t e = literal.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = literal.substr(e + 1);
    const bool negative = digits.front() == '-';
    if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
    if (negative) exponent = -exponent;
  }
  std::string_view mantissa = literal.substr(0, e);
  std::size_t point = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  long long power = 0;
  if (std::size_t j = whole.find_first_not_of('0'); j != std::string_view::npos) {
    power = static_cast<long long>(whole.size() - 1 - j);
  } else if (std::size_t k = fraction.find_first_not_of('0'); k != std::string_view::npos) {
    power = -static_cast<long long>(k + 1);
  } else {
    return false;
  }
  return power + exponent > 0;
}

// Beyond the double range; a literal below it reads as zero.
bool out_of_range(std::string_view literal) {
  double value = 0;
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  return ec == std::errc::result_out_of_range && overflows(literal);
}

}  // namespace

TextReader::TextReader(std::string_view text, int budget) : text_(text), budget_(budget) {}

void TextReader::skip_whitespace() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
    ++pos_;
  }
}

int TextReader::peek_ws() {
  // Most values and separators follow one another without white space.
  if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') {
    return static_cast<unsigned char>(text_[pos_]);
  }
  skip_whitespace();
  return peek();
}

Error TextReader::error_at(std::size_t offset, std::string_view message) const {
  std::string_view before = text_.substr(0, offset);
  std::size_t line_start = before.rfind('\n');
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.begin() + line_start, '\n'));
  return orvel::fail(std::string(message) + " at line " + std::to_string(line) + " column " +
                     std::to_string(offset - line_start));
}

Error TextReader::error_here(std::string_view message) const {
  return error_at(pos_, message);
}

Error TextReader::error_next(std::string_view message) const {
  return error_at(std::min(pos_ + 1, text_.size()), message);
}

Error TextReader::fail(std::string message) {
  return error_here(message);
}

Status TextReader::finish() {
  if (peek_ws() >= 0) return error_next(kTrailingCharacters);
  return {};
}

void TextReader::rewind(const Mark& mark) {
  if (mark.depth > frames_.size()) broken_invariant("JSON text rewound past a container it had left");
  pos_ = mark.pos;
  budget_ = mark.budget;
  frames_.resize(mark.depth);
}

Status TextReader::take_level() {
  if (--budget_ == 0) return error_next("recursion limit exceeded");
  return {};
}

Status TextReader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ >= text_.size()) return error_here(kEofValue);
    if (text_[pos_++] != expected) return error_here("expected ident");
  }
  return {};
}

// The extent of a number, checked as the reader of values does; a skipped
// number that ends too early is an invalid number rather than an early end.
Status TextReader::scan_number(bool skipping) {
  const std::string_view eof = skipping ? kInvalidNumber : kEofValue;
  if (peek() == '-') ++pos_;
  if (pos_ >= text_.size()) return error_here(eof);
  char first = text_[pos_++];
  if (first == '0') {
    if (is_digit(peek())) return error_next(kInvalidNumber);
  } else if (is_digit(first)) {
    while (is_digit(peek())) ++pos_;
  } else {
    return error_here(kInvalidNumber);
  }
  if (peek() == '.') {
    ++pos_;
    if (!is_digit(peek())) return error_next(peek() < 0 ? eof : kInvalidNumber);
    while (is_digit(peek())) ++pos_;
  }
  if (peek() == 'e' || peek() == 'E') {
    ++pos_;
    if (peek() == '+' || peek() == '-') ++pos_;
    if (pos_ >= text_.size()) return error_here(eof);
    if (!is_digit(text_[pos_++])) return error_here(kInvalidNumber);
    while (is_digit(peek())) ++pos_;
  }
  return {};
}

// The usual numbers, read as they are scanned: an integer of at most 18
// digits without a leading zero, or digits '.' digits without an exponent,
// of at most 15 digits in all, read as its digits over a power of ten. Both
// of those are exact doubles, so their quotient is the correctly rounded
// value the full reading gives. False, with nothing consumed, for any other.
bool TextReader::parse_short_number(Number& out) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr std::size_t kMaxFractionDigits = 15;
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  std::size_t at = pos_;
  const bool negative = at < size && data[at] == '-';
  if (negative) ++at;
  const std::size_t first = at;
  uint64_t digits = 0;
  while (at < size && is_digit(data[at]) && at - first < 18)
    digits = digits * 10 + static_cast<uint64_t>(data[at++] - '0');
  const std::size_t whole = at - first;
  if (whole == 0 || (whole > 1 && data[first] == '0')) return false;
  char next = at < size ? data[at] : '\0';
  if (next != '.') {
    if (is_digit(next) || next == 'e' || next == 'E' || (negative && digits == 0)) return false;
    pos_ = at;
    out = negative ? Number::negative_int(static_cast<int64_t>(0 - digits)) : Number::unsigned_int(digits);
    return true;
  }
  const std::size_t point = at++;
  while (at < size && is_digit(data[at])) digits = digits * 10 + static_cast<uint64_t>(data[at++] - '0');
  const std::size_t fraction = at - point - 1;
  if (fraction == 0 || whole + fraction > kMaxFractionDigits) return false;
  next = at < size ? data[at] : '\0';
  if (next == 'e' || next == 'E') return false;
  const double value = static_cast<double>(digits) / kPowers[fraction];
  pos_ = at;
  out = Number::floating(negative ? -value : value);
  return true;
}

Status TextReader::parse_number(Number& out) {
  if (parse_short_number(out)) return {};
  const std::size_t start = pos_;
  ORVEL_TRY(scan_number(false));
  std::string_view literal = text_.substr(start, pos_ - start);
  const bool negative = literal.front() == '-';
  const std::string_view digits = negative ? literal.substr(1) : literal;
  if (std::all_of(digits.begin(), digits.end(), is_digit)) {
    uint64_t magnitude = 0;
    bool fits = true;
    if (digits.size() <= 19) {
      // Nineteen digits always fit in 64 bits.
      for (char d : digits) magnitude = magnitude * 10 + static_cast<uint64_t>(d - '0');
    } else {
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      fits = ec == std::errc();
    }
    if (fits) {
      if (!negative) {
        out = Number::unsigned_int(magnitude);
        return {};
      }
      // -0 and magnitudes beyond the signed range are floats.
      if (magnitude != 0 && magnitude <= (uint64_t{1} << 63)) {
        out = Number::negative_int(static_cast<int64_t>(0 - magnitude));
        return {};
      }
    }
  }
  double value = 0;
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (overflows(literal)) return error_here(kOutOfRange);
    value = negative ? -0.0 : 0.0;
  }
  out = Number::floating(value);
  return {};
}

Status TextReader::parse_escape(std::string& out) {
  if (pos_ >= text_.size()) return error_here(kEofString);
  char c = text_[pos_++];
  switch (c) {
    case '"': out += '"'; return {};
    case '\\': out += '\\'; return {};
    case '/': out += '/'; return {};
    case 'b': out += '\b'; return {};
    case 'f': out += '\f'; return {};
    case 'n': out += '\n'; return {};
    case 'r': out += '\r'; return {};
    case 't': out += '\t'; return {};
    case 'u': break;
    default: return error_here(kInvalidEscape);
  }
  auto hex4 = [this](uint32_t& unit) -> Status {
    if (text_.size() - pos_ < 4) {
      pos_ = text_.size();
      return error_here(kEofString);
    }
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      int d = hex_digit(text_[pos_ + static_cast<std::size_t>(i)]);
      if (d < 0) {
        pos_ += 4;
        return error_here(kInvalidEscape);
      }
      unit = unit * 16 + static_cast<uint32_t>(d);
    }
    pos_ += 4;
    return {};
  };
  uint32_t unit = 0;
  ORVEL_TRY(hex4(unit));
  if (unit >= 0xDC00 && unit <= 0xDFFF) return error_here(kLoneSurrogate);
  if (unit < 0xD800 || unit > 0xDBFF) {
    orvel::text::append_utf8(out, unit);
    return {};
  }
  // A leading surrogate: its trailing half must follow as another \u escape.
  for (char expected : std::string_view("\\u")) {
    if (pos_ >= text_.size()) return error_here(kEofString);
    if (text_[pos_++] != expected) return error_here(kEndOfHexEscape);
  }
  uint32_t trail = 0;
  ORVEL_TRY(hex4(trail));
  if (trail < 0xDC00 || trail > 0xDFFF) return error_here(kLoneSurrogate);
  orvel::text::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
  return {};
}

// After the opening quote; the string's content, escapes decoded, in `out`.
Status TextReader::parse_string(std::string& out) {
  out.clear();
  return string_body(&out);
}

// After the opening quote: steps past the closing quote with the checks of
// every string, read or skipped alike (escapes, surrogate pairs, control
// characters, UTF-8), and appends the content, escapes decoded, to `out`
// when there is one.
Status TextReader::string_body(std::string* out) {
  std::string skipped_escape;
  bool valid = true;
  while (true) {
    // A run of plain bytes; only one that leaves ASCII needs the UTF-8 check.
    const std::size_t run = pos_;
    bool ascii = true;
    pos_ = detail::plain_run_end(text_, pos_, ascii);
    if (pos_ >= text_.size()) return error_here(kEofString);
    const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
    if (c != '"' && c != '\\') return error_here("control character (\\u0000-\\u001F) found while parsing a string");
    // An escape gives a whole character, so the content is UTF-8 exactly
    // when each run of bytes between escapes is.
    const std::string_view raw = text_.substr(run, pos_ - 1 - run);
    valid = valid && (ascii || orvel::text::is_valid_utf8(raw));
    if (out) out->append(raw);
    if (c == '"') {
      if (!valid) return error_here("invalid unicode code point");
      return {};
    }
    skipped_escape.clear();
    ORVEL_TRY(parse_escape(out ? *out : skipped_escape));
  }
}

// A string with an escape, or with bytes beyond ASCII, from its start: its
// content is decoded into `scratch` when it has an escape, so that its
// failures are those of every string.
Status TextReader::string_view_rest(std::string_view& out, std::string& scratch) {
  bool ascii = true;
  const std::size_t end = detail::plain_run_end(text_, pos_, ascii);
  if (end < text_.size() && text_[end] == '"') {
    const std::string_view content = text_.substr(pos_, end - pos_);
    if (orvel::text::is_valid_utf8(content)) {
      pos_ = end + 1;
      out = content;
      return {};
    }
  }
  scratch.clear();
  ORVEL_TRY(string_body(&scratch));
  out = scratch;
  return {};
}

// The value about to be read is not what the caller wanted: a scalar is
// read so that the failure can show it, and the failure stands at its last
// byte; a container is only peeked at and named, and the failure stands at
// its bracket.
Error TextReader::invalid_type_here(std::string_view expected) {
  std::string found;
  switch (peek()) {
    case 'n':
      ++pos_;
      if (Status s = parse_ident("ull"); !s) return s.error();
      found = text::kNull;
      break;
    case 't':
      ++pos_;
      if (Status s = parse_ident("rue"); !s) return s.error();
      found = text::bool_value(true);
      break;
    case 'f':
      ++pos_;
      if (Status s = parse_ident("alse"); !s) return s.error();
      found = text::bool_value(false);
      break;
    case '"':
      ++pos_;
      if (Status s = parse_string(scratch_); !s) return s.error();
      found = text::string_value(scratch_);
      break;
    case '[': return error_next(text::invalid_type(text::kSequence, expected));
    case '{': return error_next(text::invalid_type(text::kMap, expected));
    default: {
      if (peek() != '-' && !is_digit(peek())) return error_next(kExpectedValue);
      Number n;
      if (Status s = parse_number(n); !s) return s.error();
      found = text::number_value(n);
    }
  }
  return error_here(text::invalid_type(found, expected));
}

Result<bool> TextReader::read_bool() {
  switch (peek_ws()) {
    case -1: return error_next(kEofValue);
    case 't':
      ++pos_;
      ORVEL_TRY(parse_ident("rue"));
      return true;
    case 'f':
      ++pos_;
      ORVEL_TRY(parse_ident("alse"));
      return false;
    default: return invalid_type_here("a boolean");
  }
}

Result<std::string> TextReader::read_string() {
  int c = peek_ws();
  if (c < 0) return error_next(kEofValue);
  if (c != '"') return invalid_type_here("a string");
  ++pos_;
  std::string_view content;
  ORVEL_TRY(string_view_body(content, scratch_));
  return std::string(content);
}

Result<Number> TextReader::read_number(std::string_view expected) {
  int c = peek_ws();
  if (c < 0) return error_next(kEofValue);
  if (c != '-' && !is_digit(c)) return invalid_type_here(expected);
  Number n;
  ORVEL_TRY(parse_number(n));
  return n;
}

Result<bool> TextReader::read_null() {
  if (peek_ws() != 'n') return false;
  ++pos_;
  ORVEL_TRY(parse_ident("ull"));
  return true;
}

// Any value, built once as a buffered tree (keys in text order) and then
// handed over as a value, where a repeated key keeps its later value.
Status TextReader::read_any(Value& out) {
  Buffered tree;
  ORVEL_TRY(read_buffered(tree));
  to_value(tree, Buffered::kRoot, out);
  return {};
}

Status TextReader::read_buffered(Buffered& out) {
  switch (peek_ws()) {
    case -1: return error_next(kEofValue);
    case 'n':
      ++pos_;
      out.add_null();
      return parse_ident("ull");
    case 't':
      ++pos_;
      out.add_bool(true);
      return parse_ident("rue");
    case 'f':
      ++pos_;
      out.add_bool(false);
      return parse_ident("alse");
    case '"': {
      ++pos_;
      const std::size_t start = out.bytes().size();
      ORVEL_TRY(string_body(&out.bytes()));
      out.add_string_from(start);
      return {};
    }
    case '[': {
      ORVEL_TRY(begin_seq("a sequence"));
      const Buffered::Node array = out.open_array();
      std::size_t members = 0;
      while (true) {
        auto more = next_element();
        if (!more) return more.error();
        if (!*more) break;
        ORVEL_TRY(read_buffered(out));
        ++members;
      }
      ORVEL_TRY(end_seq());
      out.close(array, members);
      return {};
    }
    case '{': {
      ORVEL_TRY(begin_map("a map"));
      const Buffered::Node object = out.open_object();
      std::size_t members = 0;
      std::string_view key;
      while (true) {
        auto more = next_key(key);
        if (!more) return more.error();
        if (!*more) break;
        ORVEL_TRY(enter_value());
        out.add_key(key);
        ORVEL_TRY(read_buffered(out));
        ++members;
      }
      ORVEL_TRY(end_map());
      out.close(object, members);
      return {};
    }
    default: break;
  }
  if (peek() != '-' && !is_digit(peek())) return error_next(kExpectedValue);
  Number n;
  ORVEL_TRY(parse_number(n));
  out.add_number(n);
  return {};
}

// Steps over one value of any depth. The open containers are kept in a
// byte stack instead of the call stack, so no input can exhaust the stack.
Status TextReader::skip() {
  std::string& open = scratch_;
  open.clear();
  while (true) {
    bool opened = false;
    switch (peek_ws()) {
      case -1: return error_next(kEofValue);
      case 'n':
        ++pos_;
        ORVEL_TRY(parse_ident("ull"));
        break;
      case 't':
        ++pos_;
        ORVEL_TRY(parse_ident("rue"));
        break;
      case 'f':
        ++pos_;
        ORVEL_TRY(parse_ident("alse"));
        break;
      case '"':
        ++pos_;
        ORVEL_TRY(string_body(nullptr));
        break;
      case '[':
      case '{':
        // The levels a kept value would take: the open ones and this one.
        if (count_skips_ && static_cast<int>(open.size()) + 1 >= budget_) {
          return error_next("recursion limit exceeded");
        }
        open.push_back(text_[pos_++]);
        opened = true;
        break;
      default: {
        if (peek() != '-' && !is_digit(peek())) return error_next(kExpectedValue);
        // A number that could not be read is not stepped over either.
        const std::size_t start = pos_;
        ORVEL_TRY(scan_number(true));
        if (out_of_range(text_.substr(start, pos_ - start))) return error_here(kOutOfRange);
      }
    }
    // After a value: close every container that ends here, then step over
    // the comma (and the next key) before the next value.
    bool after_value = !opened;
    while (!open.empty()) {
      const char frame = open.back();
      const char closing = frame == '[' ? ']' : '}';
      int c = peek_ws();
      if (c == ',' && after_value) {
        ++pos_;
        break;
      }
      if (c == closing) {
        ++pos_;
        open.pop_back();
        after_value = true;
        continue;
      }
      if (c < 0) return error_next(frame == '[' ? kEofList : kEofObject);
      if (after_value) return error_next(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
      break;
    }
    if (open.empty()) return {};
    if (open.back() == '{') {
      int c = peek_ws();
      if (c < 0) return error_next(kEofObject);
      if (c != '"') return error_next("key must be a string");
      ++pos_;
      ORVEL_TRY(string_body(nullptr));
      c = peek_ws();
      if (c < 0) return error_next(kEofObject);
      if (c != ':') return error_next("expected `:`");
      ++pos_;
    }
  }
}

Result<std::size_t> TextReader::read_identifier(std::span<const std::string_view> names) {
  int c = peek_ws();
  if (c < 0) return error_next(kEofValue);
  if (c != '"') return invalid_type_here("variant identifier");
  ++pos_;
  std::string_view given;
  ORVEL_TRY(string_view_body(given, scratch_));
  // Most names differ from the one given in length or first letter, which
  // are compared before the bytes.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() == given.size() && (given.empty() || names[i][0] == given[0]) && names[i] == given) return i;
  }
  return error_here(text::unknown_variant(given, names));
}

Result<std::size_t> TextReader::read_variant(std::span<const std::string_view> names) {
  int c = peek_ws();
  if (c == '"') return read_identifier(names);
  if (c < 0) return error_next(kEofValue);
  if (c != '{') return error_next(kExpectedValue);
  ORVEL_TRY(take_level());
  ++pos_;
  auto index = read_identifier(names);
  if (!index) return index.error();
  ORVEL_TRY(enter_value());
  c = peek_ws();
  if (c < 0) return error_next(kEofValue);
  if (c != 'n') return invalid_type_here("unit");
  ++pos_;
  ORVEL_TRY(parse_ident("ull"));
  give_level();
  c = peek_ws();
  if (c < 0) return error_here(kEofObject);
  if (c != '}') return error_here(kExpectedValue);
  ++pos_;
  return *index;
}

// Opens a container that starts with one of `openers`, taking one level.
Result<char> TextReader::open_container(std::string_view openers, std::string_view expected) {
  int c = peek_ws();
  if (c < 0) return error_next(kEofValue);
  if (c == 0 || openers.find(static_cast<char>(c)) == std::string_view::npos) return invalid_type_here(expected);
  ORVEL_TRY(take_level());
  ++pos_;
  frames_.push_back(1);
  return static_cast<char>(c);
}

Result<Form> TextReader::open_record(std::string_view expected) {
  auto opened = open_container("[{", expected);
  if (!opened) return opened.error();
  return *opened == '[' ? Form::Array : Form::Object;
}

Status TextReader::begin_seq(std::string_view expected) {
  auto opened = open_container("[", expected);
  if (!opened) return opened.error();
  return {};
}

Status TextReader::begin_map(std::string_view expected) {
  auto opened = open_container("{", expected);
  if (!opened) return opened.error();
  return {};
}

// Steps to the next member of the open container: false at its closing
// byte, otherwise true with the reader on the member's first byte.
Result<bool> TextReader::next_member(char closing, std::string_view eof, std::string_view no_separator) {
  char& first = frames_.back();
  int c = peek_ws();
  if (c == closing) return false;
  if (c < 0) return error_next(eof);
  if (c == ',' && !first) {
    ++pos_;
    c = peek_ws();
  } else if (first) {
    first = 0;
  } else {
    return error_next(no_separator);
  }
  if (c == closing) return error_next(kTrailingComma);
  if (c < 0) return error_next(kEofValue);
  return true;
}

Result<bool> TextReader::next_element() {
  return next_member(']', kEofList, "expected `,` or `]`");
}

Result<bool> TextReader::read_next_key(std::string_view& key) {
  auto more = next_member('}', kEofObject, "expected `,` or `}`");
  if (!more || !*more) return more;
  if (peek() != '"') return error_next("key must be a string");
  ++pos_;
  ORVEL_TRY(string_view_body(key, key_scratch_));
  return true;
}

Status TextReader::read_colon() {
  int c = peek_ws();
  if (c == ':') {
    ++pos_;
    return {};
  }
  return error_next(c < 0 ? kEofObject : "expected `:`");
}

Status TextReader::end_seq() {
  int c = peek_ws();
  if (c == ']') {
    ++pos_;
    frames_.pop_back();
    give_level();
    return {};
  }
  if (c == ',') {
    ++pos_;
    return error_next(peek_ws() == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return error_next(c < 0 ? kEofList : kTrailingCharacters);
}

Status TextReader::close_map() {
  int c = peek_ws();
  if (c == '}') {
    ++pos_;
    frames_.pop_back();
    give_level();
    return {};
  }
  if (c < 0) return error_next(kEofObject);
  return error_next(c == ',' ? kTrailingComma : kTrailingCharacters);
}

Error TextReader::duplicate(std::string_view key) {
  skip_whitespace();
  return error_here(text::duplicate_field(key));
}

}  // namespace orvel::json
