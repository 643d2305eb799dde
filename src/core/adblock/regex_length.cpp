// The fewest bytes a regex rule can match, read from its pattern: an
// address shorter than that is ruled out without running the regex.
#include <algorithm>

#include "core/adblock/regex_tokens.h"

namespace orvel::adblock {

namespace {

constexpr size_t kCap = kNeverMatches;
// Groups nest in lists' regexes a few levels deep; a deeper one is left
// unread rather than read by as deep a recursion.
constexpr int kMaxGroupDepth = 64;

struct LengthReader {
  std::string_view re;
  bool multiline = false;
  size_t i = 0;
  int depth = 0;
  bool unsure = false;

  // Alternatives up to the ")" closing the group or the end: the shortest.
  size_t alternatives() {
    size_t best = sequence();
    while (!unsure && i < re.size() && re[i] == '|') {
      ++i;
      best = std::min(best, sequence());
    }
    return best;
  }

  // A sequence needing a character after a "$" (the end of the address,
  // unless "(?m)" makes it a line's) never matches: lists hold such
  // regexes, where options were read as part of the pattern. It counts as
  // longer than any address.
  size_t sequence() {
    size_t total = 0;
    bool ended = false, impossible = false;
    while (!unsure && i < re.size() && re[i] != '|' && re[i] != ')') {
      bool end = re[i] == '$';
      size_t one = element();
      if (unsure) return 0;
      bool quantified = i < re.size() && (re[i] == '*' || re[i] == '+' || re[i] == '?' || re[i] == '{');
      size_t length = repeated(one);
      if (ended && length > 0) impossible = true;
      if (end && !quantified && !multiline) ended = true;
      total = std::min(kCap, total + length);
    }
    return impossible ? kCap : total;
  }

  // One element's fewest bytes, before any quantifier.
  size_t element() {
    auto c = static_cast<unsigned char>(re[i]);
    if (c >= 0x80) return fail();  // without case, may match a character of another length
    if (c == '(') {
      if (++depth > kMaxGroupDepth) return fail();
      ++i;
      if (i < re.size() && re[i] == '?') {
        // "(?:" or "(?i:" open a group; "(?i)" sets flags and matches nothing;
        // names and anything else are left unread.
        size_t j = i + 1;
        while (j < re.size() && ((re[j] >= 'a' && re[j] <= 'z') || (re[j] >= 'A' && re[j] <= 'Z') || re[j] == '-')) ++j;
        if (j >= re.size()) return fail();
        if (re[j] == ')') {
          --depth;
          i = j + 1;
          return 0;
        }
        if (re[j] != ':') return fail();
        i = j + 1;
      }
      size_t inner = alternatives();
      --depth;
      if (unsure || i >= re.size() || re[i] != ')') return fail();
      ++i;
      return inner;
    }
    if (c == '[') {
      const size_t end = class_end(re, i);
      if (end == std::string_view::npos) return fail();
      i = end;
      return 1;
    }
    if (c == '\\') {
      if (i + 1 >= re.size()) return fail();
      auto e = static_cast<unsigned char>(re[i + 1]);
      i += 2;
      if (e == 'b' || e == 'B' || e == 'A' || e == 'z') return 0;
      bool alnum = (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9');
      if (e >= 0x80 || (alnum && std::string_view("dDwWsS").find(static_cast<char>(e)) == std::string_view::npos))
        return fail();  // a code, a named class or a quoted run: not read here
      return 1;
    }
    ++i;
    if (c == '^' || c == '$') return 0;
    if (c == '*' || c == '+' || c == '?' || c == '{') return fail();  // a quantifier with nothing before it
    return 1;
  }

  // The element's fewest bytes under the quantifier that follows it, if any.
  size_t repeated(size_t one) {
    if (i >= re.size()) return one;
    char q = re[i];
    size_t times = 1;
    if (q == '*' || q == '?') {
      times = 0;
      ++i;
    } else if (q == '+') {
      ++i;
    } else if (q == '{') {
      size_t j = i + 1, n = 0;
      while (j < re.size() && re[j] >= '0' && re[j] <= '9' && n < kCap) n = n * 10 + static_cast<size_t>(re[j++] - '0');
      if (j == i + 1 || j >= re.size()) return fail();
      if (re[j] == ',') {
        ++j;
        while (j < re.size() && re[j] >= '0' && re[j] <= '9') ++j;
      }
      if (j >= re.size() || re[j] != '}') return fail();
      times = n;
      i = j + 1;
    } else {
      return one;
    }
    if (i < re.size() && re[i] == '?') ++i;  // a lazy quantifier matches as few
    if (i < re.size() && (re[i] == '*' || re[i] == '+' || re[i] == '?' || re[i] == '{')) return fail();
    return std::min(kCap, one * times);
  }

  size_t fail() {
    unsure = true;
    return 0;
  }
};

}  // namespace

size_t regex_min_length(std::string_view regex) {
  // Whether any group's flags hold "m".
  bool multiline = false;
  for (size_t at = regex.find("(?"); at != std::string_view::npos; at = regex.find("(?", at + 2)) {
    size_t j = at + 2;
    while (j < regex.size() && regex[j] != ':' && regex[j] != ')' && regex[j] != '(') multiline |= regex[j++] == 'm';
  }
  LengthReader reader{regex, multiline};
  size_t length = reader.alternatives();
  if (reader.unsure || reader.i != regex.size()) return 0;
  return length;
}

}  // namespace orvel::adblock
