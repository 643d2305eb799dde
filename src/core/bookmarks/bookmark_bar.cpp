/*
 * Copies a bookmark subtree recursively, capping breadth and depth so that the number of nodes
 * copied stays bounded however large the tree is.
 */
#include "core/bookmarks/bookmark_bar.h"

#include <algorithm>

namespace orvel::bookmarks {

Bookmark bar_bookmark_copy(const Bookmark& node, int depth) {
  Bookmark copy{.id = node.id, .title = node.title, .url = node.url, .children = {}, .added = node.added};
  // Ends the recursion: a folder here looks empty.
  if (depth >= kBarChildlessDepth) return copy;
  const size_t shown = std::min(node.children.size(), kBarFolderChildren);
  copy.children.reserve(shown);
  for (size_t i = 0; i < shown; ++i) copy.children.push_back(bar_bookmark_copy(node.children[i], depth + 1));
  return copy;
}

}  // namespace orvel::bookmarks
