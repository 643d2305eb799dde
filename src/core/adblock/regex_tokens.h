#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::adblock {

// Tokens that every address matching a regex rule must hold whole: literal
// runs of token characters, outside groups and classes, bounded by literal
// separators or anchors and not made optional by a quantifier. A regex with
// alternation gives none. Each token comes with whether it is a poor key.
void regex_tokens(std::string_view regex, std::vector<std::pair<uint32_t, bool>>& out);

// Where a class opened at `open` ("[…]", a "]" first in it being literal)
// ends: the index after its "]"; npos when it does not close, or when it
// holds a named class ("[:alpha:]"), whose own "]" this does not read.
size_t class_end(std::string_view regex, size_t open);

// Where a counted repeat opened at `open` ("{n}", "{n,}", "{n,m}") ends:
// the index after its "}"; npos for any other "{", which the regex engine
// reads as a plain character.
size_t repeat_end(std::string_view regex, size_t open);

// The characters (a char_bit() set, lower-cased) that every address a
// regex matches must hold: literals outside groups and classes that no
// quantifier makes optional, and of those only what every top-level
// alternative that can match at all needs (one needing a character after
// the final "$" cannot; when none can, every bit is set). Whatever this cannot read for sure (a code escape, a
// character beyond ASCII, unbalanced groups) gives the empty set, which
// rules nothing out.
uint64_t regex_chars(std::string_view regex, bool match_case);

// The longest run of literal characters (two or more) that every match of
// a regex holds in one piece, lower-cased unless `exact` (then it is to be
// found in the address as written); empty when the regex has top-level
// alternatives or anything this cannot read for sure.
// `runs` holds every such run, `text` first. A regex of top-level
// alternatives has instead, in `any`, the runs of each alternative that
// can match: every match holds all the runs of one of them.
struct RegexNeedle {
  std::string text;
  std::vector<std::string> runs;
  std::vector<std::vector<std::string>> any;  // when text is empty
  bool exact = false;
  size_t shortest = 0;  // regex_min_length() of the regex
};
RegexNeedle regex_needle(std::string_view regex, bool match_case);

// The fewest bytes any match of a regex spans (counted repeats, the
// shortest alternative, nothing for what may be left out); 0 for anything
// this cannot read for sure, which rules nothing out.
// A regex that can never match counts as kNeverMatches long, far beyond any address.
size_t regex_min_length(std::string_view regex);
inline constexpr size_t kNeverMatches = size_t{1} << 20;

}  // namespace orvel::adblock
