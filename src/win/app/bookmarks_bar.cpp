#include <algorithm>
#include <span>

#include <nlohmann/json.hpp>

#include "core/bookmarks/bookmark_bar.h"
#include "win/app/field_writers.h"
#include "win/app/ui_state_parts.h"

namespace orvel::win {

namespace {

// The bar is rebuilt with every message, so what it carries stays bounded.
constexpr size_t kBarEntries = 80;

// Every entry with all it holds: the copies are bounded already. A folder
// has a null address.
void write_entries(json::Sink& sink, std::span<const bookmarks::Bookmark> entries) {
  sink.begin_array();
  for (const auto& entry : entries) {
    sink.begin_object();
    put(sink, "added", entry.added);
    sink.key("children");
    write_entries(sink, entry.children);
    put(sink, "id", entry.id);
    put(sink, "title", entry.title);
    put(sink, "url", entry.url);
    sink.end_object();
  }
  sink.end_array();
}

}  // namespace

std::vector<bookmarks::Bookmark> bookmarks_bar(const bookmarks::Bookmarks& store) {
  const size_t shown = std::min(store.items.size(), kBarEntries);
  std::vector<bookmarks::Bookmark> bar;
  bar.reserve(shown);
  for (size_t i = 0; i < shown; ++i) bar.push_back(bookmarks::bar_bookmark_copy(store.items[i], 0));
  return bar;
}

void write_bookmarks_bar(json::Sink& sink, std::span<const bookmarks::Bookmark> bar) {
  write_entries(sink, bar);
}

size_t bookmarks_bar_entries(std::span<const bookmarks::Bookmark> bar) {
  size_t count = 0;
  for (const auto& entry : bar) count += 1 + bookmarks_bar_entries(entry.children);
  return count;
}

}  // namespace orvel::win
