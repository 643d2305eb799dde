#include <algorithm>
#include <span>

#include <nlohmann/json.hpp>

#include "win/app/field_writers.h"
#include "win/app/ui_state_parts.h"

namespace orvel::win {

namespace {

// The bar is rebuilt with every message, so what it carries stays bounded.
constexpr size_t kBarEntries = 80;
constexpr size_t kFolderEntries = 200;
constexpr int kChildlessDepth = 3;

void write_entries(json::Sink& sink, std::span<const bookmarks::Bookmark> entries, size_t limit, int depth) {
  sink.begin_array();
  for (const auto& entry : entries.first(std::min(entries.size(), limit))) {
    sink.begin_object();
    put(sink, "added", entry.added);
    sink.key("children");
    if (depth >= kChildlessDepth) {
      sink.begin_array();
      sink.end_array();
    } else {
      write_entries(sink, entry.children, kFolderEntries, depth + 1);
    }
    put(sink, "id", entry.id);
    put(sink, "title", entry.title);
    put(sink, "url", entry.url);
    sink.end_object();
  }
  sink.end_array();
}

size_t count_entries(std::span<const bookmarks::Bookmark> entries, size_t limit, int depth) {
  size_t count = 0;
  for (const auto& entry : entries.first(std::min(entries.size(), limit)))
    count += 1 + (depth >= kChildlessDepth ? 0 : count_entries(entry.children, kFolderEntries, depth + 1));
  return count;
}

bool any_has_url(std::span<const bookmarks::Bookmark> entries, std::string_view url) {
  return std::any_of(entries.begin(), entries.end(), [&](const bookmarks::Bookmark& b) {
    return (b.url && *b.url == url) || any_has_url(b.children, url);
  });
}

}  // namespace

void write_bookmarks_bar(json::Sink& sink, const bookmarks::Bookmarks& store) {
  write_entries(sink, store.items, kBarEntries, 0);
}

size_t bookmarks_bar_entries(const bookmarks::Bookmarks& store) {
  return count_entries(store.items, kBarEntries, 0);
}

bool has_bookmark_for(const bookmarks::Bookmarks& store, std::string_view url) {
  return any_has_url(store.items, url);
}

}  // namespace orvel::win
