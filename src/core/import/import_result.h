#pragma once

// What one import run read from another browser's profile, ready for the
// merge into a profile of this browser.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmarks.h"
#include "core/history/history_queries.h"

namespace orvel::imports {

struct ImportResult {
  // The imported top-level folders; none when not asked for or unreadable.
  std::optional<std::vector<bookmarks::Bookmark>> bookmarks;
  // Newest first; none when not asked for or unreadable.
  std::optional<std::vector<history::HistoryRow>> history;
  std::vector<std::string> errors;
  // What the run left out on purpose (folders met again, what lay past its
  // limits): told to the user beside the counts, not failures.
  std::vector<std::string> notes;
};

// The only titles imported top-level folders carry.
inline constexpr std::string_view kBarTitle = "Thanh dấu trang";
inline constexpr std::string_view kMenuTitle = "Menu dấu trang";
inline constexpr std::string_view kOtherTitle = "Dấu trang khác";
inline constexpr std::string_view kMobileTitle = "Di động";

// The most recently visited pages one run takes.
inline constexpr int64_t kMaxHistoryRows = 20'000;

// Addresses worth importing: web pages and local files. Page-script,
// data and browser-internal addresses are left behind.
bool importable_url(std::string_view url);

}  // namespace orvel::imports
