/*
 * Builds the address bar's answer for typed text from history, bookmarks and tabs the caller has
 * already gathered. The text is trimmed, completed in place where that is allowed, and resolved to
 * an address or a search; matching rows from the other sources are then appended. The order of
 * appending sets what survives, because a long list is cut from its end. A caller uses
 * completes_inline and completion_history_key beforehand, to learn whether completion candidates
 * are needed and which key finds them.
 */
#include "core/omnibox/suggestions.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/omnibox/inline_completion.h"
#include "core/omnibox/internal_page_rows.h"
#include "core/omnibox/internal_pages.h"
#include "core/omnibox/popular_sites.h"
#include "core/omnibox/resolve_input.h"
#include "core/omnibox/search_engines.h"
#include "core/text/ascii.h"
#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"

namespace orvel::omnibox {
namespace {

constexpr std::string_view kOpenPage = "Mở trang";
constexpr double kBookmarkScore = 2.0;
constexpr double kTabScore = 1.5;
constexpr std::size_t kTabRowsBefore = 3;  // tab rows stop once the list holds this many

// Whether an address is a search of any engine, whichever is chosen: the
// search row then stands for it instead of an address row.
bool is_search_address(std::string_view address) {
  return std::ranges::any_of(kSearchEngines, [&](const SearchEngine& engine) {
    const std::string_view tmpl = engine.url_template;
    return address.starts_with(tmpl.substr(0, tmpl.find("{q}")));
  });
}

std::vector<history::CompletionCandidate> completion_candidates(std::string_view trimmed,
                                                                const SuggestionSources& sources) {
  std::vector<history::CompletionCandidate> out(sources.history_candidates.begin(), sources.history_candidates.end());
  for (const bookmarks::FlatBookmark& mark : sources.bookmarks)
    if (!mark.url.empty()) out.push_back({.url = mark.url, .score = kBookmarkScore});
  // The active tab may complete the text here, although add_tab_rows leaves it out; tabs of other
  // profiles may not.
  for (const OpenTab& tab : sources.tabs)
    if (!tab.incognito && tab.profile == sources.profile)
      out.push_back({.url = std::string(tab.url), .score = kTabScore});
  for (history::CompletionCandidate& site : popular_site_candidates(trimmed)) out.push_back(std::move(site));
  return out;
}

void add_tab_rows(std::vector<Suggestion>& rows, std::string_view lowered, const SuggestionSources& sources) {
  for (const OpenTab& tab : sources.tabs) {
    // Counts rows of every kind: after a completion and a search row only one tab fits, after a
    // single row two.
    if (rows.size() >= kTabRowsBefore) return;
    if (tab.incognito || tab.id == sources.active_tab) continue;
    // `lowered` must already be lower-cased; title and address are lowered here to match it. The
    // tab's full address is searched, not the text the row shows.
    if (text::unicode_lower(tab.title).find(lowered) == std::string::npos &&
        text::unicode_lower(tab.url).find(lowered) == std::string::npos)
      continue;
    rows.push_back({.kind = SuggestionKind::Tab,
                    .title = std::string(tab.title),
                    .detail = display_url(tab.url),
                    .input = {},
                    .tab_id = tab.id});
  }
}

}  // namespace

bool completes_inline(std::string_view text) {
  return !text.empty() && !text::contains_unicode_space(text) && !text::ascii_lower(text).starts_with("orvel") &&
         may_complete(text);
}

std::string completion_history_key(std::string_view trimmed) {
  const std::string lower = text::unicode_lower(trimmed);
  std::string_view rest = lower;
  for (const std::string_view scheme : {"https://", "http://"}) {
    if (rest.starts_with(scheme)) {
      rest.remove_prefix(scheme.size());
      break;
    }
  }
  if (rest.starts_with("www.")) rest.remove_prefix(4);
  return std::string(rest);
}

Suggestions suggest(std::string_view text, const SuggestionSources& sources) {
  Suggestions out;
  const std::string_view trimmed = text::trim_unicode_space(text);
  if (trimmed.empty()) return out;
  // From here on the found engine's own id is used, so an unknown setting gives the first engine
  // both in the row's label and in its address.
  const SearchEngine& engine = search_engine(sources.engine_id);
  std::vector<Suggestion>& rows = out.rows;

  // Tests the untrimmed text: a space typed after "git" turns completion off, which the trimmed
  // text would hide.
  if (completes_inline(text)) {
    out.completion = inline_completion(trimmed, completion_candidates(trimmed, sources));
    if (out.completion) {
      if (auto address = resolve_input(*out.completion, engine.id))
        rows.push_back({.kind = SuggestionKind::Url,
                        .title = *out.completion,
                        .detail = std::string(kOpenPage),
                        .input = std::move(*address)});
    }
  }

  if (auto address = resolve_input(trimmed, engine.id)) {
    if (is_search_address(*address)) {
      rows.push_back({.kind = SuggestionKind::Search,
                      .title = std::string(trimmed),
                      .detail = fmt::format("Tìm với {}", engine.name),
                      .input = std::string(trimmed)});
    } else if (!out.completion) {
      // Reached only without a completion, whose own row would already lead the list.
      rows.push_back({.kind = SuggestionKind::Url,
                      .title = display_url(*address),
                      .detail = std::string(kOpenPage),
                      .input = std::move(*address)});
    }
  }

  const std::string lowered = text::unicode_lower(trimmed);
  add_tab_rows(rows, lowered, sources);

  for (const bookmarks::FlatBookmark& mark : sources.bookmark_matches)
    rows.push_back({.kind = SuggestionKind::Bookmark, .title = mark.title, .detail = mark.url, .input = mark.url});

  for (const history::HistoryRow& entry : sources.history_rows) {
    // Compares with the bookmarks that became rows, not with those offered for completion; the
    // addresses must be equal byte for byte.
    const bool shown = std::ranges::any_of(sources.bookmark_matches,
                                           [&](const bookmarks::FlatBookmark& mark) { return mark.url == entry.url; });
    if (shown) continue;
    rows.push_back({.kind = SuggestionKind::History,
                    .title = entry.title.empty() ? entry.url : entry.title,
                    .detail = entry.url,
                    .input = entry.url});
  }

  for (Suggestion& page : internal_page_suggestions(lowered)) rows.push_back(std::move(page));
  // The size test matters: resize alone would pad a shorter list with empty rows.
  if (rows.size() > kMaxSuggestions) rows.resize(kMaxSuggestions);
  return out;
}

}  // namespace orvel::omnibox
