#include "core/adblock/regex_tokens.h"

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

}  // namespace orvel::adblock
