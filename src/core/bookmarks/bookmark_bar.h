#pragma once

// What the bookmarks bar shows of a node: the bar is rebuilt with every
// state message, so what it carries stays bounded in breadth and depth.

#include <cstddef>

#include "core/bookmarks/bookmarks.h"

namespace orvel::bookmarks {

// Children a folder shows in the bar.
inline constexpr size_t kBarFolderChildren = 200;
// Nodes this deep (the top level is 0) show no children.
inline constexpr int kBarChildlessDepth = 3;

// The node's id, title, address and time; at a depth of 2 or less its first
// 200 children, each copied one level deeper; deeper down none.
Bookmark bar_bookmark_copy(const Bookmark& node, int depth);

}  // namespace orvel::bookmarks
