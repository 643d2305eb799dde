#pragma once

// The address bar's suggestions in the active window: from the profile of
// its active tab, that profile's history and bookmarks, and its tabs.

#include <string_view>

#include "win/app/app.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The rows and the in-place completion for `text` as typed. The profile is
// the active tab's, else the first listed one; its history and bookmark
// stores are opened on first use. A store that does not open, or a query
// that fails, only leaves its rows out.
// While the profile's history is on its way its rows are left out, and
// the text is kept to be answered again.
OmniboxSuggestions omnibox_suggestions(App& app, std::string_view text);

// The shell's message with the suggestions for `text`.
json::Value suggestions_message(std::string_view text, OmniboxSuggestions found);

// Answers the text kept while the history was on its way, once it is at
// hand (the shell takes it when that text is still typed).
void answer_waiting_suggestions(App& app);

}  // namespace orvel::win
