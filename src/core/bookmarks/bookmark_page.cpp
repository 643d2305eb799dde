/*
 * Searches, counts and serializes a bookmark tree without changing it. A node with a url is a
 * bookmark and any other a folder, whose whole subtree is walked on each call to fill its count.
 * find_folder returns a pointer into the caller's nodes, good only while that tree stays
 * unchanged.
 */
#include "core/bookmarks/bookmark_page.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace orvel::bookmarks {

uint64_t count_bookmarks(std::span<const Bookmark> nodes) {
  uint64_t count = 0;
  for (const Bookmark& node : nodes) count += node.url ? 1 : count_bookmarks(node.children);
  return count;
}

const Bookmark* find_folder(std::span<const Bookmark> nodes, uint64_t id) {
  for (const Bookmark& node : nodes) {
    if (node.id == id) return node.url ? nullptr : &node;
    if (node.url) continue;  // a bookmark's own children are never shown
    if (const Bookmark* found = find_folder(node.children, id)) return found;
  }
  return nullptr;
}

json::Value page_node_json(const Bookmark& node) {
  if (node.url) return {{"id", node.id}, {"title", node.title}, {"url", *node.url}, {"added", node.added}};
  return {{"id", node.id}, {"title", node.title}, {"added", node.added}, {"count", count_bookmarks(node.children)}};
}

json::Value page_nodes_json(std::span<const Bookmark> nodes, uint64_t offset, uint64_t limit) {
  json::Value out = json::Value::array();
  if (offset >= nodes.size()) return out;
  // Adding the smaller of limit and what is left cannot overflow: 180 nodes, offset 150 and limit
  // 200 give min(200, 30), so end is 180. The check above keeps the subtraction from wrapping.
  const size_t end = offset + std::min<uint64_t>(limit, nodes.size() - offset);
  for (size_t i = offset; i < end; ++i) out.push_back(page_node_json(nodes[i]));
  return out;
}

}  // namespace orvel::bookmarks
