#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmark_lists.h"
#include "core/history/history_queries.h"
#include "core/history/history_suggest.h"
#include "core/omnibox/suggestion.h"

namespace orvel::omnibox {

// The address bar never lists more rows than this.
inline constexpr std::size_t kMaxSuggestions = 9;
// Bookmark rows the list holds at most; ask the bookmark search for these.
inline constexpr std::size_t kMaxBookmarkSuggestions = 3;

// A tab of the window the user types in, as the address bar sees it.
struct OpenTab {
  std::uint64_t id = 0;
  std::string_view title;
  std::string_view url;
  bool incognito = false;
  std::string_view profile;
};

// What the rows for one typed text are made from, gathered by the caller.
struct SuggestionSources {
  std::string_view engine_id;     // the `searchEngine` setting
  std::string_view profile;       // whose history, bookmarks and tabs complete
  std::span<const OpenTab> tabs;  // the window's tabs in display order
  std::optional<std::uint64_t> active_tab;
  // From the profile's history: the prefix statement's candidates for
  // `completion_history_key`, asked only when `completes_inline`, and the
  // rows of the suggestion statement for the trimmed text.
  std::span<const history::CompletionCandidate> history_candidates;
  std::span<const history::HistoryRow> history_rows;
  // The profile's bookmarks that may complete the text, needed only when
  // `completes_inline` (`CompletionFilter` picks them; more do no harm),
  // and the search's first matches for the trimmed text.
  std::span<const bookmarks::FlatBookmark> bookmarks;
  std::span<const bookmarks::FlatBookmark> bookmark_matches;
};

// The address bar's answer: at most nine rows, and the text that completes
// the typing in place.
struct Suggestions {
  std::vector<Suggestion> rows;
  std::optional<std::string> completion;
};

// Whether typed text may be completed in place at all: not blank, no white
// space anywhere, not the start of an "orvel" address, and not text no
// candidate could complete (the start of "https://", a leading "?"). The
// completion's candidates are only worth finding when it holds.
bool completes_inline(std::string_view text);

// The remainder of the trimmed text the history's completion candidates
// begin with: lower-cased, without "https://" or "http://" and then without
// "www.".
std::string completion_history_key(std::string_view trimmed);

// The rows and the completion for `text` as typed: first the completion's
// address, then the search or the address the text resolves to, matching
// open tabs (not the active one, no private one), bookmarks, history
// entries not already shown as bookmarks, and the browser's own pages,
// which are the first cut when the list is full.
Suggestions suggest(std::string_view text, const SuggestionSources& sources);

}  // namespace orvel::omnibox
