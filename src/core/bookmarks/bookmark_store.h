#pragma once

// One profile's bookmark tree in memory, with the file it is kept in.

#include <filesystem>

#include "core/bookmarks/bookmarks.h"

namespace orvel::bookmarks {

struct BookmarkStore {
  Bookmarks tree;
  std::filesystem::path path;  // the profile's bookmarks.json
};

// The tree stored in `path`; an unreadable or missing file gives an empty
// one. The next id is raised above every id in the tree, so a file whose
// "nextId" fell behind (edited by hand, written by an older run) never has
// an id given out twice.
BookmarkStore load_bookmarks(const std::filesystem::path& path);

// Writes the tree to its file. A failure is logged and leaves the tree as
// it is, for the next save to try again.
void save_bookmarks(const BookmarkStore& store);
// The same, giving the failure to a caller that reports it.
Status write_bookmarks(const BookmarkStore& store);

}  // namespace orvel::bookmarks
