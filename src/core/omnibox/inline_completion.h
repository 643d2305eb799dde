#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/history/history_suggest.h"

namespace orvel::omnibox {

// The summed score of every candidate address on one host.
struct HostScore {
  std::string host;
  double score = 0;
};

// The host to complete to: the highest sum, the shorter host of two equal
// sums, the earlier of two equal in both. Nothing for no hosts.
std::optional<std::string> best_completion(std::span<const HostScore> hosts);

// Whether any candidate could complete `typed`: false for text
// `inline_completion` never completes, whatever the candidates.
bool may_complete(std::string_view typed);

// The text the address bar shows for `typed` with the rest of the likeliest
// candidate pre-selected after the caret: the typed letters as they are,
// then the lower-case rest of a host ("Vne" gives "Vnexpress.net"), or of a
// whole address without query and fragment once the text holds a "/".
// Nothing for text with white space or a leading "?", for text still on
// its way to "https://", and when no candidate is longer than the text. A
// typed scheme only takes candidates of that scheme.
std::optional<std::string> inline_completion(std::string_view typed,
                                             std::span<const history::CompletionCandidate> candidates);

}  // namespace orvel::omnibox
