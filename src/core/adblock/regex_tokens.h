#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::adblock {

// Tokens that every address matching a regex rule must hold whole: literal
// runs of token characters, outside groups and classes, bounded by literal
// separators or anchors and not made optional by a quantifier. A regex with
// alternation gives none. Each token comes with whether it is a poor key.
void regex_tokens(std::string_view regex, std::vector<std::pair<uint32_t, bool>>& out);

}  // namespace orvel::adblock
