#include "core/adblock/regex_tokens.h"

#include <algorithm>

#include "core/adblock/hash.h"

namespace orvel::adblock {

namespace {

// What stands next to a literal run: a known separator (a literal
// non-token character or an anchor) or something that could be a token
// character.
enum class Edge { kSeparator, kUnknown };

}  // namespace

void regex_tokens(std::string_view re, std::vector<std::pair<uint32_t, bool>>& out) {
  for (size_t i = 0; i < re.size(); ++i) {
    if (re[i] == '\\') {
      ++i;
      continue;
    }
    if (re[i] == '|') return;
  }
  int depth = 0;
  Edge before = Edge::kUnknown;
  size_t i = 0;
  while (i < re.size()) {
    char c = re[i];
    if (c == '(') {
      ++depth;
      before = Edge::kUnknown;
      ++i;
      continue;
    }
    if (c == ')') {
      --depth;
      before = Edge::kUnknown;
      ++i;
      continue;
    }
    if (c == '[') {
      size_t close = re.find(']', i + 1);
      if (close == std::string_view::npos) return;
      i = close + 1;
      before = Edge::kUnknown;
      continue;
    }
    if (c == '^' && i == 0) {
      before = Edge::kSeparator;
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < re.size()) {
      unsigned char e = static_cast<unsigned char>(re[i + 1]);
      bool literal_separator = !is_token_char(e) && e != '_' && !(e >= 'a' && e <= 'z') && !(e >= 'A' && e <= 'Z');
      before = literal_separator ? Edge::kSeparator : Edge::kUnknown;
      i += 2;
      if (i < re.size() && (re[i] == '?' || re[i] == '*' || re[i] == '{')) before = Edge::kUnknown;
      continue;
    }
    if (is_token_char(static_cast<unsigned char>(c))) {
      size_t s = i;
      uint32_t h = kTokenSeed;
      while (i < re.size() && is_token_char(static_cast<unsigned char>(re[i])))
        h = token_hash_step(h, ascii_lower(static_cast<unsigned char>(re[i++])));
      bool right = false;
      if (i == re.size()) {
        right = false;
      } else if (re[i] == '$' && i + 1 == re.size()) {
        right = true;
      } else if (re[i] == '\\' && i + 1 < re.size()) {
        unsigned char e = static_cast<unsigned char>(re[i + 1]);
        right = !is_token_char(e) && !(e >= 'a' && e <= 'z') && !(e >= 'A' && e <= 'Z');
        if (right && i + 2 < re.size() && (re[i + 2] == '?' || re[i + 2] == '*' || re[i + 2] == '{')) right = false;
      } else {
        char n = re[i];
        right = n == '/' || n == '=' || n == '&' || n == ',' || n == ':' || n == ';' || n == '-' || n == '_' ||
                n == '#' || n == '!' || n == '@' || n == '~' || n == '\'' || n == '"';
        if (right && i + 1 < re.size() && (re[i + 1] == '?' || re[i + 1] == '*' || re[i + 1] == '{')) right = false;
      }
      bool quantified = i < re.size() && (re[i] == '?' || re[i] == '*' || re[i] == '{' || re[i] == '+');
      if (depth == 0 && before == Edge::kSeparator && right && !quantified && i - s >= 2)
        out.emplace_back(token_hash_finish(h), false);
      before = Edge::kUnknown;
      continue;
    }
    // Another literal character: a separator unless it is a metacharacter.
    bool meta = c == '.' || c == '*' || c == '+' || c == '?' || c == '{' || c == '}' || c == '$' || c == '^';
    before = meta ? Edge::kUnknown : Edge::kSeparator;
    if (!meta && i + 1 < re.size() && (re[i + 1] == '?' || re[i + 1] == '*' || re[i + 1] == '{'))
      before = Edge::kUnknown;
    ++i;
  }
}

size_t class_end(std::string_view re, size_t open) {
  size_t j = open + 1;
  if (j < re.size() && re[j] == '^') ++j;
  if (j < re.size() && re[j] == ']') ++j;
  while (j < re.size() && re[j] != ']') {
    if (re[j] == '[' && j + 1 < re.size() && re[j + 1] == ':') return std::string_view::npos;  // "[:alpha:]"
    j += re[j] == '\\' ? 2 : 1;
  }
  return j >= re.size() ? std::string_view::npos : j + 1;
}

size_t repeat_end(std::string_view re, size_t open) {
  auto digits = [&](size_t j) {
    while (j < re.size() && re[j] >= '0' && re[j] <= '9') ++j;
    return j;
  };
  size_t j = digits(open + 1);
  if (j == open + 1) return std::string_view::npos;
  if (j < re.size() && re[j] == ',') j = digits(j + 1);
  return j < re.size() && re[j] == '}' ? j + 1 : std::string_view::npos;
}

namespace {

// Whether a quantifier at `at` lets the element before it be left out.
bool optional_at(std::string_view re, size_t at) {
  if (at >= re.size()) return false;
  if (re[at] == '?' || re[at] == '*') return true;
  return re[at] == '{' && (at + 1 >= re.size() || re[at + 1] < '1' || re[at + 1] > '9');
}

}  // namespace

uint64_t regex_chars(std::string_view re, bool match_case) {
  // A group's flags may turn case off ("(?i)") or let "$" end a line
  // ("(?m)") for the rest.
  bool group_flags = re.find("(?") != std::string_view::npos;
  if (group_flags) match_case = false;
  uint64_t needed = ~uint64_t{0};  // what the alternatives read so far all need
  uint64_t chars = 0;              // what the current alternative needs
  // An alternative that needs a character after "$" (the end of the
  // address) never matches, and adds nothing to what a match needs: lists
  // hold such regexes, where options were read as part of the pattern.
  bool ended = false, impossible = false;
  int depth = 0;
  size_t i = 0;
  auto add = [&](unsigned char c, size_t next) {
    if (depth > 0 || optional_at(re, next)) return;
    if (ended && !group_flags) impossible = true;
    // Without case, "k" and "s" also match the Kelvin sign and the long s.
    unsigned char lower = ascii_lower(c);
    if (!match_case && (lower == 'k' || lower == 's')) return;
    chars |= char_bit(lower);
  };
  while (i < re.size()) {
    unsigned char c = static_cast<unsigned char>(re[i]);
    if (c >= 0x80) return 0;  // a character of several bytes, which a quantifier takes whole
    if (c == '\\') {
      if (i + 1 >= re.size()) return 0;
      unsigned char e = static_cast<unsigned char>(re[i + 1]);
      bool alnum = (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9');
      if (!alnum) {
        if (e >= 0x80) return 0;
        add(e, i + 2);
      } else if (std::string_view("dDwWsSbB").find(static_cast<char>(e)) == std::string_view::npos) {
        return 0;  // a code, a named class or a quoted run: not read here
      }
      i += 2;
    } else if (c == '[') {
      i = class_end(re, i);
      if (i == std::string_view::npos) return 0;
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      if (--depth < 0) return 0;
      ++i;
    } else if (c == '|') {
      // Every match takes one of the alternatives: only what all of them
      // need is needed.
      if (depth == 0) {
        if (!impossible) needed &= chars;
        chars = 0;
        ended = impossible = false;
      }
      ++i;
    } else if (c == '$') {
      if (depth == 0 && !optional_at(re, i + 1)) ended = true;
      ++i;
    } else if (c == '.' || c == '^' || c == '?' || c == '*' || c == '+') {
      ++i;
    } else if (c == '{') {
      i = repeat_end(re, i);
      if (i == std::string_view::npos) return 0;
    } else {
      add(c, i + 1);
      ++i;
    }
  }
  if (depth != 0) return 0;
  return impossible ? needed : needed & chars;
}

namespace {

// The top-level alternatives of a regex, or none when its groups or
// classes do not close.
std::vector<std::string_view> alternatives(std::string_view re) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t begin = 0, i = 0;
  while (i < re.size()) {
    char c = re[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '[') {
      i = class_end(re, i);
      if (i == std::string_view::npos) return {};
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return {};
    if (c == '|' && depth == 0) {
      out.push_back(re.substr(begin, i - begin));
      begin = i + 1;
    }
    ++i;
  }
  if (depth != 0 || i > re.size()) return {};
  out.push_back(re.substr(begin));
  return out;
}

RegexNeedle alternatives_needle(std::string_view re, bool match_case) {
  // Group flags might make "$" end a line, and so leave every alternative possible.
  for (size_t at = re.find("(?"); at != std::string_view::npos; at = re.find("(?", at + 2))
    if (at + 2 >= re.size() || re[at + 2] != ':') return {};
  RegexNeedle out;
  for (std::string_view alt : alternatives(re)) {
    if (regex_min_length(alt) > kNeverMatches / 2) continue;  // needs a character after "$"
    RegexNeedle one = regex_needle(alt, match_case);
    if (one.text.empty()) return {};
    out.any.push_back(std::move(one.runs));
  }
  if (out.any.empty()) return {};
  out.exact = match_case;
  return out;
}

}  // namespace

RegexNeedle regex_needle(std::string_view re, bool match_case) {
  if (re.find("(?") != std::string_view::npos) match_case = false;
  std::string best, run;
  std::vector<std::string> runs;
  int depth = 0;
  auto end_run = [&] {
    // A run every web address holds ("https://") rules nothing out.
    if (run.size() >= 2 && std::string_view("https://").find(run) == std::string_view::npos) {
      if (run.size() > best.size()) best = run;
      runs.push_back(run);
    }
    run.clear();
  };
  size_t i = 0;
  while (i < re.size()) {
    unsigned char c = static_cast<unsigned char>(re[i]);
    if (c >= 0x80) return {};
    size_t next = i + 1;
    int literal = -1;
    if (c == '\\') {
      if (i + 1 >= re.size()) return {};
      unsigned char e = static_cast<unsigned char>(re[i + 1]);
      bool alnum = (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9');
      if (e >= 0x80 || (alnum && std::string_view("dDwWsSbB").find(static_cast<char>(e)) == std::string_view::npos))
        return {};
      if (!alnum) literal = e;
      next = i + 2;
    } else if (c == '[') {
      next = class_end(re, i);
      if (next == std::string_view::npos) return {};
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) return {};
    } else if (c == '|') {
      if (depth == 0) return alternatives_needle(re, match_case);
    } else if (c == '{') {
      next = repeat_end(re, i);
      if (next == std::string_view::npos) return {};
    } else if (c != '.' && c != '^' && c != '$' && c != '?' && c != '*' && c != '+') {
      literal = c;
    }
    bool quantified = next < re.size() && (re[next] == '?' || re[next] == '*' || re[next] == '+' || re[next] == '{');
    bool optional = optional_at(re, next);
    if (literal < 0 || depth > 0 || optional) {
      end_run();
    } else {
      auto l = static_cast<unsigned char>(literal);
      // Without case, "k" and "s" also match letters beyond ASCII.
      if (!match_case && (ascii_lower(l) == 'k' || ascii_lower(l) == 's')) {
        end_run();
      } else {
        run += static_cast<char>(match_case ? l : ascii_lower(l));
        // A repeated character may be followed by itself.
        if (quantified) end_run();
      }
    }
    i = next;
  }
  end_run();
  if (depth != 0 || best.size() < 2) return {};
  RegexNeedle out;
  out.text = best;
  // The longest first: it rules out the most at the first search.
  std::iter_swap(runs.begin(), std::find(runs.begin(), runs.end(), best));
  out.runs = std::move(runs);
  out.exact = match_case;
  return out;
}

}  // namespace orvel::adblock
