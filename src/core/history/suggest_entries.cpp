// The index's rows: their texts appended to the arena, dead entries left
// behind by changes and compacted away once they are many.

#include <sqlite3.h>

#include <algorithm>

#include "core/history/suggest_index.h"
#include "core/text/ascii.h"

namespace orvel::history {
namespace {

constexpr std::string_view kSeparator = "://";

// Times within this of zero are counted by a score exactly enough that it
// only falls with age; the browser's own are far within.
constexpr int64_t kFarestTime = int64_t{1} << 52;

// A text column as LIKE reads it: up to its first NUL.
std::string_view like_text(sqlite3_stmt* row, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  const std::string_view text(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
  return text.substr(0, text.find('\0'));
}

void append_lowered(std::string& arena, ByteCounts& counts, std::string_view text) {
  const std::size_t at = arena.size();
  arena.append(text);
  for (std::size_t i = at; i < arena.size(); ++i) {
    if (arena[i] >= 'A' && arena[i] <= 'Z') arena[i] = static_cast<char>(arena[i] - 'A' + 'a');
    ++counts[static_cast<unsigned char>(arena[i])];
  }
  arena += '\0';
}

}  // namespace

void SuggestIndex::put(sqlite3_stmt* row, int first, int64_t rowid) {
  Entry entry;
  entry.rowid = rowid;
  entry.offset = arena_.size();
  const bool typed =
      sqlite3_column_type(row, first) == SQLITE_TEXT && sqlite3_column_type(row, first + 1) == SQLITE_TEXT &&
      sqlite3_column_type(row, first + 2) == SQLITE_INTEGER && sqlite3_column_type(row, first + 3) == SQLITE_INTEGER;
  const std::string_view address = typed ? like_text(row, first) : std::string_view();
  const std::string_view title = typed ? like_text(row, first + 1) : std::string_view();
  // Texts of 4 GiB or more do not fit an entry; SQLite's own limit on a
  // text is 1 GB.
  entry.irregular = !typed || address.size() > UINT32_MAX || title.size() > UINT32_MAX || !reads_as_bytes(address) ||
                    !reads_as_bytes(title);
  if (!entry.irregular) {
    entry.visit_count = sqlite3_column_int64(row, first + 2);
    entry.last_visit = sqlite3_column_int64(row, first + 3);
    const std::size_t scheme_end = std::min(address.find(kSeparator), address.size());
    entry.url_size = static_cast<uint32_t>(address.size());
    entry.title_size = static_cast<uint32_t>(title.size());
    entry.scheme_end = static_cast<uint32_t>(scheme_end);
    entry.more_separators =
        scheme_end < address.size() && address.find(kSeparator, scheme_end + 1) != std::string_view::npos;
    append_lowered(arena_, byte_counts_, address);
    append_lowered(arena_, byte_counts_, title);
    const std::string_view scheme = url(entry).substr(0, scheme_end);
    entry.web = scheme_end < address.size() && (scheme == "http" || scheme == "https");
    entry.lead = Lead::of(url(entry).substr(scheme_end));
    entry.odd = entry.visit_count < 1 || entry.last_visit < -kFarestTime || entry.last_visit > kFarestTime;
    entry.www_inside =
        url(entry).find("www.") != std::string_view::npos || this->title(entry).find("www.") != std::string_view::npos;
    grams_.add(entries_.size(), url(entry));
    grams_.add(entries_.size(), this->title(entry));
  } else {
    arena_.append(2, '\0');
  }

  erase(rowid);
  irregular_ += entry.irregular;
  odd_ += entry.odd;
  slots_[rowid] = entries_.size();
  entries_.push_back(entry);
}

void SuggestIndex::erase(int64_t rowid) {
  const auto slot = slots_.find(rowid);
  if (slot == slots_.end()) return;
  Entry& old = entries_[slot->second];
  old.dead = true;
  irregular_ -= old.irregular;
  odd_ -= old.odd;
  ++dead_;
  slots_.erase(slot);
}

void SuggestIndex::compact() {
  std::string arena;
  arena.reserve(arena_.size());
  std::vector<Entry> entries;
  entries.reserve(slots_.size());
  // Where each live entry goes: entries keep their order, so the order of
  // the rows stays sorted.
  std::vector<uint32_t> moved(entries_.size(), 0);
  std::size_t ordered_upto = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry e = entries_[i];
    if (e.dead) continue;
    const std::size_t offset = arena.size();
    arena.append(arena_, e.offset, e.url_size + 1 + e.title_size + 1);
    e.offset = offset;
    moved[i] = static_cast<uint32_t>(entries.size());
    slots_[e.rowid] = entries.size();
    entries.push_back(e);
    if (i < ordered_upto_) ordered_upto = entries.size();
  }
  const auto move_all = [&](std::vector<uint32_t>& list) {
    std::erase_if(list, [&](uint32_t i) { return entries_[i].dead; });
    for (uint32_t& i : list) i = moved[i];
  };
  move_all(ordered_);
  move_all(more_separators_);
  std::erase_if(by_address_, [&](uint32_t i) { return entries_[i & ~kWwwInside].dead; });
  for (uint32_t& i : by_address_) i = moved[i & ~kWwwInside] | (i & kWwwInside);
  arena_ = std::move(arena);
  entries_ = std::move(entries);
  ordered_upto_ = ordered_upto;
  dead_ = 0;
  // The blocks hold other rows now.
  grams_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].irregular) continue;
    grams_.add(i, url(entries_[i]));
    grams_.add(i, title(entries_[i]));
  }
  make_order();
}

void SuggestIndex::clear() {
  arena_.clear();
  byte_counts_.fill(0);
  entries_.clear();
  slots_.clear();
  irregular_ = 0;
  dead_ = 0;
  grams_.clear();
  ordered_.clear();
  runs_.clear();
  by_address_.clear();
  more_separators_.clear();
  ordered_upto_ = 0;
  odd_ = 0;
}

}  // namespace orvel::history
