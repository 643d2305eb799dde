#pragma once

// What the address bar reads from a profile's history while the user
// types: scored addresses for the inline completion and the rows it lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/history_queries.h"
#include "core/history/history_store.h"
#include "core/result.h"

namespace orvel::history {

struct CompletionCandidate {
  std::string url;
  double score = 0;
};

inline constexpr int64_t kCompletionRows = 60;
inline constexpr int64_t kSuggestionRows = 6;

// The score of a visited address: its visits, worth less the older the last
// one is (a week halves it); a visit in the future counts in full.
double completion_score(int64_t visit_count, int64_t last_visit, int64_t now_ms);

// The 60 most visited addresses that begin with "https://", "http://",
// "https://www." or "http://www." followed by `rest` (ASCII letters in
// either case), each with its score, most visits first and then the latest
// visit. The store's suggestion index answers where it can stand in for the
// prefix statement; the statement answers the rest.
Result<std::vector<CompletionCandidate>> completion_candidates(HistoryStore& store, std::string_view rest,
                                                               int64_t now_ms);

// The prefix statement itself, through the case-free index of addresses.
Result<std::vector<CompletionCandidate>> completion_statement_candidates(HistoryStore& store, std::string_view rest,
                                                                         int64_t now_ms);

// At most 6 rows whose address or title contains the trimmed text: first
// those whose address has it right after "://" (or after "://www."), then
// by visits weighed by age, as the suggestion statement orders them. The
// store's suggestion index answers where it can stand in for the statement
// exactly; the statement answers the rest.
Result<std::vector<HistoryRow>> history_suggestion_rows(HistoryStore& store, std::string_view trimmed_text,
                                                        int64_t now_ms);

// The suggestion statement itself, run by SQLite over every row.
Result<std::vector<HistoryRow>> suggestion_statement_rows(HistoryStore& store, std::string_view trimmed_text,
                                                          int64_t now_ms);

}  // namespace orvel::history
