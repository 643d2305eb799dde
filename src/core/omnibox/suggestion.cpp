/*
 * Writes address-bar rows as JSON for the chrome page, a list being an array of single rows in the
 * order given.
 */
#include "core/omnibox/suggestion.h"

#include <nlohmann/json.hpp>

namespace orvel::omnibox {

std::string_view suggestion_kind_name(SuggestionKind kind) {
  switch (kind) {
    case SuggestionKind::Search: return "search";
    case SuggestionKind::Tab: return "tab";
    case SuggestionKind::Bookmark: return "bookmark";
    case SuggestionKind::History: return "history";
    case SuggestionKind::Internal: return "internal";
    // Shares the return below, which also covers a value outside the enumeration.
    case SuggestionKind::Url: break;
  }
  return "url";
}

json::Value suggestion_json(const Suggestion& row) {
  json::Value out{{"kind", suggestion_kind_name(row.kind)}, {"title", row.title}, {"detail", row.detail}};
  if (row.kind == SuggestionKind::Tab) {
    out["tabId"] = row.tab_id;
  } else {
    out["input"] = row.input;
  }
  return out;
}

json::Value suggestions_json(std::span<const Suggestion> rows) {
  // Made an array up front, so no rows give [] and not null.
  json::Value out = json::Value::array();
  for (const Suggestion& row : rows) out.push_back(suggestion_json(row));
  return out;
}

}  // namespace orvel::omnibox
