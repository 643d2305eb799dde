/*
 * Runs the requested parts of an import one after the other and gathers lists, errors and notes in
 * one ImportResult. Bookmarks go to the reader for the engine with a node budget that is passed by
 * reference, so its state afterwards tells whether something was left out. History follows
 * regardless of how the bookmarks went.
 */
#include "core/import/run_import.h"

#include <fmt/format.h>

#include "core/import/chromium_bookmarks.h"
#include "core/import/firefox_bookmarks.h"
#include "core/import/import_history.h"
#include "core/log/log.h"

namespace orvel::imports {
namespace {

// A count as Vietnamese writes it: groups of three digits between dots.
std::string grouped(uint64_t count) {
  std::string digits = std::to_string(count);
  // Dots go in from the right, so the positions still to come stay valid: "1000000" becomes
  // "1000.000", then "1.000.000". Up to three digits stay unchanged.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, '.');
  return digits;
}

void note_bookmarks_left_out(ImportResult& result, size_t repeated, const NodeBudget& budget) {
  if (repeated > 0)
    result.notes.push_back(fmt::format(
        "Dấu trang: bỏ qua {} thư mục lặp lại (trùng mã hoặc nằm trong chính nó), mỗi thư mục chỉ nhập một lần",
        grouped(repeated)));
  if (budget.exhausted())
    result.notes.push_back(
        fmt::format("Dấu trang: dừng ở giới hạn {} dấu trang và thư mục cho một lần nhập; phần còn lại không được nhập",
                    grouped(budget.limit())));
}

}  // namespace

bool importable_url(std::string_view url) {
  return url.starts_with("http") || url.starts_with("file:");
}

ImportResult run_import(ImportEngine engine, const std::filesystem::path& folder, bool bookmarks, bool history,
                        size_t node_budget) {
  ImportResult result;
  // A clock set before 1970 gives a negative value, which would wrap to a huge number as unsigned;
  // it is clamped to 0.
  const auto now = static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now()));
  if (bookmarks) {
    NodeBudget budget(node_budget);
    // Only the Firefox branch sets this; for Chromium it stays 0 and no note about repeated
    // folders is made.
    size_t repeated = 0;
    if (engine == ImportEngine::Firefox) {
      auto read = read_firefox_bookmarks(folder, now, budget);
      if (read) {
        result.bookmarks = std::move(read->roots);
        repeated = read->repeated;
      } else {
        result.errors.push_back(fmt::format("Dấu trang: {}", read.message()));
      }
    } else {
      ChromiumBookmarks read = read_chromium_bookmarks(folder, now, budget);
      result.bookmarks = std::move(read.roots);
      // This reader hands back roots and failures together, so errors can stand beside imported
      // bookmarks.
      for (const std::string& failure : read.failures) result.errors.push_back(fmt::format("Dấu trang: {}", failure));
    }
    // Runs after a failed read too, since the budget may have run out by then.
    note_bookmarks_left_out(result, repeated, budget);
  }
  if (history) {
    auto read = read_import_history(engine, folder);
    if (read) {
      result.history = std::move(read->rows);
      if (read->at_limit)
        result.notes.push_back(fmt::format("Lịch sử: chỉ nhập {} trang xem gần đây nhất, giới hạn cho một lần nhập",
                                           grouped(static_cast<uint64_t>(kMaxHistoryRows))));
    } else {
      result.errors.push_back(fmt::format("Lịch sử: {}", read.message()));
    }
  }
  return result;
}

}  // namespace orvel::imports
