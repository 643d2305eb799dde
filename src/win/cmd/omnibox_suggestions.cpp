#include "win/cmd/omnibox_suggestions.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/log.h"
#include "core/omnibox/inline_completion.h"
#include "core/omnibox/suggestions.h"
#include "core/profiles/profiles.h"
#include "core/text/utf8.h"
#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"

namespace orvel::win {

OmniboxSuggestions omnibox_suggestions(App& app, std::string_view text) {
  const std::string_view trimmed = text::trim_unicode_space(text);
  if (trimmed.empty()) return {};
  const tabs::TabStore& store = app.win.tabs;
  const tabs::Tab* active = store.active ? tabs::tab_by_id(store, *store.active) : nullptr;
  const std::string profile = active ? active->profile : profiles::default_profile_id(app.profiles);

  std::vector<omnibox::OpenTab> open;
  open.reserve(store.tabs.size());
  for (const tabs::Tab& tab : store.tabs)
    open.push_back(
        {.id = tab.id, .title = tab.title, .url = tab.url, .incognito = tab.incognito, .profile = tab.profile});

  // Candidates for the completion are only worth finding when the text can
  // be completed at all.
  const bool completes = omnibox::completes_inline(text);
  std::vector<history::CompletionCandidate> candidates;
  std::vector<history::HistoryRow> visits;
  if (history::HistoryStore* history = open_history_store(app, profile)) {
    const int64_t now = log::epoch_ms_now();
    if (completes) {
      auto found = history::completion_candidates(*history, omnibox::completion_history_key(trimmed), now);
      if (found) candidates = std::move(*found);
    }
    auto rows = history::history_suggestion_rows(*history, trimmed, now);
    if (rows) visits = std::move(*rows);
  }
  std::vector<bookmarks::FlatBookmark> marks;
  std::vector<bookmarks::FlatBookmark> matches;
  if (const bookmarks::Bookmarks* tree = profile_bookmarks(app, profile)) {
    if (completes) {
      const omnibox::CompletionFilter completing(trimmed);
      marks = bookmarks::bookmarks_with_url(*tree, [&](std::string_view url) { return completing.admits(url); });
    }
    matches = bookmarks::search_bookmarks(*tree, trimmed, omnibox::kMaxBookmarkSuggestions);
  }

  omnibox::Suggestions found = omnibox::suggest(text, {.engine_id = app.settings.search_engine,
                                                       .profile = profile,
                                                       .tabs = open,
                                                       .active_tab = store.active,
                                                       .history_candidates = candidates,
                                                       .history_rows = visits,
                                                       .bookmarks = marks,
                                                       .bookmark_matches = matches});
  return {.items = omnibox::suggestions_json(found.rows), .inline_text = std::move(found.completion)};
}

}  // namespace orvel::win
