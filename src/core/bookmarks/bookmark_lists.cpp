/*
 * Flattens a bookmark tree into lists of self-contained entries. All the list functions share one
 * depth-first walk, each_bookmark, and differ in the callback they pass: it decides what to
 * collect and, by returning false, when to stop. Searches first bring the text to a trimmed,
 * lower-cased query, then compare it with each title and address lower-cased the same way.
 */
#include "core/bookmarks/bookmark_lists.h"

#include <nlohmann/json.hpp>

#include <span>

#include "core/text/ascii.h"
#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"

namespace orvel::bookmarks {
namespace {

// Calls `visit(node, folder)` for every bookmark below `nodes` in tree order
// until it returns false; false then.
template <class Visit>
bool each_bookmark(std::span<const Bookmark> nodes, std::string_view folder, Visit& visit) {
  for (const Bookmark& node : nodes) {
    if (!node.url) {
      // The folder's own title replaces the outer one, so entries name only their direct parent. A
      // false from below is passed up at once, which ends the walk at every level.
      if (!each_bookmark(node.children, node.title, visit)) return false;
      continue;
    }
    if (!visit(node, folder)) return false;
  }
  return true;
}

bool is_ascii(std::string_view text) {
  // Plain char may be signed, in which case bytes from 0x80 up would be negative and pass the test
  // without the cast.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Whether the text, lower-cased, holds `lowered`. Lower-casing ASCII text
// by the Unicode rules only lowers its letters, so the common case (every
// address, most titles) is compared in place rather than copied through
// the full conversion.
bool holds_lowered(std::string_view text, std::string_view lowered) {
  if (!is_ascii(text)) return text::unicode_lower(text).find(lowered) != std::string::npos;
  if (lowered.size() > text.size()) return false;
  // Tries every start at which the query still fits: "lab" in "GitLab" fails at 0 to 2 and matches
  // at 3.
  for (size_t at = 0; at + lowered.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < lowered.size() && text::ascii_lower(text[at + i]) == lowered[i]) ++i;
    if (i == lowered.size()) return true;
  }
  return false;
}

// The query of a search: the text trimmed and lower-cased; empty for none.
std::string search_query(std::string_view text) {
  return text::unicode_lower(text::trim_unicode_space(text));
}

// Needs a node with an address, which each_bookmark guarantees by calling back for nothing else.
bool matches(const Bookmark& node, std::string_view query) {
  return holds_lowered(node.title, query) || holds_lowered(*node.url, query);
}

FlatBookmark flat(const Bookmark& node, std::string_view folder) {
  return {.id = node.id, .title = node.title, .url = *node.url, .folder = std::string(folder)};
}

}  // namespace

std::vector<FlatBookmark> first_bookmarks(const Bookmarks& store, size_t limit) {
  std::vector<FlatBookmark> out;
  // The callback appends before it checks the size, so a limit of 0 would still let one entry
  // through.
  if (limit == 0) return out;
  auto take = [&](const Bookmark& node, std::string_view folder) {
    out.push_back(flat(node, folder));
    return out.size() < limit;
  };
  each_bookmark(store.items, "", take);
  return out;
}

std::vector<FlatBookmark> bookmarks_with_url(const Bookmarks& store,
                                             const std::function<bool(std::string_view url)>& keep) {
  std::vector<FlatBookmark> out;
  auto take = [&](const Bookmark& node, std::string_view folder) {
    if (keep(*node.url)) out.push_back(flat(node, folder));
    // Rejected or not, the walk goes on, so `keep` sees every address visited.
    return true;
  };
  each_bookmark(store.items, "", take);
  return out;
}

std::vector<FlatBookmark> search_bookmarks(const Bookmarks& store, std::string_view text, size_t limit) {
  const std::string query = search_query(text);
  std::vector<FlatBookmark> found;
  // An empty query is found in any text, so without this check a blank search would list every
  // bookmark.
  if (query.empty() || limit == 0) return found;
  auto keep = [&](const Bookmark& node, std::string_view folder) {
    if (matches(node, query)) found.push_back(flat(node, folder));
    return found.size() < limit;
  };
  each_bookmark(store.items, "", keep);
  return found;
}

BookmarkMatches match_bookmarks(const Bookmarks& store, std::string_view text, uint64_t offset, size_t limit) {
  const std::string query = search_query(text);
  BookmarkMatches out;
  if (query.empty()) return out;
  auto count = [&](const Bookmark& node, std::string_view folder) {
    if (!matches(node, query)) return true;
    // Before it is raised, total is the zero-based position of this match. With offset 2, limit 3
    // and six matches, those at 2, 3 and 4 are kept and total ends at 6.
    if (out.total >= offset && out.items.size() < limit) out.items.push_back(flat(node, folder));
    ++out.total;
    // Goes on even when the window is full, as total has to count the matches after it too.
    return true;
  };
  each_bookmark(store.items, "", count);
  return out;
}

json::Value flat_bookmark_json(const FlatBookmark& entry) {
  return {{"id", entry.id}, {"title", entry.title}, {"url", entry.url}, {"folder", entry.folder}};
}

}  // namespace orvel::bookmarks
