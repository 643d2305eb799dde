/*
 * Collects the rules of filter lists, obeying their "!#if" blocks. add_list walks a text line by
 * line, keeps a stack of open blocks, and passes the lines of blocks that hold to
 * parse_filter_line, filing the results by kind. Conditions are evaluated by a small recursive
 * parser that computes the value while it reads. Lists add up: repeated calls append to the same
 * vectors and counters.
 */
#include "core/adblock/filter_set.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/adblock/filter_parser.h"

namespace orvel::adblock {

namespace {

std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(b, e - b + 1);
}

bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

// A small recursive-descent reader of "!#if" expressions: names, "!",
// "&&", "||" and parentheses.
class Condition {
 public:
  explicit Condition(std::string_view text) : s_(text) {}
  bool value() { return disjunction(); }

 private:
  // The lowest precedence, so "a || b && c" reads as "a || (b && c)". The right side is called
  // before v is looked at; the other way round, "||" would short-circuit and leave that operand
  // unread in the text.
  bool disjunction() {
    bool v = conjunction();
    while (take("||")) v = conjunction() || v;
    return v;
  }
  // Here too the operand is read before v is tested, so that the position moves past it even when
  // v is already false.
  bool conjunction() {
    bool v = unary();
    while (take("&&")) v = unary() && v;
    return v;
  }
  bool unary() {
    if (take("!")) return !unary();
    if (take("(")) {
      bool v = disjunction();
      // A missing ")" is tolerated, as the result is not checked.
      take(")");
      return v;
    }
    skip_space();
    size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    // Where no name can be read the view is empty, which is not in kTrue and so gives false.
    return holds(s_.substr(start, i_ - start));
  }
  static bool holds(std::string_view name) {
    // A WebKit desktop browser: no scriptlets, no HTML filtering, no
    // response-body access, no extension platform of another engine.
    static constexpr std::array<std::string_view, 2> kTrue{"env_safari", "cap_user_stylesheet"};
    for (std::string_view t : kTrue)
      if (t == name) return true;
    return false;
  }
  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  // Consumes the token only on a match, but skips blanks in front of it either way.
  bool take(std::string_view token) {
    skip_space();
    if (s_.substr(i_, token.size()) != token) return false;
    i_ += token.size();
    return true;
  }
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

bool preprocessor_condition_holds(std::string_view expression) {
  return Condition(expression).value();
}

void FilterSet::add_list(std::string_view text) {
  // One entry per open "!#if": whether its lines apply. Unbalanced
  // "!#endif" lines are ignored; an unclosed block ends with the list.
  std::vector<bool> blocks;
  // The number of false entries in blocks. Lines apply only at 0, so a block that holds inside one
  // that does not is still left out.
  size_t inactive = 0;
  NetworkFilter net;
  CosmeticFilter cosmetic;
  // One allocation up front instead of a chain of growing copies: most
  // lines of a list are network rules.
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  network_.reserve(network_.size() + lines);
  if (keep_texts_) network_texts_.reserve(network_texts_.size() + lines);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) continue;
    if (line[0] == '!' && starts_with(line, "!#")) {
      if (starts_with(line, "!#if ")) {
        bool holds = preprocessor_condition_holds(line.substr(5));
        blocks.push_back(holds);
        if (!holds) ++inactive;
      } else if (line == "!#else" && !blocks.empty()) {
        // Turning a true block false adds one. The -1 wraps around in size_t arithmetic and so
        // subtracts one.
        inactive += blocks.back() ? 1 : -1;
        blocks.back() = !blocks.back();
      } else if (line == "!#endif" && !blocks.empty()) {
        // Only a block that did not hold was counted, so only that one is taken off again.
        if (!blocks.back()) --inactive;
        blocks.pop_back();
      }
      continue;
    }
    if (inactive > 0) {
      if (line[0] != '!') ++counts_.excluded;
      continue;
    }
    switch (parse_filter_line(line, net, cosmetic)) {
      case LineKind::kComment: break;
      case LineKind::kUnsupported: ++counts_.unsupported; break;
      case LineKind::kBadfilter:
        ++counts_.badfilter;
        badfilters_.push_back(net.identity);
        break;
      case LineKind::kNetwork:
        ++counts_.network;
        // net is reused after the move, which works because parse_filter_line resets it for the
        // next line.
        network_.push_back(std::move(net));
        // Pushed together with the rule, so that both vectors share their indices.
        if (keep_texts_) network_texts_.emplace_back(line);
        break;
      case LineKind::kCosmetic:
        ++counts_.cosmetic;
        cosmetic_.push_back(std::move(cosmetic));
        break;
    }
  }
}

}  // namespace orvel::adblock
