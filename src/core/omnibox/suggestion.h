#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace orvel::omnibox {

// Where an address-bar row comes from, and so what choosing it does.
enum class SuggestionKind : std::uint8_t { Url, Search, Tab, Bookmark, History, Internal };

// The kind as the chrome page reads it: "url", "search", "tab", …
std::string_view suggestion_kind_name(SuggestionKind kind);

// One row of the address bar's list: a main line, a second line, and what
// choosing it does: navigate to `input`, or switch to tab `tab_id` (tab
// rows only).
struct Suggestion {
  SuggestionKind kind = SuggestionKind::Url;
  std::string title;
  std::string detail;
  std::string input;
  std::uint64_t tab_id = 0;

  bool operator==(const Suggestion&) const = default;
};

// {"kind", "title", "detail", "input"}, or "tabId" in place of "input" for
// a tab row.
json::Value suggestion_json(const Suggestion& row);
json::Value suggestions_json(std::span<const Suggestion> rows);

}  // namespace orvel::omnibox
