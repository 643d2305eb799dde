#include "core/history/suggest_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::history {
namespace {

// Past this many changed rows between two answers the whole table is read
// again instead of row by row.
constexpr std::size_t kMostChangedRows = 16'384;

constexpr std::string_view kSeparator = "://";

// LIKE reads text up to its first NUL.
std::string_view up_to_nul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::string_view column_text(sqlite3_stmt* row, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return {bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

}  // namespace

bool reads_as_bytes(std::string_view text) {
  // LIKE compares characters, and reads U+FFFE and U+FFFF as U+FFFD; on
  // well-formed text without those two that is the same as comparing bytes.
  return text::is_valid_utf8(text) && text.find("\xEF\xBF\xBE") == std::string_view::npos &&
         text.find("\xEF\xBF\xBF") == std::string_view::npos;
}

// One row read with its rowid in column `first` and url, title,
// visit_count and last_visit after it.
SuggestIndex::Entry SuggestIndex::entry_of(sqlite3_stmt* row, int first, int64_t rowid) {
  Entry entry;
  entry.rowid = rowid;
  if (sqlite3_column_type(row, first) != SQLITE_TEXT || sqlite3_column_type(row, first + 1) != SQLITE_TEXT ||
      sqlite3_column_type(row, first + 2) != SQLITE_INTEGER || sqlite3_column_type(row, first + 3) != SQLITE_INTEGER) {
    entry.irregular = true;
    return entry;
  }
  const std::string_view url = up_to_nul(column_text(row, first));
  const std::string_view title = up_to_nul(column_text(row, first + 1));
  entry.visit_count = sqlite3_column_int64(row, first + 2);
  entry.last_visit = sqlite3_column_int64(row, first + 3);
  if (!reads_as_bytes(url) || !reads_as_bytes(title)) {
    entry.irregular = true;
    return entry;
  }
  entry.text = text::ascii_lower(url);
  entry.text += '\0';
  entry.text += text::ascii_lower(title);
  entry.url_size = static_cast<uint32_t>(url.size());
  const std::size_t scheme_end = url.find(kSeparator);
  entry.scheme_end = scheme_end == std::string_view::npos ? entry.url_size : static_cast<uint32_t>(scheme_end);
  entry.more_separators =
      scheme_end != std::string_view::npos && url.find(kSeparator, scheme_end + 1) != std::string_view::npos;
  return entry;
}

void SuggestIndex::on_update(void* self, int, const char* db, const char* table, long long rowid) {
  auto& index = *static_cast<SuggestIndex*>(self);
  // A change elsewhere goes uncounted, so the next sync reads all again.
  if (std::strcmp(db, "main") != 0 || std::strcmp(table, "urls") != 0) return;
  ++index.hooked_;
  if (index.changed_.size() < kMostChangedRows)
    index.changed_.push_back(rowid);
  else
    index.overflowed_ = true;
}

bool SuggestIndex::sync(Connection& conn) {
  const long long total = sqlite3_total_changes64(conn.handle());
  bool ok = true;
  if (built_ && !overflowed_ && total - changes_seen_ == hooked_) {
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    for (const int64_t rowid : changed_) ok = ok && refresh(conn, rowid);
  } else {
    ok = rebuild(conn);
  }
  built_ = ok;
  changes_seen_ = total;
  hooked_ = 0;
  overflowed_ = false;
  changed_.clear();
  return ok;
}

bool SuggestIndex::rebuild(Connection& conn) {
  entries_.clear();
  slots_.clear();
  irregular_ = 0;
  sqlite3_update_hook(conn.handle(), &SuggestIndex::on_update, this);
  Result<Statement> all =
      Statement::prepare(conn.handle(), "SELECT rowid, url, title, visit_count, last_visit FROM urls");
  if (!all) return false;
  for (;;) {
    Result<bool> ready = all->step();
    if (!ready) return false;
    if (!*ready) return true;
    put(entry_of(all->get(), 1, sqlite3_column_int64(all->get(), 0)));
  }
}

bool SuggestIndex::refresh(Connection& conn, int64_t rowid) {
  Result<CachedStatement> one =
      conn.prepare_cached("SELECT url, title, visit_count, last_visit FROM urls WHERE rowid = ?1");
  if (!one || !(*one)->bind(1, rowid)) return false;
  Result<bool> ready = (*one)->step();
  if (!ready) return false;
  if (*ready)
    put(entry_of((*one)->get(), 0, rowid));
  else
    erase(rowid);
  return true;
}

void SuggestIndex::put(Entry entry) {
  irregular_ += entry.irregular;
  const auto [slot, added] = slots_.try_emplace(entry.rowid, entries_.size());
  if (added) {
    entries_.push_back(std::move(entry));
    return;
  }
  irregular_ -= entries_[slot->second].irregular;
  entries_[slot->second] = std::move(entry);
}

void SuggestIndex::erase(int64_t rowid) {
  const auto slot = slots_.find(rowid);
  if (slot == slots_.end()) return;
  const std::size_t at = slot->second;
  irregular_ -= entries_[at].irregular;
  slots_.erase(slot);
  if (at + 1 != entries_.size()) {
    entries_[at] = std::move(entries_.back());
    slots_[entries_[at].rowid] = at;
  }
  entries_.pop_back();
}

}  // namespace orvel::history
