#include "core/bookmarks/bookmark_lists.h"

#include <nlohmann/json.hpp>

#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"

namespace orvel::bookmarks {

void flatten_bookmarks(std::span<const Bookmark> nodes, std::string_view folder, std::vector<FlatBookmark>& out) {
  for (const Bookmark& node : nodes) {
    if (!node.url) {
      flatten_bookmarks(node.children, node.title, out);
      continue;
    }
    out.push_back({.id = node.id, .title = node.title, .url = *node.url, .folder = std::string(folder)});
  }
}

std::vector<FlatBookmark> all_bookmarks(const Bookmarks& store) {
  std::vector<FlatBookmark> out;
  flatten_bookmarks(store.items, "", out);
  return out;
}

std::vector<FlatBookmark> search_bookmarks(const Bookmarks& store, std::string_view text, size_t limit) {
  const std::string query = text::unicode_lower(text::trim_unicode_space(text));
  std::vector<FlatBookmark> found;
  if (query.empty()) return found;
  for (FlatBookmark& entry : all_bookmarks(store)) {
    if (found.size() >= limit) break;
    const bool matches = text::unicode_lower(entry.title).find(query) != std::string::npos ||
                         text::unicode_lower(entry.url).find(query) != std::string::npos;
    if (matches) found.push_back(std::move(entry));
  }
  return found;
}

json::Value flat_bookmark_json(const FlatBookmark& entry) {
  return {{"id", entry.id}, {"title", entry.title}, {"url", entry.url}, {"folder", entry.folder}};
}

}  // namespace orvel::bookmarks
