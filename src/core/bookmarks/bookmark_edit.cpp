/*
 * Creates, numbers, renames, removes and finds nodes in a bookmark tree whose nodes hold their
 * children by value. The changes work in place by recursive search, and new nodes start with id 0
 * until the store's counter numbers them. Since siblings live in vectors, adding or removing a
 * node can invalidate pointers to others, so a found node is used at once and not kept.
 */
#include "core/bookmarks/bookmark_edit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/text/utf8.h"

namespace orvel::bookmarks {
namespace {

Bookmark* find_by_id(std::vector<Bookmark>& nodes, uint64_t id) {
  for (Bookmark& node : nodes) {
    if (node.id == id) return &node;
    if (Bookmark* found = find_by_id(node.children, id)) return found;
  }
  return nullptr;
}

bool remove_by_id(std::vector<Bookmark>& nodes, uint64_t id) {
  // The whole level is checked before any child. If a first folder holds a node 5 and a later
  // sibling is also 5, the sibling goes, whereas find_by_id would give the nested one.
  const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Bookmark& node) { return node.id == id; });
  if (it != nodes.end()) {
    nodes.erase(it);
    return true;
  }
  return std::any_of(nodes.begin(), nodes.end(), [&](Bookmark& node) { return remove_by_id(node.children, id); });
}

// The node itself is removed, not whatever else carries its id: a tree
// edited by hand may hold one id twice, and removing by id could then take
// a whole folder instead of the bookmark.
bool remove_first_with_url(std::vector<Bookmark>& nodes, std::string_view url) {
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if (it->url && *it->url == url) {
      // Erasing invalidates the iterator, so the walk has to stop here.
      nodes.erase(it);
      return true;
    }
    if (remove_first_with_url(it->children, url)) return true;
  }
  return false;
}

}  // namespace

Bookmark new_bookmark(std::string title, std::string url, uint64_t added_ms) {
  return Bookmark{.id = 0, .title = std::move(title), .url = std::move(url), .children = {}, .added = added_ms};
}

Bookmark new_bookmark_folder(std::string title, std::vector<Bookmark> children, uint64_t added_ms) {
  return Bookmark{
      .id = 0, .title = std::move(title), .url = std::nullopt, .children = std::move(children), .added = added_ms};
}

void assign_bookmark_ids(Bookmarks& store, Bookmark& node) {
  // The parent is numbered before its children: with next_id at 7, a folder of two bookmarks
  // becomes 7, 8 and 9, leaving 10.
  node.id = store.next_id == 0 ? 1 : store.next_id;
  store.next_id = node.id + 1;
  for (Bookmark& child : node.children) assign_bookmark_ids(store, child);
}

uint64_t add_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms) {
  // Only a blank title is replaced; any other is stored untrimmed, unlike in rename_bookmark.
  Bookmark node = new_bookmark(std::string(text::is_blank(title) ? url : title), std::string(url), added_ms);
  assign_bookmark_ids(store, node);
  store.items.push_back(std::move(node));
  // Read from the stored node, because the local one has been moved from.
  return store.items.back().id;
}

bool rename_bookmark(Bookmarks& store, uint64_t id, std::string_view title) {
  Bookmark* node = find_by_id(store.items, id);
  if (node == nullptr) return false;
  // A blank title ends up empty here, with no fallback to the address.
  node->title = text::trim_unicode_space(title);
  return true;
}

bool remove_bookmark(Bookmarks& store, uint64_t id) {
  return remove_by_id(store.items, id);
}

const Bookmark* find_bookmark_by_url(std::span<const Bookmark> nodes, std::string_view url) {
  for (const Bookmark& node : nodes) {
    if (node.url && *node.url == url) return &node;
    if (const Bookmark* found = find_bookmark_by_url(node.children, url)) return found;
  }
  return nullptr;
}

bool toggle_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms) {
  // Only one node is removed per call, so an address bookmarked twice takes two calls to clear,
  // and both return false.
  if (remove_first_with_url(store.items, url)) return false;
  add_bookmark(store, title, url, added_ms);
  return true;
}

}  // namespace orvel::bookmarks
