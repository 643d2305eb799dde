#pragma once

// The statements on the `urls` table. Parameters are positional: texts
// bound as text, numbers as 64-bit integers; "\" escapes LIKE patterns.

#include <string_view>

namespace orvel::history::sql {

// ?1 address, ?2 title, ?3 visit time.
inline constexpr std::string_view kVisit =
    "INSERT INTO urls(url, title, visit_count, last_visit) VALUES (?1, ?2, 1, ?3) "
    "ON CONFLICT(url) DO UPDATE SET visit_count = visit_count + 1, last_visit = ?3, "
    "title = CASE WHEN ?2 <> '' THEN ?2 ELSE title END";

// ?1 address, ?2 title.
inline constexpr std::string_view kTitle = "UPDATE urls SET title = ?2 WHERE url = ?1";

// ?1 pattern, ?2 rows, ?3 offset. The index on last_visit lists rows that
// tie by rowid, and so serves this order without a sort; the suggestion
// index keeps the same order.
inline constexpr std::string_view kPage =
    "SELECT url, title, visit_count, last_visit FROM urls "
    "WHERE url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\' "
    "ORDER BY last_visit DESC, rowid LIMIT ?2 OFFSET ?3";

// ?1 address.
inline constexpr std::string_view kDelete = "DELETE FROM urls WHERE url = ?1";

// ?1 start time.
inline constexpr std::string_view kClear = "DELETE FROM urls WHERE last_visit >= ?1";

// ?1 address, ?2 title, ?3 visit count, ?4 last visit.
inline constexpr std::string_view kImport =
    "INSERT INTO urls(url, title, visit_count, last_visit) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(url) DO UPDATE SET visit_count = MAX(visit_count, excluded.visit_count), "
    "last_visit = MAX(last_visit, excluded.last_visit), "
    "title = CASE WHEN title = '' THEN excluded.title ELSE title END";

inline constexpr std::string_view kMostVisited =
    "SELECT url, title, visit_count, last_visit FROM urls WHERE url LIKE 'http%' "
    "ORDER BY visit_count DESC, last_visit DESC LIMIT 200";

// ?1 to ?4 prefix patterns, ?5 rows. The case-free index on `url` serves
// each prefix.
inline constexpr std::string_view kPrefixCandidates =
    "SELECT url, visit_count, last_visit FROM urls "
    "WHERE url LIKE ?1 ESCAPE '\\' OR url LIKE ?2 ESCAPE '\\' OR url LIKE ?3 ESCAPE '\\' OR url LIKE ?4 ESCAPE '\\' "
    "ORDER BY visit_count DESC, last_visit DESC LIMIT ?5";

// ?1 containment pattern, ?2 and ?3 prefix patterns, ?4 rows, ?5 now in
// milliseconds counted in whole seconds, as strftime('%s','now') * 1000
// gives it: the caller's clock keeps the order reproducible.
inline constexpr std::string_view kSuggestions =
    "SELECT url, title, visit_count, last_visit FROM urls "
    "WHERE url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\' "
    "ORDER BY (url LIKE ?2 ESCAPE '\\' OR url LIKE ?3 ESCAPE '\\') DESC, "
    "visit_count * 1.0 / (1 + (?5 - last_visit) / 86400000.0) DESC "
    "LIMIT ?4";

}  // namespace orvel::history::sql
