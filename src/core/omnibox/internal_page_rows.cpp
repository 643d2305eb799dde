/*
 * Builds the address bar's rows for the browser's own pages, testing the typed text against each
 * table entry in turn.
 */
#include "core/omnibox/internal_page_rows.h"

#include <string>

#include "core/omnibox/internal_pages.h"
#include "core/text/unicode_lower.h"

namespace orvel::omnibox {

std::vector<Suggestion> internal_page_suggestions(std::string_view lowered) {
  std::vector<Suggestion> rows;
  for (const InternalPageRow& row : kInternalPageRows) {
    std::string address(kDisplayPrefix);
    address.append(row.page);
    if (!row.page.starts_with(lowered) && !text::unicode_lower(row.title).starts_with(lowered) &&
        !address.starts_with(lowered))
      continue;
    rows.push_back(
        {.kind = SuggestionKind::Internal, .title = std::string(row.title), .detail = address, .input = address});
  }
  return rows;
}

}  // namespace orvel::omnibox
