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

// Sorts out, ahead of `inline_completion`, the addresses that can complete
// `typed` at all: what it compares of an address begins with the typed
// text. It may let through an address the completion then passes over,
// never the reverse. A long list (a large store's bookmarks) so gives its
// few candidates without a copy of every address at each keystroke.
class CompletionFilter {
 public:
  explicit CompletionFilter(std::string_view typed);
  bool admits(std::string_view url) const;

 private:
  bool completes_ = false;
  std::string_view scheme_;  // typed; one of the constants
  std::string rest_;         // lower-cased, after the scheme
  bool types_www_ = false;
};

}  // namespace orvel::omnibox
