#pragma once

// The bookmarks of a tree as one flat list, for the address bar and the
// new-tab page.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmarks.h"
#include "core/json/value.h"

namespace orvel::bookmarks {

// One bookmark of a flat list; `folder` is the title of the folder that
// directly holds it, empty at the top level.
struct FlatBookmark {
  uint64_t id = 0;
  std::string title;
  std::string url;
  std::string folder;

  bool operator==(const FlatBookmark&) const = default;
};

// The first `limit` bookmarks of the tree, in tree order, each folder
// walked under its own title. The children of a bookmark are not visited.
std::vector<FlatBookmark> first_bookmarks(const Bookmarks& store, size_t limit);

// The bookmarks whose address `keep` takes, in tree order.
std::vector<FlatBookmark> bookmarks_with_url(const Bookmarks& store,
                                             const std::function<bool(std::string_view url)>& keep);

// At most `limit` bookmarks, in tree order, whose title or address holds
// the text, trimmed, whatever the case; none for a blank text.
std::vector<FlatBookmark> search_bookmarks(const Bookmarks& store, std::string_view text, size_t limit);

// One window of the same matches: at most `limit` from the `offset`-th on,
// with the number of matches in the whole tree.
struct BookmarkMatches {
  std::vector<FlatBookmark> items;
  uint64_t total = 0;
};
BookmarkMatches match_bookmarks(const Bookmarks& store, std::string_view text, uint64_t offset, size_t limit);

// {"id", "title", "url", "folder"}.
json::Value flat_bookmark_json(const FlatBookmark& entry);

}  // namespace orvel::bookmarks
