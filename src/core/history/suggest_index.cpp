#include "core/history/suggest_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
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

// The table read from an image on a thread of its own, into an index of
// its own whose rows the first answer takes over.
struct SuggestIndex::Build {
  explicit Build(SuggestTuning tuning) : read(tuning) {}

  std::string image;
  SuggestIndex read;
  bool ok = false;
  std::atomic<bool> done{false};
  long long changes_at_start = 0;
  std::jthread thread;  // last: joined before the rest goes

  void run() {
    {
      Result<Connection> conn = Connection::open(":memory:");
      // The image's own bytes, read in place: they stay put and unchanged
      // until the connection closes.
      ok = conn &&
           sqlite3_deserialize(conn->handle(), "main", reinterpret_cast<unsigned char*>(image.data()),
                               static_cast<sqlite3_int64>(image.size()), static_cast<sqlite3_int64>(image.size()),
                               SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
      ok = ok && read.read_rows(*conn);
    }
    // The bytes are not kept for the run.
    std::string().swap(image);
    done.store(true, std::memory_order_release);
  }
};

SuggestIndex::SuggestIndex(SuggestTuning tuning) : tuning_(tuning), grams_(tuning.rows_per_block) {}
SuggestIndex::~SuggestIndex() = default;

bool SuggestIndex::build_from(Connection& conn, std::string image) {
  if (build_) return false;
  clear();
  built_ = false;
  sqlite3_update_hook(conn.handle(), &SuggestIndex::on_update, this);
  hooked_ = 0;
  overflowed_ = false;
  changed_.clear();
  auto build = std::make_unique<Build>(tuning_);
  build->image = std::move(image);
  build->changes_at_start = sqlite3_total_changes64(conn.handle());
  try {
    build->thread = std::jthread([made = build.get()] { made->run(); });
  } catch (const std::system_error&) {
    return false;
  }
  build_ = std::move(build);
  return true;
}

bool SuggestIndex::building() const {
  return build_ && !build_->done.load(std::memory_order_acquire);
}

bool SuggestIndex::take_build() {
  std::unique_ptr<Build> build = std::move(build_);
  build->thread.join();
  if (!build->ok) return false;
  arena_ = std::move(build->read.arena_);
  byte_counts_ = build->read.byte_counts_;
  entries_ = std::move(build->read.entries_);
  slots_ = std::move(build->read.slots_);
  irregular_ = build->read.irregular_;
  dead_ = build->read.dead_;
  grams_ = std::move(build->read.grams_);
  ordered_ = std::move(build->read.ordered_);
  runs_ = std::move(build->read.runs_);
  ordered_upto_ = build->read.ordered_upto_;
  by_address_ = std::move(build->read.by_address_);
  more_separators_ = std::move(build->read.more_separators_);
  odd_ = build->read.odd_;
  // The rows changed since the image are read again by the sync.
  built_ = true;
  changes_seen_ = build->changes_at_start;
  return true;
}

bool SuggestIndex::sync(Connection& conn) {
  if (build_ && !take_build()) built_ = false;
  const long long total = sqlite3_total_changes64(conn.handle());
  bool ok = true;
  if (built_ && !overflowed_ && total - changes_seen_ == hooked_) {
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    for (const int64_t rowid : changed_) ok = ok && refresh(conn, rowid);
    if (dead_ > std::max(tuning_.most_dead, slots_.size() / 4)) compact();
    if (entries_.size() - ordered_upto_ > tuning_.most_unordered) make_order();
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
  return read_rows(conn);
}

bool SuggestIndex::read_rows(Connection& conn) {
  Result<Statement> all =
      Statement::prepare(conn.handle(), "SELECT rowid, url, title, visit_count, last_visit FROM urls");
  if (!all) return false;
  for (;;) {
    Result<bool> ready = all->step();
    if (!ready) return false;
    if (!*ready) {
      make_order();
      return true;
    }
    put(all->get(), 1, sqlite3_column_int64(all->get(), 0));
  }
}

std::size_t SuggestIndex::size_in_bytes() const {
  return arena_.capacity() + entries_.capacity() * sizeof(Entry) +
         slots_.size() * (sizeof(std::pair<int64_t, std::size_t>) + 2 * sizeof(void*)) +
         slots_.bucket_count() * sizeof(void*) + grams_.size_in_bytes() +
         (ordered_.capacity() + runs_.capacity() + by_address_.capacity() + more_separators_.capacity()) *
             sizeof(uint32_t) +
         changed_.capacity() * sizeof(int64_t);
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
