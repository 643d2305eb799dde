#pragma once

// What the bookmarks page is sent of a tree: one list at a time, a window of
// its rows, each folder in it as a stub that carries its count instead of
// its contents. A tree of a hundred thousand bookmarks then costs the page
// what it shows, not what the profile holds.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/bookmarks/bookmarks.h"
#include "core/json/value.h"

namespace orvel::bookmarks {

// Rows of one list, or of a search's matches, sent at a time.
inline constexpr size_t kPageRows = 200;

// The bookmarks below the nodes at any depth. Folders are not counted, nor
// the children a bookmark carries.
uint64_t count_bookmarks(std::span<const Bookmark> nodes);

// The folder with the id, looking depth first (each node before its
// children, a bookmark's own children not at all); null when no node has
// the id or the node is a bookmark.
const Bookmark* find_folder(std::span<const Bookmark> nodes, uint64_t id);

// A node as the page draws it: a bookmark as {"id", "title", "url",
// "added"}, a folder as {"id", "title", "added", "count"}, never with
// children.
json::Value page_node_json(const Bookmark& node);

// At most `limit` of the nodes from `offset` on, each as above.
json::Value page_nodes_json(std::span<const Bookmark> nodes, uint64_t offset, uint64_t limit);

}  // namespace orvel::bookmarks
