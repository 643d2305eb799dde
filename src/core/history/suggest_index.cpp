#include "core/history/suggest_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "core/text/utf8.h"

namespace orvel::history {
namespace {

// Past this many changed rows between two answers the whole table is read
// again instead of row by row.
constexpr std::size_t kMostChangedRows = 16'384;

}  // namespace

bool reads_as_bytes(std::string_view text) {
  // Most addresses are ASCII, and ASCII is read as bytes.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return true;
  // LIKE compares characters, and reads U+FFFE and U+FFFF as U+FFFD; on
  // well-formed text without those two that is the same as comparing bytes.
  return text::is_valid_utf8(text) && text.find("\xEF\xBF\xBE") == std::string_view::npos &&
         text.find("\xEF\xBF\xBF") == std::string_view::npos;
}

std::size_t like_pattern_size(std::string_view text, std::size_t wrapping) {
  return text.size() + wrapping + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
           return c == '\\' || c == '%' || c == '_';
         }));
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
    if (dead_ > std::max<std::size_t>(1024, slots_.size() / 4)) compact();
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
  clear();
  sqlite3_update_hook(conn.handle(), &SuggestIndex::on_update, this);
  Result<Statement> all =
      Statement::prepare(conn.handle(), "SELECT rowid, url, title, visit_count, last_visit FROM urls");
  if (!all) return false;
  for (;;) {
    Result<bool> ready = all->step();
    if (!ready) return false;
    if (!*ready) return true;
    put(all->get(), 1, sqlite3_column_int64(all->get(), 0));
  }
}

bool SuggestIndex::refresh(Connection& conn, int64_t rowid) {
  Result<CachedStatement> one =
      conn.prepare_cached("SELECT url, title, visit_count, last_visit FROM urls WHERE rowid = ?1");
  if (!one || !(*one)->bind(1, rowid)) return false;
  Result<bool> ready = (*one)->step();
  if (!ready) return false;
  if (*ready)
    put((*one)->get(), 0, rowid);
  else
    erase(rowid);
  return true;
}

}  // namespace orvel::history
