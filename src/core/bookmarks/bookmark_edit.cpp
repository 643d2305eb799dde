#include "core/bookmarks/bookmark_edit.h"

#include <string>
#include <vector>

#include "core/text/utf8.h"

namespace orvel::bookmarks {
namespace {

// The node itself is removed, not whatever else carries its id: a tree
// edited by hand may hold one id twice.
bool remove_first_with_url(std::vector<Bookmark>& nodes, std::string_view url) {
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if (it->url && *it->url == url) {
      nodes.erase(it);
      return true;
    }
    if (remove_first_with_url(it->children, url)) return true;
  }
  return false;
}

}  // namespace

uint64_t add_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms) {
  const uint64_t id = store.next_id == 0 ? 1 : store.next_id;
  store.next_id = id + 1;
  store.items.push_back(Bookmark{
      .id = id,
      .title = std::string(text::is_blank(title) ? url : title),
      .url = std::string(url),
      .children = {},
      .added = added_ms,
  });
  return id;
}

bool toggle_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms) {
  if (remove_first_with_url(store.items, url)) return false;
  add_bookmark(store, title, url, added_ms);
  return true;
}

}  // namespace orvel::bookmarks
