/*
 * Gathers open tabs, history and bookmarks for a typed text and has the omnibox core turn them
 * into rows and an in-place completion. While the profile's history is still opening, the text is
 * answered without it and kept in `app.omnibox_waiting`. `answer_waiting_suggestions` later takes
 * that text out and runs the same search again, so the shell can receive two answers for one text.
 */
#include "win/cmd/omnibox_suggestions.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/omnibox/inline_completion.h"
#include "core/omnibox/suggestions.h"
#include "core/profiles/profiles.h"
#include "core/text/utf8.h"
#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

// The active tab's profile, else the first listed one.
std::string suggestion_profile(const App& app) {
  // A private tab counts as well: its profile is used like that of an ordinary tab.
  const tabs::TabStore& store = app.win.tabs;
  const tabs::Tab* active = store.active ? tabs::tab_by_id(store, *store.active) : nullptr;
  return active ? active->profile : profiles::default_profile_id(app.profiles);
}

}  // namespace

OmniboxSuggestions omnibox_suggestions(App& app, std::string_view text) {
  const std::string_view trimmed = text::trim_unicode_space(text);
  if (trimmed.empty()) return {};
  const tabs::TabStore& store = app.win.tabs;
  const std::string profile = suggestion_profile(app);

  std::vector<omnibox::OpenTab> open;
  open.reserve(store.tabs.size());
  // Every tab of the window is handed over, whatever its profile; the profile and private flag go
  // along so that `suggest` can tell them apart.
  for (const tabs::Tab& tab : store.tabs)
    open.push_back(
        {.id = tab.id, .title = tab.title, .url = tab.url, .incognito = tab.incognito, .profile = tab.profile});

  // Candidates for the completion are only worth finding when the text can
  // be completed at all.
  const bool completes = omnibox::completes_inline(text);
  std::vector<history::CompletionCandidate> candidates;
  std::vector<history::HistoryRow> visits;
  // A history still on its way is left out for now: the text is answered
  // again once it is at hand, rather than the window waiting for it.
  history::HistoryStore* history = history_ready(app, profile) ? open_history_store(app, profile) : nullptr;
  // Each call replaces or clears the kept text, so only the latest one is answered again. A
  // history that is neither ready nor coming clears it too, since no later moment would bring the
  // missing rows.
  if (history == nullptr && history_coming(app, profile))
    app.omnibox_waiting = std::string(text);
  else
    app.omnibox_waiting.reset();
  if (history != nullptr) {
    const int64_t now = log::epoch_ms_now();
    if (completes) {
      // A failed query leaves `candidates` empty, and the rest of the answer is built as usual.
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
      // The filter is prepared once from the trimmed text and then asked about the address of each
      // bookmark.
      const omnibox::CompletionFilter completing(trimmed);
      marks = bookmarks::bookmarks_with_url(*tree, [&](std::string_view url) { return completing.admits(url); });
    }
    matches = bookmarks::search_bookmarks(*tree, trimmed, omnibox::kMaxBookmarkSuggestions);
  }

  // The local lists are passed even when empty: without history or bookmarks, the open tabs and
  // the text itself still reach `suggest`.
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

json::Value suggestions_message(std::string_view text, OmniboxSuggestions found) {
  // No completion is sent as an explicit null, so the `inline` key is present in every message.
  json::Value completion = found.inline_text ? json::Value(*found.inline_text) : json::Value(nullptr);
  return json::Value{{"type", "suggestions"},
                     {"query", std::string(text)},
                     {"items", std::move(found.items)},
                     {"inline", std::move(completion)}};
}

void answer_waiting_suggestions(App& app) {
  // The profile is worked out anew, so after a change of tab the kept text is answered from the
  // profile now in front.
  if (!app.omnibox_waiting || history_coming(app, suggestion_profile(app))) return;
  // The text is moved out before the search because `omnibox_suggestions` resets `omnibox_waiting`
  // itself; a view into that field would dangle halfway through the call.
  const std::string text = *std::exchange(app.omnibox_waiting, std::nullopt);
  post_to_shell(app, suggestions_message(text, omnibox_suggestions(app, text)));
}

}  // namespace orvel::win
